// The status line and the chart's caption, written from what was computed,
// never from what they showed before: each text is made whole from its parts
// every time, so it is right whatever wrote the line last.
import { quote } from './address.js';
import { units as unitLabels } from './texts.js';

// How much of a refused text the status line quotes: it stays one short line.
const kStatusQuote = 9;

// The status line after a recalculation. `times` is the core's answer for
// (tempoText, rate, unit) (computeChart); `taps` the count of taps the tempo
// rests on when the tap estimator wrote it, else 0; `refusedRate` the other
// rate field's text while it reads as no rate and the unit uses the rate
// (else null), `rateBelow` whether that text is a rate below 1,000 Hz, and
// `rateCause`
// whether values too large to hold come from the rate (the tempo alone
// would fit at the page's first rate).
export function statusText(times, { tempoText, unit, taps = 0, refusedRate = null, rateBelow = false, rateCause = false, rate }) {
  if (refusedRate !== null) {
    const shown = refusedRate === '' ? 'An empty rate' : `Rate ${quote(refusedRate, kStatusQuote)}`;
    if (rateBelow) return ` Status: ${shown} is below 1,000 Hz.`;
    return ` Status: ${shown} is not a sample rate. Please enter a rate above 0.`;
  }
  // Values beyond the largest number: lengths (ms, samples) grow as the
  // tempo falls, rates (Hz) as it rises; in samples the rate may be the
  // cause instead.
  if (times.hasResults && !times.fits) {
    if (unit === 2 && rateCause) return ` Status: Rate ${quote(rate, kStatusQuote)} is too high.`;
    return ` Status: Tempo ${quote(tempoText, kStatusQuote)} is too ${unit === 1 ? 'high' : 'low'}.`;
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

// The page's title: what the chart holds, so a tab or a shared link says it
// ("120.00 BPM in ms · Notravo"); the page's own name while it holds nothing.
const kShortUnits = ['ms', 'Hz', 'samples'];
export function pageTitle(shown, name) {
  if (shown === null) return name;
  const rate = shown.unit === 2 ? ` at ${shown.rate}` : '';
  return `${shown.bpm} BPM in ${kShortUnits[shown.unit]}${rate} · ${name}`;
}

// The page's description, for a shared link's preview: the same, in words.
export function pageDescription(shown, standing) {
  if (shown === null) return standing;
  const rate = shown.unit === 2 ? ` at ${shown.rate}` : '';
  return `Note lengths for ${shown.bpm} BPM in ${unitLabels[shown.unit]}${rate}, to two exact decimals.`;
}
