// From a value back to the tempo: a note's length in ms (or its rate in Hz,
// or its length in samples at the rate in use) and which note it is; the core
// finds the tempo (TempoForValue, the arithmetic of notravo-table --from),
// and the page writes it into the tempo box the way typing does.
import { quote } from './address.js';
import { refusals as words } from './texts.js';

const kValueLabels = ['Length in ms:', 'Rate in Hz:', 'Length in samples:'];

// `current()` gives { unit, rate }; `write(bpmText)` sets the tempo.
export function bindReverse({ form, valueInput, valueLabel, noteSelect, message }, core, { current, write }) {
  const follow = () => {
    const { unit, rate } = current();
    valueLabel.textContent = unit === 2 ? `Length in samples at ${rate}:` : kValueLabels[unit];
  };
  // The tempo is found when the value is committed (Enter, the phone
  // keyboard's Go, or leaving the field) or the note is chosen, so the form
  // needs no button of its own; the keystrokes on the way to a value write
  // nothing, so "1e-307" never puts the tempo of "1e-30" in the box.
  const find = ({ sayRefusal }) => {
    const { unit, rate } = current();
    const text = valueInput.value;
    const { outcome, bpmText } = core.tempoForValue(text, Number(noteSelect.value), unit, rate);
    message.classList.toggle('found', outcome === 'found');
    if (outcome === 'found') {
      const note = noteSelect.selectedOptions[0].textContent;
      message.textContent = `${quote(text)} for a ${note}: ${bpmText} BPM, now in the tempo box.`;
      valueInput.removeAttribute('aria-invalid');
      write(bpmText);
      return;
    }
    if (!sayRefusal) {
      message.textContent = '';
      valueInput.removeAttribute('aria-invalid');
      return;
    }
    const shown = text === '' ? 'An empty value' : quote(text);
    const refusals = {
      notAValue: () => `${shown} ${words.notANumberAboveZero}: type digits, such as 375.`,
      beyondLargest: () => `${shown} ${words.tooShortForATempo}.`,
      belowSmallest: () => `${shown} ${words.tooLongForATempo}.`,
    };
    message.textContent = refusals[outcome]();
    valueInput.setAttribute('aria-invalid', 'true');
  };
  valueInput.addEventListener('change', () => find({ sayRefusal: true }));
  noteSelect.addEventListener('change', () => find({ sayRefusal: valueInput.value !== '' }));
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    find({ sayRefusal: true });
  });
  follow();
  return { follow };
}
