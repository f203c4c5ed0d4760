// The page for everyone: axe-core finds no violation on phones and desktops,
// in light and dark, in every state the chart can be in; the whole answer is
// on a phone's first screen; nothing scrolls sideways, no text is cut, every
// target is at least 24 by 24 CSS pixels; the page is labelled before any
// script runs and nothing moves while it loads; screen readers meet the names
// a person sees; and every control can be reached and used with the keyboard
// alone, the chart as one stop of the Tab order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { clearTempo, readClipboard, readPage, useSession } from './harness.js';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const session = useSession();

// The numbers' widest case: a huge tempo, every result long.
const kLongQuery = '?bpm=0.0001&unit=samples&rate=192000';

// The states a page can be in, each reached as a person would.
const kStates = [
  ['empty', '', null],
  ['a recording read, its tempo and sections offered', '', async (page) => {
    const file = `${process.env.NOTRAVO_RECORDINGS ?? 'build/tests/recordings'}/house-120-then-150.wav`;
    await (await page.$('#recording-file')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('recording-choices').children.length > 0,
      { timeout: 60000 });
  }],
  ['120 BPM in samples', '?bpm=120&unit=samples&rate=48000', null],
  ['long values', kLongQuery, null],
  ['values for another tempo', '?bpm=120', async (page) => clearTempo(page)],
  ['other rate refused, delay time open', '?bpm=120&unit=samples', async (page) => {
    await page.select('#rate', 'other');
    await page.click('#other-rate', { clickCount: 3 });
    await page.keyboard.type('x');
    await page.click('summary');
  }],
];

for (const [width, height] of [[360, 740], [1280, 800]]) {
  for (const scheme of ['light', 'dark']) {
    test(`axe, overflow, targets and the first screen at ${width} px, ${scheme}`, async () => {
      for (const [state, query, act] of kStates) {
        const page = await session.open(query, { width, height, scheme });
        if (act) await act(page);
        await page.evaluate(axeSource);
        const { violations, passes } = await page.evaluate(() =>
          window.axe.run(document, { rules: { 'target-size': { enabled: true } } }),
        );
        const summary = violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
        assert.deepEqual(summary, [], state);
        assert.ok(passes.length > 20, 'axe ran its rules');

        const layout = await page.evaluate(() => {
          const cut = [];
          for (const element of document.querySelectorAll('label, td, th, button, legend, h1, p, span, option, caption, summary')) {
            if (element.closest('[hidden], details:not([open]) > form') || element.getClientRects().length === 0) continue;
            const style = getComputedStyle(element);
            if (element.scrollWidth > element.clientWidth + 1 && style.overflowX !== 'visible' && style.textOverflow !== 'ellipsis') {
              cut.push(element.id || element.textContent.slice(0, 20));
            }
            const box = element.getBoundingClientRect();
            if (box.right > window.innerWidth + 0.5) cut.push(`beyond the right edge: ${element.textContent.slice(0, 20)}`);
          }
          const small = [];
          for (const target of document.querySelectorAll('input, button, select, td[data-note], summary')) {
            if (target.closest('[hidden], details:not([open]) > form') || target.getClientRects().length === 0) continue;
            const { width: w, height: h } = target.getBoundingClientRect();
            if (w < 24 || h < 24) small.push(`${target.id || target.name} ${w}x${h}`);
          }
          // The answer on the first screen: the tempo box, the verdict, the
          // unit choice and every value.
          const offScreen = [];
          for (const element of document.querySelectorAll('#bpm, #status, .units, #rate, #results td[data-note]')) {
            if (element.getBoundingClientRect().bottom > window.innerHeight) offScreen.push(element.id || element.className);
          }
          const columns = new Set([...document.querySelectorAll('#results td[data-note]')].map((cell) => cell.cellIndex));
          return {
            sideways: document.documentElement.scrollWidth > window.innerWidth,
            cut,
            small,
            offScreen,
            columns: columns.size,
          };
        });
        assert.equal(layout.sideways, false, `${state} scrolls sideways`);
        assert.deepEqual(layout.cut, [], state);
        assert.deepEqual(layout.small, [], state);
        if (!state.includes('open')) assert.deepEqual(layout.offScreen, [], `${state}: off the first screen`);
        assert.equal(layout.columns, 3);
        await page.close();
      }
    });
  }
}

