// The sample rate: the page's list (the window's five entries and the page's
// own, written into the page by the build) and "Other…", which opens a field
// for any other rate.
//
// A text in the field is read as people write a rate (rate-text.js: "44100",
// "44.1k", "44,1", "48 kHz"), but used only once the visitor settles on it
// (Enter, leaving the field): a rate typed on the way to another ("9", "96",
// "960" on the way to 96000) is never used by the chart or the delay-time
// lookup, put in the address or remembered. While the text reads as a rate
// not yet used, the field says how to use it. While it reads as no rate
// ("44 100", "1e400", "", "0", "500 Hz") the page dims values in samples and
// says why, as it does for a tempo box that asks for a number; the values
// stay those of the rate in use.
import { quote } from './address.js';
import { bindDecimalComma } from './decimal-point.js';
import { readRate } from './rate-text.js';

const kOther = 'other';

// `changed({ committed })` runs whenever the rate in use, or whether there is
// one, changes; committed is true when the visitor settled on the rate.
export function bindRateField({ select, otherBox, otherInput, message }, core, changed) {
  const listed = [...select.options].map((option) => option.value).filter((value) => value !== kOther);
  // The window computes with its default while no entry is chosen; here the
  // page comes with an entry chosen. The rate in use: the one the visitor
  // last settled on, or the address or the last visit set.
  let rate = select.value;
  // The field's text while it is no rate, else null; and whether it is a
  // rate below 1,000 Hz.
  let refused = null;
  let below = false;

  const clearMessage = () => {
    message.textContent = '';
    message.classList.remove('hint');
    otherInput.removeAttribute('aria-invalid');
  };

  // The rate in hertz a text gives, or null.
  const usable = (text) => readRate(text, core).hz ?? null;

  // Enter reports the commit twice (the key, then the change): the second
  // changes nothing and says nothing.
  const use = (text) => {
    clearMessage();
    const changes = text !== rate || refused !== null;
    refused = null;
    rate = text;
    if (changes) changed({ committed: true });
  };

  // Judges the field's text; `committed` when the visitor settled on it.
  const judge = (committed) => {
    // A field hidden by a choice from the list (which blurs it, and so
    // reports its change) no longer says what the rate is.
    if (select.value !== kOther) return;
    const text = otherInput.value;
    const read = readRate(text, core);
    if (read.hz && committed) {
      use(read.hz);
      return;
    }
    if (read.hz) {
      clearMessage();
      if (read.hz !== rate) {
        message.textContent = `Press Enter to use ${read.hz} Hz.`;
        message.classList.add('hint');
      }
      // A refusal on the way no longer holds: the values are those of the
      // rate in use again.
      if (refused !== null) {
        refused = null;
        changed({ committed: false });
      }
      return;
    }
    otherInput.setAttribute('aria-invalid', 'true');
    message.textContent = read.refusal === 'below'
      ? `${quote(text)} is below 1,000 Hz: a sample rate is thousands of hertz, such as 44100 or 44.1k.`
      : `${text === '' ? 'An empty rate' : quote(text)} is not a sample rate: type a number of hertz above 0, such as 44100, or of kilohertz, such as 44.1k.`;
    if (refused !== text) {
      refused = text;
      below = read.refusal === 'below';
      changed({ committed: false });
    }
  };

  bindDecimalComma(otherInput);
  select.addEventListener('change', () => {
    if (select.value === kOther) {
      otherBox.hidden = false;
      otherInput.value = rate;  // the field opens on the rate in use
      clearMessage();
      return;
    }
    otherBox.hidden = true;
    use(select.value);
  });
  otherInput.addEventListener('input', () => judge(false));
  // Leaving the field after a change, or Enter (which the browser reports as
  // a change only when the text changed since the last one).
  otherInput.addEventListener('change', () => judge(true));
  otherInput.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) judge(true);
  });

  return {
    // The rate in use: what the values, the delay-time lookup and the
    // address are computed with.
    current: () => rate,
    // The field's text while it reads as no rate, else null.
    refused: () => refused,
    // Whether that text is a rate below 1,000 Hz.
    refusedBelow: () => refused !== null && below,
    // Sets the rate from outside (the address, the remembered one); false
    // when `text` is no rate.
    set(asked) {
      const text = usable(asked);
      if (text === null) return false;
      if (listed.includes(text)) {
        select.value = text;
        otherBox.hidden = true;
      } else {
        select.value = kOther;
        otherBox.hidden = false;
        otherInput.value = text;
      }
      // Not a choice of the visitor's: the caller decides what is remembered.
      clearMessage();
      const changes = text !== rate || refused !== null;
      refused = null;
      rate = text;
      if (changes) changed({ committed: false });
      return true;
    },
  };
}
