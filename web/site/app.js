// The calculator page. Every number, status text and verdict on a typed
// tempo comes from the core (WebAssembly, the desktop programs' own sources);
// this module only gathers the inputs, asks the core, and writes what it
// answers into the page, the way the window does:
//
//   an edit of the tempo box -> the filter -> recalculate
//   a unit, a rate, x 2, / 2 -> recalculate (x 2, / 2, a tap, a tempo found
//                                 from a value, a followed MIDI clock and
//                                 a recording's tempo
//                                 write the tempo through the filter first,
//                                 like typing)
//   recalculate -> status line, the 27 values when the tempo is above 0, the
//                  rate (in samples) is one, and they fit; the chart's
//                  caption, and the state in the address
//
// The page's labels, the chart and the lists are in the HTML the build wrote;
// nothing here adds or moves a control.
import { loadNotravoCore } from './notravo-core.js';
import * as texts from './texts.js';
import { bindTempoBox } from './tempo-box.js';
import { bindChart } from './results.js';
import { bindRateField } from './rate-field.js';
import {
  forgetPending,
  kAddressSettleMs,
  keepPending,
  leftOutNotice,
  quote,
  readAddress,
  startingAddress,
  writeAddress,
} from './address.js';
import { bindDecimalComma, toPoint } from './decimal-point.js';
import { bindTap } from './tap.js';
import { captionText, firstTapText, pageDescription, pageTitle, statusText, tempoName } from './status-line.js';
import { bindReverse } from './reverse.js';
import { bindFollow } from './follow.js';
import { bindRecording } from './recording.js';

const byId = (id) => document.getElementById(id);
// The page's name in its title, after what the chart holds, and its own
// description, for when the chart holds nothing.
const kName = texts.title.split(' ')[0];
const description = document.querySelector('meta[name="description"]');
const standingDescription = description.content;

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
  // A notice about one press of x 2 or / 2 holds until the next change.
  let passing = false;
  const say = (text, { untilNextChange = false } = {}) => {
    notice.textContent = text;
    passing = untilNextChange;
  };
  const chart = bindChart(byId('results'), texts.notes.length, { copied: say, failed: say });
  const radios = [...document.querySelectorAll('input[name="unit"]')];
  const unit = () => Math.max(0, radios.findIndex((radio) => radio.checked));

  let rate = null;
  let reverse = null;
  let shown = null;  // what the chart's values are for: { bpm, unit, rate }
  let starting = true;  // the address is applied first; nothing is computed before
  // The address follows once the changes pause: replacing it costs the
  // browser more than all the rest of a keystroke (its history entry is
  // rewritten), and only the last state of a burst matters.
  // The tab's title and the description follow with it: no one reads a tab
  // while typing, and writing them costs a keystroke a fifth of its work.
  const addressState = () => ({ bpm: tempoInput.value, unit: unit(), rate: rate.current() });
  let held = null;  // what the chart's values are for while they are fresh
  const describePage = () => {
    const title = pageTitle(held, kName);
    if (document.title !== title) document.title = title;
    const described = pageDescription(held, standingDescription);
    if (description.content !== described) description.content = described;
  };
  const addressWriter = onceSettled(
    () => {
      writeAddress(addressState());
      describePage();
    },
    { leaving: () => keepPending(addressState()), settled: forgetPending },
  );
  // `detail.taps`: the tempo was written by the tap estimator from so many taps.
  const recalculate = (detail) => {
    if (starting) return;
    if (passing) say('');
    const state = {
      tempoText: tempoInput.value,
      rate: rate.current(),
      unit: unit(),
      taps: detail?.taps ?? 0,
      // Only values in samples use the rate.
      refusedRate: unit() === 2 ? rate.refused() : null,
      rateBelow: unit() === 2 && rate.refusedBelow(),
      rateCause: false,
    };
    const times = core.computeChart(state.tempoText, state.rate, state.unit);
    // Values too large in samples: the rate is the cause when the same tempo
    // fits at the page's first rate.
    if (times.hasResults && !times.fits && state.unit === 2) {
      state.rateCause = core.computeChart(state.tempoText, texts.firstRate, 2).fits;
    }
    // An unchanged line is not written again, so it is not announced again.
    const line = statusText(times, state);
    if (status.textContent !== line) status.textContent = line;
    const fresh = times.hasResults && times.fits && state.refusedRate === null;
    status.classList.toggle('asks', !fresh);
    if (fresh) {
      chart.write(times.results);
      shown = {
        bpm: tempoName(times.bpmText, state.tempoText),
        unit: state.unit,
        rate: state.rate,
        zeros: times.results.every((value) => value === '0.00'),
      };
    }
    chart.describe({ text: captionText(shown, !fresh), stale: (!fresh && shown !== null) || (fresh && shown.zeros) });
    // Dimmed values are for no tempo the page now holds: the name alone.
    held = fresh ? shown : null;
    addressWriter.schedule();
  };

  const tempo = bindTempoBox(tempoInput, core, recalculate, (text) => {
    say(`Pasted ${quote(text)} is not a tempo: paste a number, such as 120 or 97.25. The tempo stays.`,
      { untilNextChange: true });
  });
  // Only the visitor's own choices are remembered, not what the address or
  // the last visit set while starting, and a rate only once committed.
  const settingsChanged = ({ committed = true } = {}) => {
    if (!starting && committed) remember({ unit: unit(), rate: rate.current() });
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
  for (const radio of radios) radio.addEventListener('change', () => settingsChanged());

  // x 2 and / 2: a scaled tempo is written like typed text. An empty, zero or
  // negative tempo stays, and the focus goes to the box that needs a number;
  // a tempo whose double is beyond what the box takes stays too. Either way
  // the notice says why nothing else happened.
  const scale = (factor, name) => {
    const before = tempoInput.value;
    const scaled = core.scaleTempoText(before, factor);
    if (scaled === null) {
      tempoInput.focus();
      recalculate();
      say(`${name} needs a tempo above 0 in the box first.`, { untilNextChange: true });
      return;
    }
    tempo.write(scaled);
    if (tempoInput.value !== scaled) {
      say(`${name} gives no tempo from ${quote(before, 24)}: the result is beyond the largest number. The tempo stays.`,
        { untilNextChange: true });
    }
  };
  byId('double').addEventListener('click', () => scale(2, texts.double));
  byId('halve').addEventListener('click', () => scale(0.5, texts.halve));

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

  bindDecimalComma(byId('reverse-value'));

  bindFollow(
    {
      button: byId('follow-button'),
      select: byId('follow-input'),
      line: byId('follow-line'),
      details: byId('follow'),
      bar: byId('following'),
      barText: byId('following-text'),
      barStop: byId('following-stop'),
    },
    core,
    { write: (text) => tempo.write(text), notice: say },
  );

  bindRecording(
    {
      details: byId('recording'),
      input: byId('recording-file'),
      progressRow: byId('recording-progress-row'),
      progress: byId('recording-progress'),
      cancel: byId('recording-cancel'),
      line: byId('recording-line'),
      choices: byId('recording-choices'),
    },
    { write: (text) => tempo.write(text) },
  );

  // The last visit's unit and rate, then a shared link or a reload: each
  // value is taken only where its control would take it; anything else is
  // left out and said so once.
  const kept = remembered();
  if (Number.isInteger(kept.unit) && radios[kept.unit]) radios[kept.unit].checked = true;
  if (typeof kept.rate === 'string') rate.set(kept.rate);
  // The address is read as a paste into each control is: a comma in the
  // tempo or the rate is a point there too.
  const asked = readAddress(startingAddress());
  const leftOut = [...asked.leftOut];
  if (asked.unit !== null) radios[asked.unit].checked = true;
  if (asked.rate !== null && !rate.set(toPoint(asked.rate))) leftOut.push(`rate ${quote(asked.rate)}`);
  for (const control of [tempoInput, byId('tap'), byId('double'), byId('halve'), byId('rate'), byId('follow-button'), ...radios]) {
    control.disabled = false;
  }
  starting = false;
  reverse.follow();
  if (asked.bpm !== null) {
    tempo.write(toPoint(asked.bpm));
    if (tempoInput.value !== toPoint(asked.bpm)) leftOut.push(`tempo ${quote(asked.bpm)}`);
  }
  say(leftOutNotice(leftOut));
  describePage();
  // What was left out goes from the address at once, so a reload or a
  // shared link does not ask again.
  addressWriter.schedule();
  tempoInput.focus();
  document.documentElement.dataset.ready = '';
  registerOffline();
}

