// The status line and the chart's caption, written from what was computed,
// never from what they showed before: each text is made whole from its parts
// every time, so it is right whatever wrote the line last.
import { quote } from './address.js';
import { units as unitLabels } from './texts.js';

// The status line after a recalculation. `times` is the core's answer for
// (tempoText, rate, unit) (computeChart); `taps` the count of taps the tempo
// rests on when the tap estimator wrote it, else 0.
export function statusText(times, { tempoText, rate, unit, taps = 0 }) {
  if (times.hasResults && !times.fits) {
    const what = unit === 2 ? `tempo ${quote(tempoText)} at rate ${quote(rate)}` : `tempo ${quote(tempoText)}`;
    return ` Status: Not shown: at the ${what} some note values are beyond the largest number the calculator holds. Please enter another tempo.`;
  }
  if (times.hasResults && taps > 0) return `${times.status} from ${taps} ${taps === 1 ? 'tap' : 'taps'}`;
  return times.status;
}

export function firstTapText(initialStatus, taps) {
  return `${initialStatus} Tap again for a tempo (${taps} ${taps === 1 ? 'tap' : 'taps'} so far).`;
}

// The chart's caption: which tempo the values shown are for; `shown` null
// while the chart is empty.
export function captionText(shown, stale) {
  if (shown === null) return 'Type a tempo to fill the chart.';
  const rate = shown.unit === 2 ? ` at ${shown.rate}` : '';
  const unit = `${unitLabels[shown.unit]}${rate}`;
  return stale ? `Values still for ${shown.bpm} BPM in ${unit}` : `In ${unit} for ${shown.bpm} BPM`;
}
