// The page's core (notravo-core.js over notravo-core.wasm, as built into the
// site) against the native build: every text it computes must equal the
// native program's, byte for byte. The native answers come from
// core_reference at test time, so nothing expected is typed twice.
//
// Environment: NOTRAVO_WEB_DIR (the built site), NOTRAVO_CORE_REFERENCE (the
// native program).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { before, describe, test } from 'node:test';
import { readTempoBoxStories } from '../../../tests/stories/tempo_box_stories.mjs';

const webDir = process.env.NOTRAVO_WEB_DIR;
const referenceProgram = process.env.NOTRAVO_CORE_REFERENCE;
assert.ok(webDir && referenceProgram, 'NOTRAVO_WEB_DIR and NOTRAVO_CORE_REFERENCE must be set');

const { loadNotravoCore } = await import(pathToFileURL(join(webDir, 'notravo-core.js')));
const wasmBytes = readFileSync(join(webDir, 'notravo-core.wasm'));

const hex = (text) => Buffer.from(text, 'utf8').toString('hex') || '-';

// One native run answers all requests: one line each, in order.
function askNative(requests) {
  const output = execFileSync(referenceProgram, {
    input: requests.join('\n') + '\n',
    maxBuffer: 1 << 28,
  }).toString('utf8');
  const lines = output.split('\n');
  assert.equal(lines.pop(), '', 'the reference ends each answer with a line feed');
  assert.equal(lines.length, requests.length, 'one native answer per request');
  return lines;
}

// Tempo texts: the grammar's corners, worked examples, range ends, long
// digit strings and texts no number begins.
const tempoTexts = [
  '120', '120.0', '1.2e2', '1.2d2', '1.2D2', '1.2E+2', '12000e-2', '  120', '\t\n\v\f\r120',
  '120 beats', '120abc', '1.2e', '1.2e+', '1.2d-', '99.999', '1.6', '1.8', '8', '100.555',
  '0.008', '0.01', '.5', '5.', '-.5', '+.5', '+120',
  '', ' ', '.', '-', '+', 'abc', '0', '0.0', '-0', '-5', '0e999', '0x10', 'inf', 'nan',
  'infinity', '1,5', '1.2.3', '1+2', '- 5', 'e5',
  '1e308', '1e309', '1.7976931348623157e308', '1.7976931348623159e308', '1e-307', '1e-308',
  '2.2250738585072014e-308', '4.9e-324', '1e-400', '1e-10', '1e6', '1e15', '1e20', '1e100',
  '1e124', '1e300',
  '1' + '0'.repeat(400),
  '0.' + '0'.repeat(320) + '1',
  '120.' + '0'.repeat(1000) + '1',
  '0.' + '9'.repeat(800),
  '123456789012345678901234567890.123456789',
  '2.50000000000000000000000000000000000000001',
  '１２０', '120€', 'é',
];
const rateTexts = ['', '41100', '48000', '44100', '22050', '96000', '192000', '0', '-48000',
  'abc', ' 96000', '44 100', '44,1k', '1e-300', '1e400', '88200.5'];
const units = [0, 1, 2, -1, 3];

