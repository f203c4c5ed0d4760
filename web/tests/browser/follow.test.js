// Following a MIDI clock on the page. Headless Chromium has no MIDI devices,
// so each page is given its own navigator.requestMIDIAccess before it loads:
// inputs that deliver clock messages (0xF8) with the time stamps the test
// chooses, and Start, Stop and Continue, as a real device's messages arrive.
// The control is driven with clicks; the tempo box and the control's line
// are read as rendered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { readPage, useSession } from './harness.js';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const session = useSession();

const kClock = 0xf8;
const kStart = 0xfa;
const kContinue = 0xfb;
const kStop = 0xfc;

// Runs in the page before its scripts: a MIDIAccess with the named inputs
// (ids in-0, in-1, ...), or an access that is refused ('refused'), or none at
// all ('absent'). window.__midi.play(id, beats, anchor) delivers the beats'
// messages ([status, ms] each), each beat when its last stamp is due, and
// returns the tempo box after each beat and the control's line after the
// last. Anchored, the first beat is due now; not anchored, the stamps go on
// from the same time 0 as the batch before.
function fakeMidi(mode, names) {
  if (mode === 'absent') {
    Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { value: undefined, configurable: true });
    return;
  }
  const inputs = new Map();
  names.forEach((name, i) => {
    const input = new EventTarget();
    Object.assign(input, {
      id: `in-${i}`, name, manufacturer: 'Test', type: 'input', state: 'connected', connection: 'closed',
      onmidimessage: null,
    });
    inputs.set(input.id, input);
  });
  let origin = 0;
  // What the page says of following, where a person reads it: the line
  // under the tempo box while it shows, else the line under the control.
  window.__followLine = () => {
    const bar = document.getElementById('following');
    return bar.hidden ? document.getElementById('follow-line').textContent
      : document.getElementById('following-text').title;
  };
  // 'slow': access is granted only when the test calls __midi.grant().
  let grant = null;
  window.__midi = {
    grant: () => grant?.(),
    asked: 0,
    // Each beat arrives when its last stamp is due, as from a real device.
    async play(id, beats, anchor) {
      const input = inputs.get(id);
      if (anchor) origin = performance.now() - beats[0].at(-1)[1];
      const boxes = [];
      for (const messages of beats) {
        const due = origin + messages.at(-1)[1];
        while (performance.now() < due) {
          await new Promise((resolve) => setTimeout(resolve, due - performance.now()));
        }
        for (const [status, ms] of messages) {
          const event = new MIDIMessageEvent('midimessage', { data: new Uint8Array([status]) });
          Object.defineProperty(event, 'timeStamp', { value: origin + ms });
          input.onmidimessage?.(event);
        }
        boxes.push(document.getElementById('bpm').value);
      }
      return { boxes, line: window.__followLine() };
    },
  };
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: async () => {
      window.__midi.asked += 1;
      if (mode === 'refused') throw new DOMException('Permission denied', 'NotAllowedError');
      if (mode === 'slow') await new Promise((resolve) => { grant = resolve; });
      return { inputs, outputs: new Map(), sysexEnabled: false, onstatechange: null };
    },
  });
}

async function openWithMidi({ mode = 'inputs', names = ['Drum machine'], width = 1280, height = 900 } = {}) {
  return session.open('?unit=ms', {
    width,
    height,
    beforeLoad: (page) => (mode === 'real' ? null : page.evaluateOnNewDocument(fakeMidi, mode, names)),
  });
}

// Opens the control and presses its button, as a person does.
async function startFollowing(page) {
  await page.click('#follow summary');
  await page.click('#follow-button');
}

// What the page says of following, where a person reads it: the line under
// the tempo box while it shows, else the line under the control.
const followLine = (page) => page.evaluate(() => {
  const bar = document.getElementById('following');
  return bar.hidden ? document.getElementById('follow-line').textContent
    : document.getElementById('following-text').title;
});
const wait = (page, ms) => page.evaluate((t) => new Promise((resolve) => setTimeout(resolve, t)), ms);

// A seeded generator, so a jittered clock is the same on every run.
function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The clock ticks of `beats` beats at `bpm` from `fromMs`, each moved by up
// to ±jitterMs; returned per beat, with where the next tick would fall.
function clockBeats(bpm, beats, fromMs = 0, jitterMs = 0, seed = 1) {
  const random = seeded(seed);
  const tickMs = 60000 / bpm / 24;
  const perBeat = [];
  for (let beat = 0; beat < beats; ++beat) {
    const ticks = [];
    for (let i = 0; i < 24; ++i) {
      const exact = fromMs + (beat * 24 + i) * tickMs;
      ticks.push([kClock, exact + (random() * 2 - 1) * jitterMs]);
    }
    perBeat.push(ticks);
  }
  return { perBeat, endMs: fromMs + beats * 24 * tickMs };
}

