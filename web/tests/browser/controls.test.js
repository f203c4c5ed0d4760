// The page's controls as a person uses them: the start state, the units,
// x 2 and / 2, the status texts, the other-rate field and its refusals, the
// state in the address, and copying a result.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { clearTempo, readClipboard, readPage, startSession } from './harness.js';

const kPrompt = ' Status: Please enter number above 0.';
const status = (unit, bpm) => ` Status: Beat lengths in ${unit} @ ${bpm} BPM`;
const kQuarter = 6;  // the quarter note's place in the note table

let session;
before(async () => {
  session = await startSession();
});
after(() => session?.done());

test('the page opens empty, in milliseconds, at 41100, with the tempo box focused', async () => {
  const page = await session.open();
  const shown = await readPage(page);
  assert.equal(shown.bpm, '');
  assert.equal(shown.status, ' Status:');
  assert.equal(shown.unit, 0);
  assert.equal(shown.rate, '41100');
  assert.deepEqual(shown.results, Array(27).fill(''));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'bpm');
  const rates = await page.$$eval('#rate option', (options) => options.map((o) => o.textContent));
  assert.deepEqual(rates, ['22050', '41100', '48000', '96000', '192000', 'Other…']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('units, rates and the status texts', async () => {
  const page = await session.open();
  await page.keyboard.type('120');
  let shown = await readPage(page);
  assert.equal(shown.status, status('ms', '120.00'));
  assert.equal(shown.results[kQuarter], '500.00');
  await page.click('aria/hertz');
  shown = await readPage(page);
  assert.equal(shown.status, status('hz', '120.00'));
  assert.equal(shown.results[kQuarter], '2.00');
  await page.click('aria/samples');
  assert.equal((await readPage(page)).results[kQuarter], '20550.00');
  await page.select('#rate', '48000');
  assert.equal((await readPage(page)).results[kQuarter], '24000.00');
  // An empty tempo asks for a number and leaves the last results standing.
  await clearTempo(page);
  shown = await readPage(page);
  assert.equal(shown.status, kPrompt);
  assert.equal(shown.results[kQuarter], '24000.00');
  await page.keyboard.type('0');
  assert.equal((await readPage(page)).status, kPrompt);
  await page.keyboard.press('Backspace');
  await page.keyboard.type('5');
  await page.keyboard.press('Home');
  await page.keyboard.type('-');
  shown = await readPage(page);
  assert.equal(shown.bpm, '-5');
  assert.equal(shown.status, kPrompt);
  await page.close();
});

test('x 2 and / 2 follow the window rules, through the filter and the results', async () => {
  const page = await session.open();
  const cases = [
    // tempo typed, buttons clicked in turn, tempo shown, quarter note in ms
    ['120', ['x 2'], '240.00', '250.00'],
    ['120', ['/ 2', '/ 2'], '30.00', '2000.00'],
    ['120.25', ['/ 2'], '60.13', null],
    ['0.25', ['/ 2'], '0.13', null],
    ['0.21', ['/ 2'], '0.11', null],
    ['0.01', ['/ 2'], '0.01', null],
    ['100.555', ['x 2', '/ 2'], '100.56', null],
    ['0.008', ['/ 2'], '0.00', null],
  ];
  for (const [typed, clicks, tempo, quarter] of cases) {
    await clearTempo(page);
    await page.keyboard.type(typed);
    for (const button of clicks) await page.click(`aria/${button}`);
    const shown = await readPage(page);
    assert.equal(shown.bpm, tempo, `${typed} ${clicks.join(' ')}`);
    assert.equal(shown.status, Number(tempo) > 0 ? status('ms', tempo) : kPrompt);
    if (quarter) assert.equal(shown.results[kQuarter], quarter);
    assert.match(shown.search, new RegExp(`bpm=${tempo.replace('.', '\\.')}`));
  }
  // An empty or zero tempo stays, the prompt shows, the box gets the focus.
  for (const typed of ['', '0']) {
    await clearTempo(page);
    await page.keyboard.type(typed);
    for (const button of ['x 2', '/ 2']) {
      await page.click(`aria/${button}`);
      const shown = await readPage(page);
      assert.equal(shown.bpm, typed);
      assert.equal(shown.status, kPrompt);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'bpm');
    }
  }
  await page.close();
});

test('another rate is read with the tempo grammar; a bad one is refused and the old rate stays', async () => {
  const page = await session.open('?bpm=120&unit=samples&rate=48000');
  await page.select('#rate', 'other');
  // The field opens on the rate in use.
  assert.equal((await readPage(page)).otherRate, '48000');
  const field = await page.$('aria/Other rate:');
  assert.ok(field, 'the other-rate field is named by its label');
  const enter = async (text) => {
    await page.click('#other-rate', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    return readPage(page);
  };
  let shown = await enter('44100');
  assert.equal(shown.rateMessage, '');
  assert.equal(shown.results[kQuarter], '22050.00');
  assert.match(shown.search, /rate=44100(&|$)/);
  for (const bad of ['44 100', '44,1k', '', '0', '-48000', '1e999', 'abc', '0x10']) {
    shown = await enter(bad);
    assert.match(shown.rateMessage, /not a sample rate/, `"${bad}"`);
    assert.match(shown.rateMessage, /still use 44100\./, `"${bad}"`);
    assert.equal(shown.results[kQuarter], '22050.00', `"${bad}" must not change the results`);
    assert.match(shown.search, /rate=44100(&|$)/);
    assert.equal(await page.$eval('#other-rate', (input) => input.getAttribute('aria-invalid')), 'true');
  }
  // A good rate clears the refusal; leaving the field takes it too.
  await page.click('#other-rate', { clickCount: 3 });
  await page.keyboard.type('8.82e4');
  await page.focus('#bpm');
  shown = await readPage(page);
  assert.equal(shown.rateMessage, '');
  assert.equal(shown.results[kQuarter], '44100.00');
  // Back to a listed rate: the field goes away.
  await page.select('#rate', '96000');
  assert.equal((await readPage(page)).results[kQuarter], '48000.00');
  assert.equal(await page.$eval('#other-rate-box', (box) => box.hidden), true);
  await page.close();
});

test('the address holds the state: a reload and a shared link show the same table', async () => {
  const page = await session.open();
  await page.keyboard.type('137.5');
  await page.click('aria/samples');
  await page.select('#rate', 'other');
  await page.click('#other-rate', { clickCount: 3 });
  await page.keyboard.type('44100');
  await page.keyboard.press('Enter');
  const before = await readPage(page);
  assert.equal(before.search, '?bpm=137.5&unit=samples&rate=44100');
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await readPage(page), before);
  const shared = await session.open(before.search);
  assert.deepEqual(await readPage(shared), before);
  await shared.close();
  await page.close();
});

test('bad address values are ignored calmly', async () => {
  const cases = [
    // query, tempo shown, unit, rate, tempo left out
    ['?bpm=abc&unit=hz&rate=48000', '', 1, '48000'],
    ['?bpm=1e999&unit=samples', '', 2, '41100'],
    ['?bpm=120&unit=furlongs&rate=44%20100', '120', 0, '41100'],
    ['?bpm=120&bpm=140&unit=ms', '', 0, '41100'],
    ['?bpm=%20%20%2B5&rate=-1', '  +5', 0, '41100'],
    ['?bpm=120%00&rate=%F0%9F%8E%B5', '', 0, '41100'],
    [`?bpm=${'9'.repeat(5000)}`, '', 0, '41100'],
  ];
  for (const [query, bpm, unit, rate] of cases) {
    const page = await session.open(query);
    const shown = await readPage(page);
    assert.equal(shown.bpm, bpm, query.slice(0, 40));
    assert.equal(shown.unit, unit, query.slice(0, 40));
    assert.equal(shown.rate === 'other' ? shown.otherRate : shown.rate, rate, query.slice(0, 40));
    assert.deepEqual(page.errors, [], query.slice(0, 40));
    if (bpm === '' && (query.match(/bpm=/g) ?? []).length === 1) {
      assert.match(shown.notice, /^The address asked for .*tempo “.{1,41}”.*left out\.$/, query.slice(0, 40));
    }
    await page.close();
  }
});

test('a click or Enter on a result copies its text, and the page says so', async () => {
  const page = await session.open('?bpm=120&unit=ms&rate=48000');
  await page.click('aria/dotted quarter note');
  assert.equal(await readClipboard(page), '750.00');
  assert.equal((await readPage(page)).notice, 'Copied 750.00 (dotted quarter note).');
  await page.focus('aria/quarter note');
  await page.keyboard.press('Enter');
  assert.equal(await readClipboard(page), '500.00');
  assert.equal((await readPage(page)).notice, 'Copied 500.00 (quarter note).');
  await page.close();
  const empty = await session.open();
  await empty.click('aria/whole note');
  assert.match((await readPage(empty)).notice, /Nothing to copy yet/);
  await empty.close();
});

test('Enter and Escape in the tempo box change nothing', async () => {
  const page = await session.open('?bpm=120');
  const before = await readPage(page);
  await page.focus('#bpm');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  assert.deepEqual(await readPage(page), before);
  await page.close();
});
