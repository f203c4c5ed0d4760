// The calculator page. Every number, status text and verdict on a typed
// tempo comes from the core (WebAssembly, the desktop programs' own sources);
// this module only gathers the inputs, asks the core, and writes what it
// answers into the page, the way the window does:
//
//   an edit of the tempo box -> the filter -> recalculate
//   a unit, a rate, x 2, / 2 -> recalculate (x 2 and / 2 write the tempo
//                                 through the filter first, like typing)
//   recalculate -> status line, the 27 results when the tempo is above 0,
//                  and the state in the address
import { loadNotravoCore } from './notravo-core.js';
import * as texts from './texts.js';
import { bindTempoBox } from './tempo-box.js';
import { buildResults, writeResults, copyOnRequest } from './results.js';
import { bindRateField } from './rate-field.js';
import { readAddress, writeAddress } from './address.js';
import { bindTap } from './tap.js';

const byId = (id) => document.getElementById(id);

function fillTexts() {
  document.title = texts.title;
  byId('version').textContent = texts.title;
  byId('bpm-label').textContent = texts.enterBpm;
  byId('rate-label').textContent = texts.sampleRate;
  byId('double').textContent = texts.double;
  byId('halve').textContent = texts.halve;
  byId('status').textContent = texts.initialStatus;
  byId('double').title = texts.doubleTip;
  byId('halve').title = texts.halveTip;
  document.querySelectorAll('.unit').forEach((label, unit) => {
    label.querySelector('span').textContent = texts.units[unit];
    label.title = texts.unitTips[unit];
  });
}

function unitRadios() {
  return [...document.querySelectorAll('input[name="unit"]')];
}

async function start() {
  fillTexts();
  const core = await loadNotravoCore(new URL('notravo-core.wasm', import.meta.url));

  const tempoInput = byId('bpm');
  const status = byId('status');
  const notice = byId('notice');
  const outputs = buildResults(byId('results'), texts.notes);
  const radios = unitRadios();
  const unit = () => Math.max(0, radios.findIndex((radio) => radio.checked));

  let rate = null;
  let starting = true;  // the address is applied first; nothing is computed before
  // The address follows in the next task: replacing it costs more than all
  // the rest of a keystroke, and only the last state of a burst matters.
  const addressWriter = deferred(() =>
    writeAddress({ bpm: tempoInput.value, unit: unit(), rate: rate.current() }),
  );
  const recalculate = () => {
    if (starting) return;
    const times = core.computeBeatTimes(tempoInput.value, rate.current(), unit());
    status.textContent = times.status;
    if (times.hasResults) writeResults(outputs, times.results);
    addressWriter.schedule();
  };

  const tempo = bindTempoBox(tempoInput, core, recalculate);
  rate = bindRateField(
    {
      select: byId('rate'),
      otherBox: byId('other-rate-box'),
      otherInput: byId('other-rate'),
      message: byId('rate-message'),
    },
    texts.sampleRates,
    core,
    recalculate,
  );
  for (const radio of radios) radio.addEventListener('change', recalculate);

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

  copyOnRequest(outputs, notice);

  bindTap(byId('tap'), core, {
    write: tempo.write,
    say: (bpmText, taps) => {
      const count = `${taps} ${taps === 1 ? 'tap' : 'taps'}`;
      status.textContent =
        bpmText === null ? `${texts.initialStatus} Tap again for a tempo (${count} so far).` : `${status.textContent} from ${count}`;
    },
  });

  // A shared link or a reload: each value is taken only where its control
  // would take it; anything else is left out and said so once.
  const asked = readAddress(window.location.search);
  const ignored = [];
  const quote = (text) => `“${text.length > 40 ? `${text.slice(0, 40)}…` : text}”`;
  if (asked.unit !== null) radios[asked.unit].checked = true;
  if (asked.unitRefused !== null) ignored.push(`unit ${quote(asked.unitRefused)}`);
  if (asked.rate !== null && !rate.set(asked.rate)) ignored.push(`rate ${quote(asked.rate)}`);
  for (const control of [tempoInput, byId('tap'), byId('double'), byId('halve'), byId('rate')]) {
    control.disabled = false;
  }
  starting = false;
  if (asked.bpm !== null) {
    tempo.write(asked.bpm);
    if (tempoInput.value !== asked.bpm) ignored.push(`tempo ${quote(asked.bpm)}`);
  }
  if (ignored.length > 0) {
    notice.textContent = `The address asked for ${ignored.join(' and ')}, which the calculator does not take; left out.`;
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
