// The status line and the chart's caption, written from what was computed,
// never from what they showed before: each text is made whole from its parts
// every time, so it is right whatever wrote the line last.
import { quote } from './address.js';
import { refusals, units as unitLabels } from './texts.js';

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
    if (unit === 2 && rateCause) return ` Status: Rate ${quote(rate, kStatusQuote)} ${refusals.tooHigh}.`;
    return ` Status: Tempo ${quote(tempoText, kStatusQuote)} ${unit === 1 ? refusals.tooHigh : refusals.tooLow}.`;
  }
  const status = times.hasResults ? namedStatus(times.status, times.bpmText, tempoText) : times.status;
  if (times.hasResults && taps > 0) return `${status} from ${taps} ${taps === 1 ? 'tap' : 'taps'}`;
  return status;
}

// The tempo as the status line and the caption name it: the calculator's two
// decimals, unless they would mislead or run on. A tempo above 0 that rounds
// to 0.00, or one of more than kLongestTempo characters (1e308 has 309
// figures), is named as typed where that is short, else with four
// significant figures (1.000e308), so the line keeps the tempo's value and
// stays within two lines at 320 px.
const kLongestTempo = 24;
export function tempoName(bpmText, typed) {
  if (bpmText !== '0.00' && bpmText.length <= kLongestTempo) return bpmText;
  const text = typed.trim();
  if (text.length <= kLongestTempo && Number(text) > 0) return text;
  const value = Number(text);
  if (Number.isFinite(value) && value > 0) return value.toPrecision(4).replace('e+', 'e');
  return bpmText.length <= kLongestTempo ? bpmText : `${bpmText.slice(0, kLongestTempo)}…`;
}

// The core's status line with the tempo named as above.
export function namedStatus(status, bpmText, typed) {
  const named = tempoName(bpmText, typed);
  const tail = `@ ${bpmText} BPM`;
  return named !== bpmText && status.endsWith(tail) ? `${status.slice(0, -tail.length)}@ ${named} BPM` : status;
}

export function firstTapText(initialStatus, taps) {
  return `${initialStatus} Tap again for a tempo (${taps} ${taps === 1 ? 'tap' : 'taps'} so far).`;
}

// The chart's caption: which tempo the values shown are for; `shown` null
// while the chart is empty.
// `shown.zeros`: every value rounds to 0.00 (a tempo so fast that even a
// whole note lasts under 0.005 ms), which the caption says instead of
// presenting a chart of zeros as an answer.
export function captionText(shown, stale) {
  if (shown === null) return 'Type a tempo to fill the chart.';
  const rate = shown.unit === 2 ? ` at ${shown.rate}` : '';
  const unit = `${unitLabels[shown.unit]}${rate}`;
  if (shown.zeros && !stale) return `Every value rounds to 0.00 ${unitLabels[shown.unit]} at ${shown.bpm} BPM`;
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