// Runs `work` once the changes scheduling it have paused for
// kAddressSettleMs, however many came before, then `settled`. A page that
// goes out of sight or away (another app, a closed tab, a reload, the share
// sheet) runs `leaving` and then `work` at once, so what it leaves behind
// holds the last change.
function onceSettled(work, { leaving, settled }) {
  let timer = 0;
  const flush = () => {
    if (timer === 0) return false;
    clearTimeout(timer);
    timer = 0;
    leaving();
    work();
    return true;
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);
  return {
    schedule() {
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (timer === 0) return;
        timer = 0;
        work();
        settled();
      }, kAddressSettleMs);
    },
  };
}

// Keeps the site in the browser's cache for use without a network. The page
// works without it; only the offline use is lost, and the footer says so.
//
// A new version of the site is fetched by the browser in the background and
// takes over at once (the worker skips waiting); the page open then says so
// in one line and loads it on a tap, so nobody computes on with a stale page
// unknowingly. The check is asked for on every load, not left to the
// browser's own schedule.
function registerOffline() {
  if (!('serviceWorker' in navigator)) return;
  let controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    // The first visit's worker taking the page: nothing new to say.
    if (!controlled) {
      controlled = true;
      return;
    }
    byId('update').hidden = false;
  });
  byId('update-load').addEventListener('click', () => window.location.reload());
  navigator.serviceWorker
    .register('sw.js')
    .then((registration) => registration.update())
    .catch((error) => {
      byId('offline').textContent = `Offline use is not available here (${error.message}).`;
    });
}

start().catch((error) => {
  byId('status').textContent = `The calculator could not start: ${error.message}`;
});