describe('the web module computes what the native core computes', () => {
  let core;
  before(async () => {
    core = await loadNotravoCore(wasmBytes);
  });

  test('computeBeatTimes over tempos, rates and units', () => {
    const cases = [];
    for (const tempo of tempoTexts) {
      for (const rate of rateTexts) {
        for (const unit of units) cases.push({ tempo, rate, unit });
      }
    }
    const answers = askNative(cases.map(({ tempo, rate, unit }) =>
      `C ${hex(tempo)} ${hex(rate)} ${unit}`));
    cases.forEach(({ tempo, rate, unit }, i) => {
      const [status, has, ...results] = answers[i].split('\t');
      const got = core.computeBeatTimes(tempo, rate, unit);
      const label = `tempo ${JSON.stringify(tempo.slice(0, 40))} rate ${JSON.stringify(rate)} unit ${unit}`;
      assert.equal(got.status, status, label);
      assert.equal(got.hasResults, has === '1', label);
      assert.deepEqual(got.results, results, label);
      if (got.hasResults) assert.equal(got.results.length, 27, label);
    });
  });

  test('isCompleteNumber, readNumber and scaleTempoText over the same texts', () => {
    const texts = [...tempoTexts, ...rateTexts, '1e', '1e+2', '5.e3', '1d5', '1D5', '-2147483649',
      ' 5', '5 ', '0e-999', '1e30', '1e309 ', '0.25', '0.21', '120.25'];
    const answers = askNative(texts.map((text) => `N ${hex(text)}`));
    const bits = new DataView(new ArrayBuffer(8));
    texts.forEach((text, i) => {
      const [complete, readBits, doubled, halved] = answers[i].split('\t');
      const label = JSON.stringify(text.slice(0, 40));
      assert.equal(core.isCompleteNumber(text), complete === '1', `isCompleteNumber ${label}`);
      bits.setFloat64(0, core.readNumber(text));
      assert.equal(bits.getBigUint64(0).toString(16).padStart(16, '0'), readBits,
        `readNumber ${label}`);
      assert.equal(core.scaleTempoText(text, 2), doubled === '-' ? null : doubled, `x 2 ${label}`);
      assert.equal(core.scaleTempoText(text, 0.5), halved === '-' ? null : halved, `/ 2 ${label}`);
    });
  });

  test('known figures: a dotted half in samples, the 41100 default, an empty unit name, halving 0.01', () => {
    const at120 = core.computeBeatTimes('120', '48000', 2);
    assert.equal(at120.status, ' Status: Beat lengths in samples @ 120.00 BPM');
    assert.equal(at120.results[1], '72000.07');  // dotted half: six-decimal factor
    assert.equal(core.computeBeatTimes('120', '41100', 2).results[23], '428.12');
    assert.equal(core.computeBeatTimes('120', '', 0).results[21], '15.63');
    assert.equal(core.computeBeatTimes('120', '', -1).status,
      ' Status: Beat lengths in  @ 120.00 BPM');
    assert.deepEqual(core.computeBeatTimes('abc', '', 0),
      { status: ' Status: Please enter number above 0.', hasResults: false, results: [] });
    assert.equal(core.scaleTempoText('0.01', 0.5), '0.01');
    assert.equal(core.scaleTempoText('', 2), null);
  });

  test('a text far longer than any earlier one still crosses whole', () => {
    // Grows the module's argument area and its memory between calls.
    const huge = '1' + '0'.repeat(2_000_000);
    assert.equal(core.isCompleteNumber(huge), false);
    assert.equal(core.readNumber(huge), Infinity);
    assert.equal(core.computeBeatTimes('120', '48000', 0).results[6], '500.00');
    assert.equal(core.isCompleteNumber('0.' + '0'.repeat(2_000_000) + '5'), false);
  });
});

// A single-line edit box in memory that behaves as a browser's text field
// does for the filter: a character replaces the selection, Backspace and
// Delete remove the selection or one character, paste, cut and undo arrive
// as the edit box's control codes, and every change of the text, the
// filter's own writes included, calls onUpdate at once. Positions count
// UTF-16 code units, as a browser's selectionStart does.
class FakeBox {
  constructor(core) {
    this.text = '';
    this.selection = { start: 0, end: 0 };
    this.undo = '';
    this.clipboard = '';
    this.caretShown = 0;
    this.textReads = 0;
    this.passedOn = false;
    this.filter = core.createTempoFilter({
      readText: () => {
        this.textReads += 1;
        return this.text;
      },
      readSelection: () => ({ ...this.selection }),
      writeText: (text) => this.write(text),
      writeSelection: ({ start, end }) => {
        this.selection = { start: Math.min(start, this.text.length),
          end: Math.min(end, this.text.length) };
      },
      showCaret: () => { this.caretShown += 1; },
      passOn: () => { this.passedOn = true; },
    });
  }

  char(code) {
    this.passedOn = false;
    this.filter.onChar(code);
    if (this.passedOn) this.act(code);
  }
  type(text) { for (const c of text) this.char(c.codePointAt(0)); }
  paste(text) { this.clipboard = text; this.char(22); }
  write(text) {  // the page's own write (x 2, / 2), also the filter's restoring write
    this.undo = '';
    this.change(text, { start: 0, end: 0 });
  }
  caret(position) { this.selection = { start: position, end: position }; }
  select(start, end) { this.selection = { start, end }; }
  deleteKey() {
    if (this.selection.start === this.selection.end) {
      if (this.selection.end === this.text.length) return;
      this.selection.end += 1;
    }
    this.replaceSelection('');
  }

