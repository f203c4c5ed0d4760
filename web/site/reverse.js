// From a value back to the tempo: a note's length in ms (or its rate in Hz,
// or its length in samples at the rate in use) and which note it is; the core
// finds the tempo (TempoForValue, the arithmetic of notravo-table --from),
// and the page writes it into the tempo box the way typing does.
import { quote } from './address.js';

const kValueLabels = ['Length in ms:', 'Rate in Hz:', 'Length in samples:'];

// `current()` gives { unit, rate }; `write(bpmText)` sets the tempo.
export function bindReverse({ form, valueInput, valueLabel, noteSelect, message }, core, { current, write }) {
  const follow = () => {
    const { unit, rate } = current();
    valueLabel.textContent = unit === 2 ? `Length in samples at ${rate}:` : kValueLabels[unit];
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const { unit, rate } = current();
    const text = valueInput.value;
    const { outcome, bpmText } = core.tempoForValue(text, Number(noteSelect.value), unit, rate);
    const shown = text === '' ? 'An empty value' : quote(text);
    const note = noteSelect.selectedOptions[0].textContent;
    const answers = {
      found: () => `${quote(text)} for a ${note}: ${bpmText} BPM, now in the tempo box.`,
      notAValue: () => `${shown} is not a number above 0: type digits, such as 375.`,
      beyondLargest: () => `${shown} is too short: the tempo would be beyond the largest number.`,
      belowSmallest: () => `${shown} is too long: the tempo would be below 0.01 BPM.`,
    };
    message.textContent = answers[outcome]();
    if (outcome === 'found') {
      valueInput.removeAttribute('aria-invalid');
      write(bpmText);
    } else {
      valueInput.setAttribute('aria-invalid', 'true');
    }
  });
  follow();
  return { follow };
}
