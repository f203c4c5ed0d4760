// The sample rate: the window's five entries, in the window's order, and one
// more that opens a field for any other rate. The rate in use is always the
// one shown: a text in the field is taken only when it reads completely as a
// number above 0 (the tempo box's grammar), and until then the results keep
// the rate they were computed with, which the refusal message names.

const kOther = 'other';

// `select` gets the entries; `changed()` runs whenever the rate in use changes.
export function bindRateField({ select, otherBox, otherInput, message }, entries, core, changed) {
  for (const entry of entries) select.add(new Option(entry, entry));
  select.add(new Option('Other…', kOther));

  // The window computes with its default, the second entry's value, while
  // no entry is chosen; here that entry is shown chosen from the start.
  let rate = entries[1];
  select.value = rate;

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
    const shown = text === '' ? 'An empty rate' : `“${text}”`;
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
  otherInput.addEventListener('change', takeOther);
  otherInput.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') takeOther();
  });

  return {
    current: () => rate,
    // Sets the rate from outside (the address); false when `text` is no rate.
    set(text) {
      if (!usable(text)) return false;
      if (entries.includes(text)) {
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
