// The page for everyone: axe-core finds no violation on phones and desktops,
// in light and dark; nothing scrolls sideways, no text is cut, every target is
// at least 24 by 24 CSS pixels; screen readers meet the names a person sees;
// and every control can be reached and used with the keyboard alone.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { readClipboard, readPage, startSession } from './harness.js';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let session;
before(async () => {
  session = await startSession();
});
after(() => session?.done());

// The numbers' widest case: a huge tempo, every result long.
const kLongQuery = '?bpm=0.0001&unit=samples&rate=192000';

for (const width of [360, 1280]) {
  for (const scheme of ['light', 'dark']) {
    test(`axe, overflow and targets at ${width} px, ${scheme}`, async () => {
      for (const query of ['', '?bpm=120&unit=samples&rate=48000', kLongQuery]) {
        const page = await session.open(query, { width, height: 800, scheme });
        await page.evaluate(axeSource);
        const { violations, passes } = await page.evaluate(() =>
          window.axe.run(document, { rules: { 'target-size': { enabled: true } } }),
        );
        const summary = violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
        assert.deepEqual(summary, [], `${query}`);
        assert.ok(passes.length > 20, 'axe ran its rules');

        const layout = await page.evaluate(() => {
          const cut = [];
          for (const element of document.querySelectorAll('label, output, button, legend, h1, p, span, option')) {
            if (element.closest('[hidden]') || element.getClientRects().length === 0) continue;
            if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'visible') {
              cut.push(element.id || element.textContent.slice(0, 20));
            }
            const box = element.getBoundingClientRect();
            if (box.right > window.innerWidth + 0.5) cut.push(`beyond the right edge: ${element.textContent.slice(0, 20)}`);
          }
          const small = [];
          for (const target of document.querySelectorAll('input, button, select, output')) {
            if (target.closest('[hidden]')) continue;
            const { width: w, height: h } = target.getBoundingClientRect();
            if (w < 24 || h < 24) small.push(`${target.id || target.name} ${w}x${h}`);
          }
          const lefts = new Set([...document.querySelectorAll('#results output')].map((o) => o.getBoundingClientRect().left));
          return {
            sideways: document.documentElement.scrollWidth > window.innerWidth,
            cut,
            small,
            columns: lefts.size,
          };
        });
        assert.equal(layout.sideways, false, `${query} scrolls sideways`);
        assert.deepEqual(layout.cut, [], `${query}`);
        assert.deepEqual(layout.small, [], `${query}`);
        assert.equal(layout.columns, width === 360 ? 1 : 3);
        await page.close();
      }
    });
  }
}

test('screen readers meet the controls by the names a person reads', async () => {
  const page = await session.open('?bpm=120');
  const named = async (selector) => (await page.$(selector)) !== null;
  for (const name of ['Enter BPM:', 'Tap', 'x 2', '/ 2', 'Sample rate:', 'milliseconds', 'hertz', 'samples',
    'whole note', 'dotted quarter note', '256th-note triplet']) {
    assert.ok(await named(`aria/${name}`), name);
  }
  const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
  const flat = [];
  const walk = (node) => {
    flat.push(node);
    (node.children ?? []).forEach(walk);
  };
  walk(snapshot);
  const quarter = flat.find((node) => node.name === 'quarter note');
  assert.ok(quarter, 'the quarter note result is in the tree');
  assert.equal((await readPage(page)).results[6], '500.00');
  assert.ok(await named('aria/Show the notes in[role="group"]'), 'the unit group has its legend for a name');
  const status = await page.$eval('#status', (element) => element.getAttribute('role'));
  assert.equal(status, 'status');
  await page.close();
});

test('every control reached and used with the keyboard alone', async () => {
  const page = await session.open();
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    if (element === document.body) return '';
    return element.id || `${element.name}:${element.value}`;
  });
  // Tab from the tempo box runs through the buttons, the 27 results, the
  // rate list, and around to the unit group.
  const order = [await focused()];
  for (let i = 0; i < 34; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  const results = Array.from({ length: 27 }, (_, i) => `note-${i}`);
  const expected = ['bpm', 'tap', 'double', 'halve', ...results, 'rate', 'unit:0', 'bpm'];
  // Past the last control the browser's own stop (the document) may come.
  assert.deepEqual(order.filter((id) => id !== ''), expected);
  await page.focus('#bpm');

  await page.keyboard.type('120');
  await page.keyboard.press('Tab');  // Tap
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');  // x 2
  assert.equal((await readPage(page)).bpm, '240.00');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');  // / 2
  assert.equal((await readPage(page)).bpm, '120.00');
  for (let i = 0; i < 7; ++i) await page.keyboard.press('Tab');  // to the quarter note
  await page.keyboard.press('Enter');
  assert.equal(await readClipboard(page), '500.00');

  // The unit group before the tempo box: arrows choose.
  await page.focus('#bpm');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'unit:0');
  await page.keyboard.press('ArrowRight');
  let shown = await readPage(page);
  assert.equal(shown.unit, 1);
  assert.equal(shown.results[6], '2.00');
  await page.keyboard.press('ArrowRight');
  assert.equal((await readPage(page)).unit, 2);

  // The rate list by arrows, then the other-rate field.
  await page.focus('#rate');
  await page.keyboard.press('ArrowDown');  // 48000
  shown = await readPage(page);
  assert.equal(shown.rate, '48000');
  assert.equal(shown.results[6], '24000.00');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  assert.equal((await readPage(page)).rate, 'other');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'other-rate');
  await page.keyboard.press('End');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('44100');
  await page.keyboard.press('Enter');
  assert.equal((await readPage(page)).results[6], '22050.00');
  await page.close();
});
