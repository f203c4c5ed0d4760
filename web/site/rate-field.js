// The sample rate: the page's list (the window's five entries and the page's
// own, written into the page by the build) and "Other…", which opens a field
// for any other rate.
//
// A text in the field is used as soon as it reads as a rate as people write
// one (rate-text.js: "44100", "44.1k", "44,1", "48 kHz"), as the tempo box's
// text is. While it does not ("44 100", "1e400", "", "0", "500 Hz"), no rate
// is used: the page dims values in samples and says why, as it does for a
// tempo box that asks for a number; the rate the values were last computed
// with is kept for the address and used by the delay-time lookup. A rate is remembered for the next visit only once committed
// (Enter, leaving the field, choosing from the list), never half-typed.
import { quote } from './address.js';
import { bindDecimalComma } from './decimal-point.js';
import { readRate } from './rate-text.js';

const kOther = 'other';

// `changed({ committed })` runs whenever the rate in use, or whether there is
// one, changes; committed is true when the visitor settled on the rate.
export function bindRateField({ select, otherBox, otherInput, message }, core, changed) {
  const listed = [...select.options].map((option) => option.value).filter((value) => value !== kOther);
  // The window computes with its default while no entry is chosen; here the
  // page comes with an entry chosen.
  let rate = select.value;
  // The field's text while it is no rate, else null; and whether it is a
  // rate below 1,000 Hz.
  let refused = null;
  let below = false;
  // The rate the visitor last settled on (or the address or the last visit
  // set): what is remembered, and what the address keeps while the field
  // holds no rate.
  let settled = rate;

  const clearMessage = () => {
    message.textContent = '';
    otherInput.removeAttribute('aria-invalid');
  };

  // The rate in hertz a text gives, or null.
  const usable = (text) => readRate(text, core).hz ?? null;

  // Enter reports the commit twice (the key, then the change): the second
  // changes nothing and says nothing.
  const use = (text, committed) => {
    clearMessage();
    const changes = text !== rate || refused !== null;
    const settles = committed && text !== settled;
    refused = null;
    rate = text;
    if (committed) settled = text;
    if (changes || settles) changed({ committed: settles });
  };

  // Judges the field's text; `committed` when the visitor settled on it.
  const judge = (committed) => {
    // A field hidden by a choice from the list (which blurs it, and so
    // reports its change) no longer says what the rate is.
    if (select.value !== kOther) return;
    const text = otherInput.value;
    const read = readRate(text, core);
    if (read.hz) {
      use(read.hz, committed);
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
    use(select.value, true);
  });
  otherInput.addEventListener('input', () => judge(false));
  // Leaving the field after a change, or Enter (which the browser reports as
  // a change only when the text changed since the last one).
  otherInput.addEventListener('change', () => judge(true));
  otherInput.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) judge(true);
  });

  return {
    // The rate the values are computed with (the last usable one).
    current: () => rate,
    // The rate the visitor last settled on: what a lookup from a delay time
    // uses, so a rate typed on the way to another is never used for it.
    settled: () => settled,
    // The field's text while it reads as no rate, else null.
    refused: () => refused,
    // Whether that text is a rate below 1,000 Hz.
    refusedBelow: () => refused !== null && below,
    // The rate for the address: the one in use, or while the field holds no
    // rate the one last settled on, so that a reload never opens on a
    // half-typed rate.
    forAddress: () => (refused === null ? rate : settled),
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
      settled = text;
      use(text, false);
      return true;
    },
  };
}