  act(code) {
    const { start, end } = this.selection;
    switch (code) {
      case 8:
        if (start === end && start === 0) return;
        if (start === end) this.selection.start = start - 1;
        this.replaceSelection('');
        return;
      case 24:
        if (start === end) return;
        this.clipboard = this.text.slice(start, end);
        this.replaceSelection('');
        return;
      case 22:
        this.replaceSelection(this.clipboard);
        return;
      case 26: {
        const previous = this.undo;
        this.undo = this.text;
        this.change(previous, { start: 0, end: previous.length });
        return;
      }
      default:
        if (code >= 32) this.replaceSelection(String.fromCodePoint(code));
    }
  }
  replaceSelection(insert) {
    const { start, end } = this.selection;
    this.undo = this.text;
    this.change(this.text.slice(0, start) + insert + this.text.slice(end),
      { start: start + insert.length, end: start + insert.length });
  }
  change(text, selection) {
    this.text = text;
    this.selection = selection;
    this.filter.onUpdate();
  }
}

// One step of a shared story, done in the box in memory.
function doStep(box, { act, text, first, second }, name) {
  switch (act) {
    case 'type': return box.type(text);
    case 'paste': return box.paste(text);
    case 'paste again': return box.char(22);
    case 'write': return box.write(text);
    case 'caret': return box.caret(first);
    case 'select': return box.select(first, second);
    case 'backspace': return box.char(8);
    case 'delete': return box.deleteKey();
    case 'cut': return box.char(24);
    case 'undo': return box.char(26);
    default: assert.fail(`${name}: ${act} is a step only the page can do`);
  }
}

describe('the tempo box\'s filter runs inside the module', () => {
  let core;
  before(async () => {
    core = await loadNotravoCore(wasmBytes);
  });

  // The keystroke stories shared with the C++ suites and the page's test
  // (tests/stories/tempo_box_stories.txt), all but the page's own.
  test('keystrokes, pastes and deletions: accepted or undone with text and selection', () => {
    const stories = readTempoBoxStories().filter((story) => story.only !== 'page');
    assert.ok(stories.length > 0, 'no stories read');
    for (const { name, steps, shown, selection } of stories) {
      const box = new FakeBox(core);
      for (const step of steps) doStep(box, step, name);
      assert.equal(box.text, shown, name);
      if (selection) assert.deepEqual(box.selection, { start: selection[0], end: selection[1] }, name);
      box.filter.dispose();
    }
  });

  test('a refused change shows the caret; the restoring write is not examined again', () => {
    const box = new FakeBox(core);
    box.type('12');
    box.textReads = 0;
    box.type('x');  // one read to save, one to examine, none for the restoring write
    assert.equal(box.text, '12');
    assert.equal(box.textReads, 2);
    assert.equal(box.caretShown, 1);
  });

  test('selections past 65535 code units come back whole', () => {
    const box = new FakeBox(core);
    const long = '0.' + '1'.repeat(70000);
    box.paste(long);
    box.caret(68000);
    box.type('x');
    assert.equal(box.text, long);
    assert.deepEqual(box.selection, { start: 68000, end: 68000 });
  });

  test('two boxes keep their own last accepted texts', () => {
    const first = new FakeBox(core);
    const second = new FakeBox(core);
    first.type('12');
    second.type('7.5');
    first.type('e');
    second.type('-');
    assert.equal(first.text, '12');
    assert.equal(second.text, '7.5');
    first.filter.dispose();
    second.type('0');
    assert.equal(second.text, '7.50');
    assert.throws(() => first.filter.onUpdate(), /disposed/);
  });
});

// MIDI clock runs for the estimator, as events in microseconds: "t<us>" a
// tick, "start" / "stop" / "continue", "q<us>" the state then. Seeded, so a
// failure is the same run every time.
function clockRun({ bpm, beats, from = 1_000_000, jitterUs = 0, lose = 0, bunch = 0, seed = 1 }) {
  let state = seed;
  const random = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
  const events = [];
  const bpms = [bpm].flat();  // a list: the tempo changes at each next part's start
  let at = from;
  let held = [];
  for (const [part, partBpm] of bpms.entries()) {
    const tick = 60e6 / (24 * partBpm);
    for (let i = 0; i < beats * 24; ++i, at += tick) {
      if (part + i > 0 && random() < lose) continue;
      const time = Math.round(at + (random() * 2 - 1) * jitterUs);
      // A bunch: ticks held up by a busy machine, all delivered at the last one's time.
      if (bunch && i % 40 >= 40 - bunch) {
        held.push(time);
        if (i % 40 === 39) {
          events.push(...held.map(() => `t${time}`));
          held = [];
        }
        continue;
      }
      events.push(`t${time}`, ...(i % 24 === 0 ? [`q${time + 1000}`] : []));
    }
  }
  return { events, end: Math.round(at) };
}