// Delivers the beats (see play above); returns the tempo box after each beat
// and the control's line after the last.
async function deliver(page, perBeat, { id = 'in-0', anchor = true } = {}) {
  return page.evaluate((i, m, a) => window.__midi.play(i, m, a), id, perBeat, anchor);
}

// A clock with jitter shows its tempo once the ticks fix it, and never a
// figure it is not at on the way (the box keeps what it had until then).
test('a clean clock at 128 shows 128.00 within two beats and stays; a jittered one shows only its tempo', async (t) => {
  const cases = [
    // name, bpm, jitter (ms), seed, beats sent, from which beat (1-based) the tempo shows
    ['clean 128', 128, 0, 1, 10, 2],
    ['clean 97.25', 97.25, 0, 1, 10, 2],
    ['90.5 with 1 ms jitter', 90.5, 1, 11, 24, 24],
  ];
  for (const [name, bpm, jitter, seed, beats, from] of cases) {
    await t.test(name, async () => {
      const page = await openWithMidi();
      await startFollowing(page);
      const { boxes: seen, line } = await deliver(page, clockBeats(bpm, beats, 0, jitter, seed).perBeat);
      const tempo = bpm.toFixed(2);
      for (const [beat, text] of seen.entries()) {
        if (beat + 1 >= from) assert.equal(text, tempo, `beat ${beat + 1}`);
        else assert.ok(text === tempo || text === '', `beat ${beat + 1}: ${text} for ${bpm}`);
      }
      const shown = await readPage(page);
      assert.equal(shown.status, ` Status: Beat lengths in ms @ ${seen.at(-1)} BPM`);
      assert.equal(line, `Following ${seen.at(-1)} BPM from "Drum machine".`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// Two devices merged into one input: their ticks are no one tempo. The page
// says so and the tempo box keeps what it had.
test('two clocks on one input are said and write no tempo', async () => {
  const page = await openWithMidi();
  await startFollowing(page);
  const before = (await readPage(page)).bpm;
  // Eight seconds of both, delivered in beats of 24 ticks.
  const merged = [...clockBeats(110, 16).perBeat.flat(), ...clockBeats(90, 13, 7.3).perBeat.flat()]
    .filter(([, ms]) => ms < 8000)
    .sort((a, b) => a[1] - b[1]);
  const perBeat = [];
  for (let i = 0; i < merged.length; i += 24) perBeat.push(merged.slice(i, i + 24));
  const { boxes, line } = await deliver(page, perBeat);
  assert.ok(boxes.every((text) => text === before), `${before}: ${boxes.join(' ')}; ${line}`);
  assert.equal(line, 'Two clocks arrive on this port, "Drum machine".');
  assert.equal(await page.$eval('#following-text', (e) => e.textContent), 'Two clocks.');
  await page.close();
});

test('a change of tempo is followed within two beats, also after the visitor typed', async () => {
  const page = await openWithMidi();
  await startFollowing(page);
  const first = clockBeats(120, 8);
  const second = clockBeats(140, 6, first.endMs);
  assert.equal((await deliver(page, first.perBeat)).boxes.at(-1), '120.00');
  // The visitor types a tempo of their own; the clock's next change writes again.
  await page.click('#bpm', { clickCount: 3 });
  await page.keyboard.type('90');
  assert.equal((await readPage(page)).bpm, '90');
  const seen = (await deliver(page, second.perBeat, { anchor: false })).boxes;
  assert.ok(seen.slice(1).every((text) => text === '140.00'), seen.join(' '));
  await page.close();
});

test('Stop keeps the tempo and says so; Continue follows again; silence is said in words; Start follows again', async () => {
  const page = await openWithMidi();
  await startFollowing(page);
  const run = clockBeats(128, 4);
  const resumed = clockBeats(100, 4, run.endMs + 50);
  await deliver(page, [...run.perBeat, [[kStop, run.endMs]]]);
  assert.equal(await followLine(page), 'The clock from "Drum machine" stopped. The tempo stays at 128.00.');
  await wait(page, 700);
  assert.equal((await readPage(page)).bpm, '128.00');
  assert.equal(await followLine(page), 'The clock from "Drum machine" stopped. The tempo stays at 128.00.');

  // The clock goes on now.
  const { boxes, line } = await deliver(page, [[[kContinue, run.endMs + 40]], ...resumed.perBeat]);
  assert.equal(boxes.at(-1), '100.00');
  assert.equal(line, 'Following 100.00 BPM from "Drum machine".');

  // The ticks stop arriving: said in words within a second, the tempo held.
  await wait(page, 1200);
  assert.equal(await followLine(page), 'No clock is arriving from "Drum machine". The tempo stays at 100.00.');
  assert.equal((await readPage(page)).bpm, '100.00');

  // Start: a new run, followed as soon as it shows a tempo.
  const again = await deliver(page, [[[kStart, 0]], ...clockBeats(128, 2, 1).perBeat]);
  assert.equal(again.boxes.at(-1), '128.00');
  assert.equal(again.line, 'Following 128.00 BPM from "Drum machine".');
  await page.close();
});

test('two inputs: the chosen one is followed; one click stops following', async () => {
  const page = await openWithMidi({ names: ['Drum machine', 'Sequencer'] });
  await startFollowing(page);
  const options = await page.$$eval('#follow-input option', (list) => list.map((o) => o.textContent));
  assert.deepEqual(options, ['Drum machine', 'Sequencer']);
  await page.select('#follow-input', 'in-1');
  assert.equal(await followLine(page), 'Waiting for a MIDI clock from "Sequencer".');
  const clock = clockBeats(133.5, 4);
  const other = clockBeats(80, 4);
  const later = clockBeats(133.5, 4, clock.endMs);
  await deliver(page, other.perBeat, { id: 'in-0' });  // not chosen: nothing shown
  assert.equal((await readPage(page)).bpm, '');
  assert.equal((await deliver(page, clock.perBeat, { id: 'in-1' })).boxes.at(-1), '133.50');

  assert.equal(await page.$eval('#follow-button', (b) => b.textContent), 'Stop following');
  await page.click('#follow-button');
  assert.equal(await followLine(page), 'Not following. The tempo stays at 133.50.');
  assert.equal(await page.$eval('#follow-button', (b) => b.textContent), 'Follow MIDI clock');
  await page.click('#bpm', { clickCount: 3 });
  await page.keyboard.type('60');
  await deliver(page, later.perBeat, { id: 'in-1', anchor: false });
  assert.equal((await readPage(page)).bpm, '60');
  await page.close();
});

test('no access, no support or no inputs is said calmly; the tempo stays', async (t) => {
  const cases = [
    ['access refused', 'refused', [], /^MIDI access was not allowed, so the page cannot follow a clock\./],
    ['no Web MIDI in this browser', 'absent', [], /^This browser has no MIDI support/],
    ['no inputs connected', 'inputs', [], /^No MIDI input is connected\./],
    // Headless, it refuses the permission or fails to start; either is said.
    ['the browser\'s own MIDI', 'real', [], /^MIDI (access was not allowed|could not be opened here \(.+\)), so the page cannot follow a clock\./],
  ];
  for (const [name, mode, names, said] of cases) {
    await t.test(name, async () => {
      const page = await openWithMidi({ mode, names });
      await page.click('#bpm', { clickCount: 3 });
      await page.keyboard.type('120');
      await startFollowing(page);
      await page.waitForFunction(() => !/^(Asking|$)/.test(document.getElementById('follow-line').textContent));
      assert.match(await followLine(page), said);
      const shown = await readPage(page);
      assert.equal(shown.bpm, '120');
      assert.equal(shown.results[6], '500.00');
      assert.equal(await page.$eval('#follow-button', (b) => b.textContent), 'Follow MIDI clock');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('following stays in view with its Stop button whatever part of the page is open', async () => {
  for (const [width, height] of [[360, 740], [740, 360], [1280, 800]]) {
    const page = await openWithMidi({ width, height });
    await startFollowing(page);
    const first = clockBeats(128, 4);
    assert.equal((await deliver(page, first.perBeat)).boxes.at(-1), '128.00');
    // The delay-time part opens, and the MIDI part closes with it.
    await page.click('#reverse summary');
    assert.equal(await page.$eval('#follow', (details) => details.open), false);
    const { boxes, line } = await deliver(page, clockBeats(150, 4, first.endMs).perBeat, { anchor: false });
    assert.equal(boxes.at(-1), '150.00');
    assert.equal(line, 'Following 150.00 BPM from "Drum machine".');
    const inView = await page.evaluate(() => {
      const visible = (element) => {
        const box = element.getBoundingClientRect();
        return box.width > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
      };
      const seen = {
        text: visible(document.getElementById('following-text')),
        stop: visible(document.getElementById('following-stop')),
      };
      // Where it stands when the page is at its top: right under the box and
      // its buttons (beside it, or on a row of their own under it).
      window.scrollTo(0, 0);
      const bar = document.getElementById('following');
      const tempo = document.querySelector('.tempo-row').getBoundingClientRect();
      return { ...seen, nearTempo: bar.getBoundingClientRect().top - tempo.bottom };
    });
    assert.ok(inView.text && inView.stop, `${width}x${height}: ${JSON.stringify(inView)}`);
    assert.ok(inView.nearTempo >= 0 && inView.nearTempo < 24, `${width}x${height}: ${inView.nearTempo} px under the box and its buttons`);
    // Stop from there: following ends, the tempo stays, the notice says so.
    await page.click('#following-stop');
    const shown = await readPage(page);
    assert.equal(shown.bpm, '150.00');
    assert.equal(shown.notice, 'Not following. The tempo stays at 150.00.');
    assert.equal(await page.$eval('#following', (bar) => bar.hidden), true);
    await deliver(page, clockBeats(90, 3, 0).perBeat);
    assert.equal((await readPage(page)).bpm, '150.00');
    await page.close();
  }
});

// The bar holds its place at the top of the screen while the page scrolls;
// what the keyboard moves to is scrolled clear of it, never under it.
test('the following bar never hides the value the keyboard is on', async () => {
  for (const [width, height] of [[360, 740], [740, 360]]) {
    const page = await openWithMidi({ width, height });
    await startFollowing(page);
    assert.equal((await deliver(page, clockBeats(128, 4).perBeat)).boxes.at(-1), '128.00');
    // Into the chart from its last row, then up through every row, from a
    // page scrolled to its end.
    await page.focus('#note-26');
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const hidden = [];
    for (let i = 0; i < 9; ++i) {
      await page.keyboard.press('ArrowUp');
      const seen = await page.evaluate(() => {
        const cell = document.activeElement.getBoundingClientRect();
        const bar = document.getElementById('following').getBoundingClientRect();
        // Covered: the cell and the bar share some of the screen (on a phone
        // on its side the chart stands beside the controls).
        const covered = cell.top < bar.bottom && cell.bottom > bar.top &&
          cell.left < bar.right && cell.right > bar.left;
        return { id: document.activeElement.id, covered, out: cell.top < 0 || cell.bottom > window.innerHeight };
      });
      if (seen.covered || seen.out) hidden.push(JSON.stringify(seen));
    }
    assert.deepEqual(hidden, [], `${width}x${height}`);
    await page.close();
  }
});

test('the time spent asking the browser for MIDI access is said', async () => {
  const page = await openWithMidi({ mode: 'slow' });
  await startFollowing(page);
  assert.equal(await followLine(page), 'Asking the browser for access to MIDI…');
  // A second press while asking asks nothing more.
  await page.click('#follow-button');
  assert.equal(await page.evaluate(() => window.__midi.asked), 1);
  await page.evaluate(() => window.__midi.grant());
  await page.waitForFunction(() => !document.getElementById('following').hidden);
  assert.equal(await followLine(page), 'Waiting for a MIDI clock from "Drum machine".');
  await page.close();
});

test('axe finds nothing with the control open, following, at 360 and 1280 px', async () => {
  for (const [width, height] of [[360, 740], [1280, 800]]) {
    const page = await openWithMidi({ names: ['Drum machine', 'Sequencer'], width, height });
    await startFollowing(page);
    await deliver(page, clockBeats(128, 4).perBeat);
    await page.evaluate(axeSource);
    const { violations } = await page.evaluate(() =>
      window.axe.run(document, { rules: { 'target-size': { enabled: true } } }),
    );
    assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], `${width} px`);
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
    assert.equal(sideways, false);
    await page.close();
  }
});

test('on small screens the following line is one line whose tempo is seen, the long port name whole in its title', async () => {
  const name = 'USB MIDI Interface 2x2 Port 1 (Roland UM-ONE mk2 with a long name)';
  for (const [width, height] of [[320, 568], [568, 320], [740, 360]]) {
    const page = await openWithMidi({ names: [name], width, height });
    await startFollowing(page);
    assert.equal((await deliver(page, clockBeats(128, 4).perBeat)).boxes.at(-1), '128.00');
    const bar = await page.evaluate(() => {
      const text = document.getElementById('following-text');
      const lineHeight = parseFloat(getComputedStyle(text).lineHeight);
      return {
        text: text.textContent,
        title: text.title,
        cut: text.scrollWidth > text.clientWidth,
        lines: Math.round(text.getBoundingClientRect().height / lineHeight),
        right: document.getElementById('following').getBoundingClientRect().right,
        width: innerWidth,
      };
    });
    // The tempo is seen, not cut by the ellipsis; the input's name is in the title.
    assert.equal(bar.text, 'Following 128.00', `${width}x${height}`);
    assert.ok(!bar.cut, `${width}x${height}: the bar's text is cut`);
    assert.equal(bar.title, `Following 128.00 BPM from "${name}".`);
    assert.equal(bar.lines, 1, `${width}x${height}: ${bar.lines} lines`);
    assert.ok(bar.right <= bar.width + 0.5, `${width}x${height}`);
    await page.close();
  }
});
