// The sample rate: the page's list (the window's five entries and the page's
// own, written into the page by the build) and "Other…", which opens a field
// for any other rate. The rate in use is always the one shown: a text in the
// field counts as soon as it reads completely as a number above 0 (the tempo
// box's grammar), as the tempo box's text does; until then the results keep
// the rate they were computed with, which the refusal names.
import { quote } from './address.js';

const kOther = 'other';

// `changed()` runs whenever the rate in use changes.
export function bindRateField({ select, otherBox, otherInput, message }, core, changed) {
  const listed = [...select.options].map((option) => option.value).filter((value) => value !== kOther);
  // The window computes with its default while no entry is chosen; here the
  // page comes with that entry chosen.
  let rate = select.value;

  const clearMessage = () => {
    message.textContent = '';
    otherInput.removeAttribute('aria-invalid');
  };

  // A rate text the page computes with: complete, in range, above 0.
  const usable = (text) =>
    text.trim() !== '' && core.isCompleteNumber(text) && core.readNumber(text) > 0;

  const use = (text) => {
    clearMessage();
    if (text !== rate) {
      rate = text;
      changed();
    }
  };

  const takeOther = () => {
    const text = otherInput.value;
    if (usable(text)) {
      use(text);
      return;
    }
    otherInput.setAttribute('aria-invalid', 'true');
    const shown = text === '' ? 'An empty rate' : quote(text);
    message.textContent = `${shown} is not a sample rate: type digits for a number above 0, such as 44100. The results still use ${rate}.`;
  };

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
  otherInput.addEventListener('input', takeOther);
  otherInput.addEventListener('change', takeOther);

  return {
    current: () => rate,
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
      use(text);
      return true;
    },
  };
}