// Runs one after another, each a second after the one before: new runs.
const oneAfterAnother = (runs) => {
  let from = 1_000_000;
  return runs.flatMap((run) => {
    const { events, end } = clockRun({ ...run, from });
    from = end + 1_000_000;
    return events;
  });
};

// A storm: perPeriod ticks spread over each period of periodUs, from `from`
// to `to`, merged in time order with the clean events given (a clock that
// goes on beneath it).
const withStorm = (events, { from, to, perPeriod = 40, periodUs = 5333 }) => {
  const storm = [];
  for (let period = from; period < to; period += periodUs) {
    for (let t = 0; t < perPeriod; ++t) storm.push(`t${period + Math.floor((t * periodUs) / perPeriod)}`);
  }
  const time = (event) => Number(event.slice(1));
  return [...events, ...storm].map((event, order) => ({ event, order }))
    .sort((a, b) => time(a.event) - time(b.event) || a.order - b.order).map(({ event }) => event);
};

const clockRuns = {
  'clean, slow to fast': oneAfterAnother([40, 97.25, 128, 174, 300].map((bpm) => ({ bpm, beats: 9 }))),
  'jittered by up to 1 ms': oneAfterAnother([128, 90.5, 174].map((bpm, seed) => ({ bpm, beats: 16, jitterUs: 1000, seed }))),
  'a change of tempo within the run': clockRun({ bpm: [120, 140, 70], beats: 10 }).events,
  'lost ticks': clockRun({ bpm: 133.5, beats: 16, lose: 0.05, seed: 7 }).events,
  'late bunches': clockRun({ bpm: 128, beats: 16, bunch: 4, jitterUs: 200, seed: 3 }).events,
  'stop, silence, continue and start': (() => {
    const first = clockRun({ bpm: 128, beats: 8 });
    const second = clockRun({ bpm: 128, beats: 8, from: first.end + 3_000_000 });
    return [...first.events, 'stop', `q${first.end}`, `q${first.end + 2_000_000}`, 'continue',
      ...second.events, 'stop', 'start', ...clockRun({ bpm: 100, beats: 4, from: second.end + 20_000 }).events];
  })(),
  'a storm, ticks at one frame and ticks going back': (() => {
    const steady = clockRun({ bpm: 128, beats: 8 });
    const storm = Array.from({ length: 200 }, (_, i) => `t${steady.end + i * 10}`);
    const atOnce = Array(30).fill(`t${steady.end + 5000}`);
    return [...steady.events, ...storm, `q${steady.end + 6000}`, ...atOnce, `t${steady.end}`,
      ...clockRun({ bpm: 128, beats: 4, from: steady.end + 19_531 }).events, `q${steady.end + 3_000_000}`];
  })(),
  'a storm of 40 ticks a period with the clock going on beneath': (() => {
    const clock = clockRun({ bpm: 120, beats: 16 });
    return withStorm(clock.events, { from: 3_280_000, to: 4_280_000 });
  })(),
  'a storm, then the clock back at a phase of its own': (() => {
    const before = clockRun({ bpm: 128, beats: 4 });
    const stormEnd = before.end + 1_300_000;
    const after = clockRun({ bpm: 128, beats: 8, from: stormEnd + 200_000 + 2_341 });
    return [...withStorm(before.events, { from: before.end + 333_000, to: stormEnd }),
      `q${stormEnd}`, ...after.events];
  })(),
  'first figures of tempos once corrected a moment later': oneAfterAnother(
    [173.99, 97.25, 133.5, 299.98, 300, 1000].map((bpm) => ({ bpm, beats: 9 }))),
  'changes of tempo, start and continue': (() => {
    const changes = clockRun({ bpm: [128, 128.5, 97.25, 174], beats: 6 });
    const started = clockRun({ bpm: 133.5, beats: 6, from: changes.end + 20_000 });
    const continued = clockRun({ bpm: 299.98, beats: 9, from: started.end + 2_000_000 });
    return [...changes.events, 'start', ...started.events, 'stop', `q${started.end + 1_900_000}`,
      'continue', `q${started.end + 1_950_000}`, ...continued.events];
  })(),
};

