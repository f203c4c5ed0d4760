// Tap tempo: the Tap button, and the T key wherever the focus is not in a
// text field. Each tap's time is the event's own time stamp (a monotonic
// clock, taken when the input happened rather than when it is handled); the
// core's estimator turns the taps into a tempo, which is written into the
// tempo box the way typed text is, so the filter, the results and the
// address follow.

// Controls where a T is text being typed, or picks an entry by its letter.
function takesLetters(element) {
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (element instanceof HTMLInputElement) {
    return !['radio', 'checkbox', 'button', 'submit', 'reset', 'range', 'color', 'file'].includes(element.type);
  }
  return element?.isContentEditable ?? false;
}

// `write(text)` sets the tempo like typing; `say(bpmText, taps)` tells the
// user what the estimate rests on (bpmText null: no estimate yet).
export function bindTap(button, core, { write, say }) {
  const estimator = core.createTapTempo();
  const tap = (timeMs) => {
    const { outcome, bpmText, taps } = estimator.tap(timeMs);
    if (outcome === 'refused') return;
    if (bpmText !== null) write(bpmText);
    say(bpmText, taps);
  };
  // A pointer taps when it goes down; the keyboard's Enter or Space on the
  // button arrive as a click of no pointer (detail 0).
  button.addEventListener('pointerdown', (event) => {
    if (event.button === 0) tap(event.timeStamp);
  });
  button.addEventListener('click', (event) => {
    if (event.detail === 0) tap(event.timeStamp);
  });
  document.addEventListener('keydown', (event) => {
    if (event.key !== 't' && event.key !== 'T') return;
    if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) return;
    if (takesLetters(document.activeElement)) return;
    event.preventDefault();
    tap(event.timeStamp);
  });
}
