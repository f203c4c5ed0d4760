// The sample rate: the page's list (the window's five entries and the page's
// own, written into the page by the build) and "Other…", which opens a field
// for any other rate.
//
// A text in the field is used as soon as it reads wholly as a number above 0
// (the tempo box's grammar, range included), as the tempo box's text is.
// While it does not ("44.1k", "1e400", "", "0"), no rate is used: the page
// dims values in samples and says why, as it does for a tempo box that asks
// for a number; the rate the values were last computed with is kept for the
// address. A rate is remembered for the next visit only once committed
// (Enter, leaving the field, choosing from the list), never half-typed.
import { quote } from './address.js';
import { bindDecimalComma } from './decimal-point.js';

const kOther = 'other';

// `changed({ committed })` runs whenever the rate in use, or whether there is
// one, changes; committed is true when the visitor settled on the rate.
export function bindRateField({ select, otherBox, otherInput, message }, core, changed) {
  const listed = [...select.options].map((option) => option.value).filter((value) => value !== kOther);
  // The window computes with its default while no entry is chosen; here the
  // page comes with an entry chosen.
  let rate = select.value;
  // The field's text while it is no rate, else null.
  let refused = null;
  // The rate the visitor last settled on (or the address or the last visit
  // set): what is remembered, and what the address keeps while the field
  // holds no rate.
  let settled = rate;

  const clearMessage = () => {
    message.textContent = '';
    otherInput.removeAttribute('aria-invalid');
  };

  // A rate text the page computes with: complete, in range, above 0.
  const usable = (text) =>
    text.trim() !== '' && core.isCompleteNumber(text) && core.readNumber(text) > 0;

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
    if (usable(text)) {
      use(text, committed);
      return;
    }
    otherInput.setAttribute('aria-invalid', 'true');
    message.textContent = `${text === '' ? 'An empty rate' : quote(text)} is not a sample rate: type digits for a number above 0, such as 44100.`;
    if (refused !== text) {
      refused = text;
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
    // The field's text while it reads as no rate, else null.
    refused: () => refused,
    // The rate for the address: the one in use, or while the field holds no
    // rate the one last settled on, so that a reload never opens on a
    // half-typed rate.
    forAddress: () => (refused === null ? rate : settled),
    // Sets the rate from outside (the address, the remembered one); false
    // when `text` is no rate.
    set(text) {
      if (!usable(text)) return false;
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