// The texts some runs must show, in order, each once: a storm shows nothing
// new, and each tempo's first figure is the tempo.
const clockTexts = {
  'a storm of 40 ticks a period with the clock going on beneath': ['120.00'],
  'a storm, then the clock back at a phase of its own': ['128.00'],
  'first figures of tempos once corrected a moment later':
    ['173.99', '97.25', '133.50', '299.98', '300.00', '1000.00'],
  'changes of tempo, start and continue': ['128.00', '128.50', '97.25', '174.00', '133.50', '299.98'],
};

// The status bytes of the clock's messages, and of messages that are none of
// a clock's (active sensing, a note on, song position, a tick of the old
// MIDI tick message, no byte at all).
const statusOf = { start: 0xfa, stop: 0xfc, continue: 0xfb };
const notClock = [0xfe, 0x90, 0xf2, 0xf9, undefined, 0x1f8];

describe('the page\'s MIDI clock estimator reads ticks as the native one does', () => {
  let core;
  let clockOutcomes;
  let clockStates;
  before(async () => {
    core = await loadNotravoCore(wasmBytes);
    ({ clockOutcomes, clockStates } = await import(pathToFileURL(join(webDir, 'texts.js'))));
  });

  test('event by event, over seeded runs', () => {
    const names = Object.keys(clockRuns);
    const native = askNative(names.map((name) => `K ${clockRuns[name].join(' ')}`));
    names.forEach((name, n) => {
      const clock = core.createClockTempo();
      const shown = () => clock.bpmText() ?? '-';
      // Every other event goes in as the MIDI message the page receives, by
      // its status byte, with a message that is no clock's before it, which
      // must change nothing; the tick's outcome is then not known, only what
      // it shows.
      let ticks = 0;
      let others = 0;
      const page = clockRuns[name].map((event, i) => {
        const asMessage = i % 2 === 1;
        const ms = event[0] === 't' || event[0] === 'q' ? Number(event.slice(1)) / 1000 : 0;
        if (asMessage && event[0] !== 'q') {
          assert.equal(clock.message(notClock[others++ % notClock.length], ms), 'other');
        }
        if (event === 'start' || event === 'stop' || event === 'continue') {
          if (asMessage) assert.equal(clock.message(statusOf[event], ms), event);
          else clock[event]();
          return shown();
        }
        if (event[0] === 'q') return String(clockStates.indexOf(clock.state(ms)));
        if (asMessage) {
          assert.equal(clock.message(0xf8, ms), 'tick');
          ticks += 1;
          return `?:${shown()}`;
        }
        return `${clockOutcomes.indexOf(clock.tick(ms))}:${shown()}`;
      });
      clock.dispose();
      assert.ok(ticks > 0, name);
      const expected = native[n].split(' ').map((answer, i) => (page[i]?.startsWith('?:')
        ? `?:${answer.slice(answer.indexOf(':') + 1)}` : answer));
      assert.equal(page.length, expected.length, name);
      const differs = page.findIndex((answer, i) => answer !== expected[i]);
      assert.equal(differs, -1, `${name}: event ${differs} (${clockRuns[name][differs]}) gives ` +
        `${page[differs]} on the page, ${expected[differs]} natively`);
      // The runs must reach the cases they are named for, not only agree.
      assert.ok(expected.some((answer) => /:\d+\.\d\d$/.test(answer)), `${name}: no tempo shown`);
      if (clockTexts[name]) {
        const texts = page.map((answer) => answer.slice(answer.indexOf(':') + 1))
          .filter((text) => /^\d+\.\d\d$/.test(text))
          .filter((text, i, all) => text !== all[i - 1]);
        assert.deepEqual(texts, clockTexts[name], name);
      }
    });
  });
});

describe('texts.js, the window\'s texts for the page', () => {
  test('the 27 notes fill the 3 by 9 grid column by column, in table order', async () => {
    const texts = await import(pathToFileURL(join(webDir, 'texts.js')));
    assert.equal(texts.notes.length, 27);
    texts.notes.forEach((note, i) => {
      assert.deepEqual([note.column, note.row], [Math.floor(i / 9) + 1, (i % 9) + 1], note.name);
    });
    assert.equal(texts.notes[4].name, 'dotted quarter note');
    assert.equal(texts.notes[21].caption, ' 128 ');
    assert.deepEqual(texts.units, ['milliseconds', 'hertz', 'samples']);
    assert.deepEqual(texts.sampleRates, ['22050', '41100', '48000', '96000', '192000']);
    assert.equal(texts.initialStatus, ' Status:');
    assert.equal(texts.title, `Notravo v${texts.version}`);
  });
});