test('the page is labelled before any script runs: texts, lists and the chart are in its HTML', async () => {
  const context = await session.newContext();
  const page = await context.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(`${session.site.origin}/index.html`, { waitUntil: 'load' });
  for (const name of ['Enter BPM:', 'Tap', 'x 2', '/ 2', 'Sample rate:', 'milliseconds', 'hertz', 'samples',
    'whole note', 'dotted eighth note', '256th-note triplet', 'dotted 512th note']) {
    assert.ok(await page.$(`aria/${name}`), name);
  }
  const chart = await page.evaluate(() => ({
    columns: [...document.querySelectorAll('#results thead th')].map((th) => th.textContent),
    rows: [...document.querySelectorAll('#results tbody th')].map((th) => th.textContent),
    cells: [...document.querySelectorAll('#results tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.dataset.name ?? '')),
    status: document.getElementById('status').textContent,
    rates: document.querySelectorAll('#rate option').length,
  }));
  assert.deepEqual(chart.columns, ['straight', 'dotted', 'triplet']);
  assert.deepEqual(chart.rows, ['whole', 'half', 'quarter', '8th', '16th', '32nd', '64th', '128th', '256th', '512th']);
  // A cell the window has no value for stays empty.
  assert.deepEqual(chart.cells[0], ['whole note', '', 'whole-note triplet']);
  assert.deepEqual(chart.cells[3], ['eighth note', 'dotted eighth note', 'eighth-note triplet']);
  assert.deepEqual(chart.cells[9], ['', 'dotted 512th note', '']);
  assert.equal(chart.cells.flat().filter(Boolean).length, 27);
  assert.equal(chart.status, ' Status:');
  assert.equal(chart.rates, 9);
  await context.close();
});

test('nothing moves while the page loads at 360 px with a 4x slower processor', async () => {
  for (const query of ['', '?bpm=120&unit=samples&rate=48000']) {
    const context = await session.newContext();
    const page = await context.newPage();
    await page.setViewport({ width: 360, height: 740 });
    await page.emulateCPUThrottling(4);
    await page.evaluateOnNewDocument(() => {
      window.__shift = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.__shift += entry.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    await page.goto(`${session.site.origin}/index.html${query}`, { waitUntil: 'load' });
    await page.waitForSelector('html[data-ready]');
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    const shift = await page.evaluate(() => window.__shift);
    assert.ok(shift < 0.01, `${query}: cumulative layout shift ${shift}`);
    await context.close();
  }
});

test('screen readers meet the controls by the names a person reads', async () => {
  const page = await session.open('?bpm=120');
  const named = async (selector) => (await page.$(selector)) !== null;
  for (const name of ['Enter BPM:', 'Tap', 'x 2', '/ 2', 'Sample rate:', 'milliseconds', 'hertz', 'samples',
    'whole note 2000.00', 'dotted quarter note 750.00', '256th-note triplet 5.21']) {
    assert.ok(await named(`aria/${name}`), name);
  }
  const snapshot = await page.accessibility.snapshot({ interestingOnly: false });
  const flat = [];
  const walk = (node) => {
    flat.push(node);
    (node.children ?? []).forEach(walk);
  };
  walk(snapshot);
  // Each value is named by its note, then the value a person sees, and said
  // once: no description repeats the note's name.
  const quarter = flat.find((node) => node.name === 'quarter note 500.00');
  assert.ok(quarter, 'the quarter note value is in the tree');
  assert.equal(quarter.role, 'gridcell');
  const cells = flat.filter((node) => node.role === 'gridcell' && /^\S.* \d+\.\d\d$/.test(node.name ?? ''));
  assert.equal(cells.length, 27);
  for (const cell of cells) assert.ok(!cell.description, `${cell.name}: described again as "${cell.description}"`);
  assert.ok(flat.some((node) => node.role === 'grid'), 'the chart is a grid');
  assert.ok(flat.some((node) => node.role === 'columnheader' && node.name === 'dotted'));
  assert.ok(flat.some((node) => node.role === 'rowheader' && node.name === '8th'));
  assert.equal((await readPage(page)).results[6], '500.00');
  assert.ok(await named('aria/Show the notes in[role="group"]'), 'the unit group has its legend for a name');
  assert.equal(await page.$eval('#bpm', (input) => input.inputMode), 'decimal');
  const status = await page.$eval('#status', (element) => element.getAttribute('role'));
  assert.equal(status, 'status');
  await page.close();
});

test('every control reached and used with the keyboard alone; the chart is one stop', async () => {
  const page = await session.open();
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    if (element === document.body) return '';
    if (element.tagName === 'SUMMARY') return 'summary';
    return element.id || `${element.name}:${element.value}`;
  });
  const tabs = async (count) => {
    const order = [await focused()];
    for (let i = 0; i < count; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    // Past the last control the browser's own stop (the document) may come.
    return order.filter((id) => id !== '');
  };
  assert.deepEqual(await tabs(11), ['bpm', 'tap', 'double', 'halve', 'unit:0', 'rate', 'note-0', 'summary', 'summary',
    'summary', 'bpm']);

  // With everything open: the delay time, the recording and the MIDI clock
  // open one at a time (opening one closes the others), so at most 13 stops.
  await page.select('#rate', 'other');
  await page.click('#follow summary');
  await page.click('#reverse summary');
  assert.equal(await page.$eval('#follow', (details) => details.open), false);
  await page.focus('#bpm');
  const all = await tabs(16);
  const stops = all.slice(0, all.indexOf('bpm', 1));
  assert.deepEqual(stops, ['bpm', 'tap', 'double', 'halve', 'unit:0', 'rate', 'other-rate', 'note-0', 'summary',
    'reverse-value', 'reverse-note', 'summary', 'summary']);
  await page.click('#follow summary');
  assert.equal(await page.$eval('#reverse', (details) => details.open), false);
  await page.focus('#bpm');
  const following = await tabs(16);
  assert.deepEqual(following.slice(0, following.indexOf('bpm', 1)), ['bpm', 'tap', 'double', 'halve', 'unit:0',
    'rate', 'other-rate', 'note-0', 'summary', 'summary', 'summary', 'follow-button']);
  await page.click('#recording summary');
  await page.focus('#bpm');
  const recording = await tabs(16);
  assert.deepEqual(recording.slice(0, recording.indexOf('bpm', 1)), ['bpm', 'tap', 'double', 'halve', 'unit:0',
    'rate', 'other-rate', 'note-0', 'summary', 'summary', 'recording-file', 'summary']);
  await page.click('#recording summary');
  await page.click('#follow summary');
  await page.select('#rate', '41100');

  await page.focus('#bpm');
  await page.keyboard.type('120');
  await page.keyboard.press('Tab');  // Tap
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');  // x 2
  assert.equal((await readPage(page)).bpm, '240.00');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');  // / 2
  assert.equal((await readPage(page)).bpm, '120.00');

  // The unit group: arrows choose.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'unit:0');
  await page.keyboard.press('ArrowRight');
  let shown = await readPage(page);
  assert.equal(shown.unit, 1);
  assert.equal(shown.results[6], '2.00');
  await page.keyboard.press('ArrowLeft');

  // The chart: arrows move between values, skipping the empty cells; Home
  // and End go along the row, Ctrl+Home and Ctrl+End to the chart's ends.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'note-0');  // whole
  const moves = [
    ['ArrowRight', 'note-2'],  // whole-note triplet: the dotted whole is empty
    ['ArrowDown', 'note-5'],   // half-note triplet
    ['ArrowLeft', 'note-1'],   // dotted half
    ['Home', 'note-3'],        // half
    ['End', 'note-5'],
    ['Control+End', 'note-25'],  // dotted 512th, the last value
    ['ArrowRight', 'note-25'],   // nothing beyond
    ['ArrowUp', 'note-22'],      // dotted 256th
    ['Control+Home', 'note-0'],
    ['ArrowDown', 'note-3'],
    ['ArrowDown', 'note-6'],     // quarter
  ];
  for (const [key, cell] of moves) {
    const keys = key.split('+');
    for (const k of keys.slice(0, -1)) await page.keyboard.down(k);
    await page.keyboard.press(keys.at(-1));
    for (const k of keys.slice(0, -1)) await page.keyboard.up(k);
    assert.equal(await focused(), cell, key);
  }
  await page.keyboard.press('Enter');
  assert.equal(await readClipboard(page), '500.00');
  // The chart's stop stays on the value last visited.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'summary');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'note-6');

  // The rate list by arrows, then the other-rate field.
  await page.focus('#rate');
  await page.keyboard.press('ArrowDown');  // 44100
  shown = await readPage(page);
  assert.equal(shown.rate, '44100');
  await page.click('aria/samples');
  assert.equal((await readPage(page)).results[6], '22050.00');
  await page.focus('#rate');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('ArrowDown');
  assert.equal((await readPage(page)).rate, 'other');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'other-rate');
  await page.keyboard.press('End');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('32000');
  await page.keyboard.press('Enter');
  assert.equal((await readPage(page)).results[6], '16000.00');
  await page.close();
});
