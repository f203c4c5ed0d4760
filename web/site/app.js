// The calculator page. Every number, status text and verdict on a typed
// tempo comes from the core (WebAssembly, the desktop programs' own sources);
// this module only gathers the inputs, asks the core, and writes what it
// answers into the page, the way the window does:
//
//   an edit of the tempo box -> the filter -> recalculate
//   a unit, a rate, x 2, / 2 -> recalculate (x 2, / 2, a tap, a tempo found
//                                 from a value and a followed MIDI clock
//                                 write the tempo through the filter first,
//                                 like typing)
//   recalculate -> status line, the 27 values when the tempo is above 0 and
//                  they fit, the chart's caption, and the state in the address
//
// The page's labels, the chart and the lists are in the HTML the build wrote;
// nothing here adds or moves a control.
import { loadNotravoCore } from './notravo-core.js';
import * as texts from './texts.js';
import { bindTempoBox } from './tempo-box.js';
import { bindChart } from './results.js';
import { bindRateField } from './rate-field.js';
import { quote, readAddress, writeAddress } from './address.js';
import { bindTap } from './tap.js';
import { captionText, firstTapText, statusText } from './status-line.js';
import { bindReverse } from './reverse.js';
import { bindFollow } from './follow.js';

const byId = (id) => document.getElementById(id);

// The unit and rate of the last visit, kept in this browser; the address
// wins over them. Storage may be refused (a private window, a policy): the
// page then starts as it always did.
const kRemembered = 'notravo.settings';
function remembered() {
  try {
    const value = JSON.parse(window.localStorage.getItem(kRemembered) ?? 'null');
    return value && typeof value === 'object' ? value : {};
  } catch {
    return {};
  }
}
function remember(settings) {
  try {
    window.localStorage.setItem(kRemembered, JSON.stringify(settings));
  } catch {
    // Not kept: the next visit starts with the defaults.
  }
}

async function start() {
  const core = await loadNotravoCore(new URL('notravo-core.wasm', import.meta.url));

  const tempoInput = byId('bpm');
  const status = byId('status');
  const notice = byId('notice');
  const say = (text) => {
    notice.textContent = text;
  };
  const chart = bindChart(byId('results'), texts.notes.length, { copied: say, failed: say });
  const radios = [...document.querySelectorAll('input[name="unit"]')];
  const unit = () => Math.max(0, radios.findIndex((radio) => radio.checked));

  let rate = null;
  let reverse = null;
  let shown = null;  // what the chart's values are for: { bpm, unit, rate }
  let starting = true;  // the address is applied first; nothing is computed before
  // The address follows in the next task: replacing it costs more than all
  // the rest of a keystroke, and only the last state of a burst matters.
  const addressWriter = deferred(() =>
    writeAddress({ bpm: tempoInput.value, unit: unit(), rate: rate.current() }),
  );
  // `detail.taps`: the tempo was written by the tap estimator from so many taps.
  const recalculate = (detail) => {
    if (starting) return;
    const state = { tempoText: tempoInput.value, rate: rate.current(), unit: unit(), taps: detail?.taps ?? 0 };
    const times = core.computeChart(state.tempoText, state.rate, state.unit);
    status.textContent = statusText(times, state);
    const fresh = times.hasResults && times.fits;
    status.classList.toggle('asks', !fresh);
    if (fresh) {
      chart.write(times.results);
      shown = { bpm: times.bpmText, unit: state.unit, rate: state.rate };
    }
    chart.describe({ text: captionText(shown, !fresh), stale: !fresh && shown !== null });
    addressWriter.schedule();
  };

  const tempo = bindTempoBox(tempoInput, core, recalculate);
  // Only the visitor's own choices are remembered, not what the address or
  // the last visit set while starting.
  const settingsChanged = () => {
    if (!starting) remember({ unit: unit(), rate: rate.current() });
    reverse?.follow();
    recalculate();
  };
  rate = bindRateField(
    {
      select: byId('rate'),
      otherBox: byId('other-rate-box'),
      otherInput: byId('other-rate'),
      message: byId('rate-message'),
    },
    core,
    settingsChanged,
  );
  for (const radio of radios) radio.addEventListener('change', settingsChanged);

  // x 2 and / 2: a scaled tempo is written like typed text; an empty, zero or
  // negative tempo stays, and the focus goes to the box that needs a number.
  const scale = (factor) => {
    const scaled = core.scaleTempoText(tempoInput.value, factor);
    if (scaled === null) {
      tempoInput.focus();
      recalculate();
      return;
    }
    tempo.write(scaled);
  };
  byId('double').addEventListener('click', () => scale(2));
  byId('halve').addEventListener('click', () => scale(0.5));

  bindTap(byId('tap'), core, (bpmText, taps) => {
    if (bpmText === null) {
      status.textContent = firstTapText(texts.initialStatus, taps);
      status.classList.remove('asks');
    } else {
      tempo.write(bpmText, { taps });
    }
  });

  reverse = bindReverse(
    {
      form: byId('reverse-form'),
      valueInput: byId('reverse-value'),
      valueLabel: byId('reverse-value-label'),
      noteSelect: byId('reverse-note'),
      message: byId('reverse-message'),
    },
    core,
    { current: () => ({ unit: unit(), rate: rate.current() }), write: (text) => tempo.write(text) },
  );

  bindFollow(
    { button: byId('follow-button'), select: byId('follow-input'), line: byId('follow-line') },
    core,
    (text) => tempo.write(text),
  );

  // The last visit's unit and rate, then a shared link or a reload: each
  // value is taken only where its control would take it; anything else is
  // left out and said so once.
  const kept = remembered();
  if (Number.isInteger(kept.unit) && radios[kept.unit]) radios[kept.unit].checked = true;
  if (typeof kept.rate === 'string') rate.set(kept.rate);
  const asked = readAddress(window.location.search);
  const leftOut = [...asked.leftOut];
  if (asked.unit !== null) radios[asked.unit].checked = true;
  if (asked.rate !== null && !rate.set(asked.rate)) leftOut.push(`rate ${quote(asked.rate)}`);
  for (const control of [tempoInput, byId('tap'), byId('double'), byId('halve'), byId('rate'), byId('follow-button'), ...radios]) {
    control.disabled = false;
  }
  starting = false;
  reverse.follow();
  if (asked.bpm !== null) {
    tempo.write(asked.bpm);
    if (tempoInput.value !== asked.bpm) leftOut.push(`tempo ${quote(asked.bpm)}`);
  }
  if (leftOut.length > 0) {
    say(`The address asked for ${leftOut.join(' and ')}, which the calculator does not take; left out.`);
  }
  tempoInput.focus();
  document.documentElement.dataset.ready = '';
  registerOffline();
}

// Runs `work` once in a later task however often it is scheduled before then.
function deferred(work) {
  let pending = false;
  return {
    schedule() {
      if (pending) return;
      pending = true;
      setTimeout(() => {
        pending = false;
        work();
      }, 0);
    },
  };
}

// Keeps the site in the browser's cache for use without a network. The page
// works without it; only the offline use is lost, and the footer says so.
function registerOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch((error) => {
    byId('offline').textContent = `Offline use is not available here (${error.message}).`;
  });
}

start().catch((error) => {
  byId('status').textContent = `The calculator could not start: ${error.message}`;
});
