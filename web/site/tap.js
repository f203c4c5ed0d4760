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

// `tapped(bpmText, taps)` runs after each tap the estimator took: bpmText
// is the estimate (null while the run has none), taps how many taps it
// rests on. Each such tap gives the button a short pulse.
export function bindTap(button, core, tapped) {
  const estimator = core.createTapTempo();
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  const pulse = () => {
    const keyframes = reducedMotion.matches
      ? [{ outlineColor: 'currentColor' }, { outlineColor: 'transparent' }]
      : [{ transform: 'scale(0.92)' }, { transform: 'scale(1)' }];
    button.animate(keyframes, { duration: 160, easing: 'ease-out' });
  };
  const tap = (timeMs) => {
    const { outcome, bpmText, taps } = estimator.tap(timeMs);
    if (outcome === 'refused' || outcome === 'bounce') return;
    pulse();
    tapped(bpmText, taps);
  };
  // A pointer taps when it goes down. Enter and Space tap when pressed, and
  // a held key's repeats are ignored, as they are for T; the click they
  // would raise is cancelled. A click of no pointer that no key raised (an
  // assistive technology's) taps too.
  button.addEventListener('pointerdown', (event) => {
    if (event.button === 0) tap(event.timeStamp);
  });
  const isTapKey = (event) => event.key === 'Enter' || event.key === ' ';
  button.addEventListener('keydown', (event) => {
    if (!isTapKey(event) || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    if (!event.repeat) tap(event.timeStamp);
  });
  button.addEventListener('keyup', (event) => {
    if (isTapKey(event)) event.preventDefault();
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
