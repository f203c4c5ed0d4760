// The page's controls as a person uses them: the start state, the units,
// x 2 and / 2, the status texts and the values they leave standing, the
// other-rate field and its refusals, the state in the address and what the
// browser remembers, copying a value, values that do not fit a number, and
// the tempo found from a delay time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { clearTempo, noteCell, press, readClipboard, readPage, setClipboard, settledAddress, useSession } from './harness.js';

const kPrompt = ' Status: Please enter number above 0.';
const status = (unit, bpm) => ` Status: Beat lengths in ${unit} @ ${bpm} BPM`;
const kQuarter = 6;  // the quarter note's place in the note table

const kTable = process.env.NOTRAVO_TABLE ?? 'build/cli/notravo-table';
const session = useSession();

test('the page opens empty, in milliseconds, at 44100, with the tempo box focused', async () => {
  const page = await session.open();
  const shown = await readPage(page);
  assert.equal(shown.bpm, '');
  assert.equal(shown.status, ' Status:');
  assert.equal(shown.unit, 0);
  assert.equal(shown.rate, '44100');
  assert.deepEqual(shown.results, Array(27).fill(''));
  assert.equal(shown.caption, 'Type a tempo to fill the chart.');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'bpm');
  // The window's five rates and the page's own three, by value.
  const rates = await page.$$eval('#rate option', (options) => options.map((o) => o.textContent));
  assert.deepEqual(rates, ['22050', '41100', '44100', '48000', '88200', '96000', '176400', '192000', 'Other…']);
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
  assert.equal((await readPage(page)).results[kQuarter], '22050.00');
  await page.select('#rate', '48000');
  assert.equal((await readPage(page)).results[kQuarter], '24000.00');
  shown = await readPage(page);
  assert.equal(shown.caption, 'In samples at 48000 for 120.00 BPM');
  assert.equal(shown.stale, false);
  // An empty tempo asks for a number; the last values stay, dimmed, and the
  // caption says which tempo they are for.
  const colour = () => page.$eval('#note-6', (cell) => getComputedStyle(cell).color);
  const fresh = await colour();
  await clearTempo(page);
  shown = await readPage(page);
  assert.equal(shown.status, kPrompt);
  assert.equal(shown.results[kQuarter], '24000.00');
  assert.equal(shown.stale, true);
  assert.equal(shown.caption, 'Values still for 120.00 BPM in samples at 48000');
  assert.notEqual(await colour(), fresh, 'the values are dimmed');
  await page.keyboard.type('0');
  shown = await readPage(page);
  assert.equal(shown.status, kPrompt);
  assert.equal(shown.stale, true);
  // The verdict is right under the tempo box, where the eye is.
  const gap = await page.evaluate(() =>
    document.getElementById('status').getBoundingClientRect().top -
    document.getElementById('bpm').getBoundingClientRect().bottom);
  assert.ok(gap >= 0 && gap < 16, `status ${gap} px under the box`);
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
    assert.match(await settledAddress(page), new RegExp(`bpm=${tempo.replace('.', '\\.')}`));
  }
  // An empty or zero tempo stays, the prompt shows, the box gets the focus,
  // and the notice says why nothing else happened.
  for (const typed of ['', '0']) {
    await clearTempo(page);
    await page.keyboard.type(typed);
    for (const button of ['x 2', '/ 2']) {
      await page.click(`aria/${button}`);
      const shown = await readPage(page);
      assert.equal(shown.bpm, typed);
      assert.equal(shown.status, kPrompt);
      assert.equal(shown.notice, `${button} needs a tempo above 0 in the box first.`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'bpm');
    }
  }
  // A double beyond the largest number the box takes: the tempo stays, and
  // the notice says so until the next change.
  await clearTempo(page);
  await setClipboard(page, '1.7e308');
  await press(page, 'Control+KeyV');
  await page.click('aria/x 2');
  let shown = await readPage(page);
  assert.equal(shown.bpm, '1.7e308');
  assert.equal(shown.notice, 'x 2 gives no tempo from “1.7e308”: the result is beyond the largest number. The tempo stays.');
  await page.focus('#bpm');
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  shown = await readPage(page);
  assert.equal(shown.bpm, '1.7e30');
  assert.equal(shown.notice, '');
  await page.close();
});

test('another rate is read as people write one; a text that is no rate is not used, and the page says why', async () => {
  const page = await session.open('?bpm=120&unit=samples&rate=48000');
  await page.select('#rate', 'other');
  // The field opens on the rate in use.
  assert.equal((await readPage(page)).otherRate, '48000');
  const field = await page.$('aria/Other rate:');
  assert.ok(field, 'the other-rate field is named by its label');
  const enter = async (text, how = 'type') => {
    await page.click('#other-rate', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    if (how === 'type') {
      await page.keyboard.type(text);
    } else if (text !== '') {
      await setClipboard(page, text);
      await press(page, 'Control+KeyV');
    }
    return readPage(page);
  };
  let shown = await enter('44100');
  await page.keyboard.press('Enter');
  shown = await readPage(page);
  assert.equal(shown.rateMessage, '');
  assert.equal(shown.results[kQuarter], '22050.00');
  assert.equal(shown.stale, false);
  assert.match(await settledAddress(page), /rate=44100(&|$)/);
  // Kilohertz as people write them: a unit, or a number below 1,000.
  const kilohertz = [
    // text, how, the rate in hertz, the quarter note's samples at 120 BPM
    ['44.1k', 'type', '44100', '22050.00'],
    ['44,1', 'type', '44100', '22050.00'],
    ['44.1 kHz', 'paste', '44100', '22050.00'],
    ['48k', 'type', '48000', '24000.00'],
    ['96', 'type', '96000', '48000.00'],
    ['88.2KHZ', 'paste', '88200', '44100.00'],
    ['48000 Hz', 'paste', '48000', '24000.00'],
  ];
  for (const [text, how, hz, quarter] of kilohertz) {
    shown = await enter(text, how);
    await page.keyboard.press('Enter');
    shown = await readPage(page);
    assert.equal(shown.rateMessage, '', `"${text}"`);
    assert.equal(shown.results[kQuarter], quarter, `"${text}"`);
    assert.match(shown.caption, new RegExp(`^In samples at ${hz} for `), `"${text}"`);
    assert.match(await settledAddress(page), new RegExp(`rate=${hz}(&|$)`), `"${text}"`);
  }
  shown = await enter('44100');
  await page.keyboard.press('Enter');
  // A rate below 1,000 Hz, said so.
  shown = await enter('500 Hz', 'paste');
  assert.equal(shown.status, ' Status: Rate “500 Hz” is below 1,000 Hz.');
  assert.match(shown.rateMessage, /^“500 Hz” is below 1,000 Hz/);
  assert.equal(shown.stale, true);
  // Texts that do not read as a rate, typed key by key or pasted: no rate is
  // used, the values dim, the status and the field say why, and the address
  // keeps the rate last settled on.
  const refusals = [
    // text, how, the status line
    ['1e400', 'type', ' Status: Rate “1e400” is not a sample rate. Please enter a rate above 0.'],
    ['1e-320', 'type', ' Status: Rate “1e-320” is not a sample rate. Please enter a rate above 0.'],
    ['', 'paste', ' Status: An empty rate is not a sample rate. Please enter a rate above 0.'],
    ['0', 'type', ' Status: Rate “0” is not a sample rate. Please enter a rate above 0.'],
    ['-48000', 'paste', ' Status: Rate “-48000” is not a sample rate. Please enter a rate above 0.'],
    ['44 100', 'paste', ' Status: Rate “44 100” is not a sample rate. Please enter a rate above 0.'],
    ['0x10', 'paste', ' Status: Rate “0x10” is not a sample rate. Please enter a rate above 0.'],
  ];
  for (const [bad, how, words] of refusals) {
    shown = await enter(bad, how);
    assert.equal(shown.status, words, `"${bad}"`);
    assert.match(shown.rateMessage, /not a sample rate/, `"${bad}"`);
    assert.equal(shown.stale, true, `"${bad}" dims the values`);
    assert.match(shown.caption, /^Values still for 120\.00 BPM in samples at /, `"${bad}"`);
    assert.match(await settledAddress(page), /rate=44100(&|$)/);
    assert.equal(await page.$eval('#other-rate', (input) => input.getAttribute('aria-invalid')), 'true');
  }
  // In milliseconds the rate is not used: the values stand, the field says why.
  await page.click('aria/milliseconds');
  shown = await readPage(page);
  assert.equal(shown.stale, false);
  assert.equal(shown.status, ' Status: Beat lengths in ms @ 120.00 BPM');
  await page.click('aria/samples');
  // A good rate clears the refusal; a comma is a point. Typed, it is used
  // only once settled on: the values stay those of the rate in use, and the
  // field says how to use it.
  shown = await enter('88200,5');
  assert.equal(shown.otherRate, '88200.5');
  assert.equal(shown.rateMessage, 'Press Enter to use 88200.5 Hz.');
  assert.equal(shown.stale, false);
  assert.equal(shown.results[kQuarter], '22050.00');
  await page.keyboard.press('Enter');
  shown = await readPage(page);
  assert.equal(shown.rateMessage, '');
  assert.equal(shown.results[kQuarter], '44100.25');
  assert.match(await settledAddress(page), /rate=88200\.5(&|$)/);
  // A pasted 100,000-character rate is quoted to 40 characters.
  shown = await enter('4'.repeat(50000) + 'x'.repeat(50000), 'paste');
  assert.match(shown.rateMessage, /^“4{40}…” is not a sample rate/);
  assert.ok(shown.rateMessage.length < 200, shown.rateMessage.length);
  assert.ok(shown.status.length < 80, shown.status);
  // Back to a listed rate: the field goes away, the values are fresh.
  await page.select('#rate', '96000');
  shown = await readPage(page);
  assert.equal(shown.results[kQuarter], '48000.00');
  assert.equal(shown.stale, false);
  assert.equal(await page.$eval('#other-rate-box', (box) => box.hidden), true);
  await page.close();
});

// A rate typed key by key passes through others ("9", "96", "960" on the way
// to 9600), each of which reads as a rate: none is used before Enter or
// leaving the field, by the chart, the delay-time lookup or the address.
test('a rate on the way to another is never used', async () => {
  const page = await session.open('?bpm=120&unit=samples&rate=48000');
  await page.click('summary');
  await page.select('#rate', 'other');
  await page.click('#other-rate', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  for (const key of '9600') {
    await page.keyboard.type(key);
    const shown = await readPage(page);
    assert.equal(shown.results[kQuarter], '24000.00', shown.otherRate);
    assert.match(shown.caption, /^In samples at 48000 for /, shown.otherRate);
    assert.equal(shown.stale, false, shown.otherRate);
  }
  assert.match(await settledAddress(page), /rate=48000(&|$)/);
  assert.equal(await page.$eval('#reverse-value-label', (label) => label.textContent), 'Length in samples at 48000:');
  // Leaving the field settles on 9600: the values, the address and the
  // delay-time lookup (a quarter note of 66150 samples: 8.71 BPM at 9600 Hz,
  // 43.54 at 48 kHz) use it from then on.
  await page.click('#reverse-value');
  const shown = await readPage(page);
  assert.match(shown.caption, /^In samples at 9600 for /);
  assert.equal(shown.results[kQuarter], '4800.00');
  assert.match(await settledAddress(page), /rate=9600(&|$)/);
  assert.equal(await page.$eval('#reverse-value-label', (label) => label.textContent), 'Length in samples at 9600:');
  await page.keyboard.type('66150');
  await page.select('#reverse-note', '6');
  await page.keyboard.press('Enter');
  assert.equal((await readPage(page)).bpm, '8.71');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the address holds the state: a reload and a shared link show the same table', async () => {
  const page = await session.open();
  await page.keyboard.type('137.5');
  await page.click('aria/samples');
  await page.select('#rate', 'other');
  await page.click('#other-rate', { clickCount: 3 });
  await page.keyboard.type('44100.5');
  await page.keyboard.press('Enter');
  const before = await readPage(page);
  const address = await settledAddress(page);
  assert.equal(address, '?bpm=137.5&unit=samples&rate=44100.5');
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await readPage(page), before);
  const shared = await session.open(address, { context: page.browserContext() });
  assert.deepEqual(await readPage(shared), before);
  await shared.close();
  await page.close();
});

// The address waits for the typing to pause; a reload before then opens on
// what was typed all the same. A link followed to the old address is not a
// reload, and opens on what it says.
test('a reload right after typing opens on what was typed; a link to the old address opens on the link', async () => {
  const page = await session.open('?unit=ms');
  await page.keyboard.type('97');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('html[data-ready]');
  assert.equal((await readPage(page)).bpm, '97');
  assert.equal(await settledAddress(page), '?bpm=97&unit=ms&rate=44100');
  await clearTempo(page);
  await page.keyboard.type('120');
  await page.goto(`${session.site.origin}/index.html?bpm=97&unit=ms&rate=44100`, { waitUntil: 'load' });
  await page.waitForSelector('html[data-ready]');
  assert.equal((await readPage(page)).bpm, '97');
  await page.close();
});

test('the address is read as a paste into each control would be, and the notice says what was left out', async () => {
  const long = '9'.repeat(5000);
  const cases = [
    // query, tempo shown, unit, rate, the notice (null: none)
    ['?bpm=abc&unit=hz&rate=48000', '', 1, '48000', 'The address asked for tempo “abc”, which the calculator does not take; left out.'],
    ['?bpm=1e999&unit=samples', '', 2, '44100', 'The address asked for tempo “1e999”, which the calculator does not take; left out.'],
    ['?bpm=120&unit=furlongs&rate=44%20100', '120', 0, '44100',
      'The address asked for unit “furlongs” and rate “44 100”, which the calculator does not take; left out.'],
    // A key given twice keeps its first value, as a paste keeps its first line.
    ['?bpm=120&bpm=90&unit=ms', '120', 0, '44100',
      'The address asked for a second tempo “90”, which the calculator does not take; left out.'],
    // A line break ends the value, as it ends a pasted text.
    ['?bpm=12%0A0', '12', 0, '44100',
      "The address asked for the tempo's text from its line break on (“\\n0”), which the calculator does not take; left out."],
    ['?bpm=120%0D%0A&unit=hz%0Ams', '120', 1, '44100',
      "The address asked for the tempo's text from its line break on (“\\r\\n”) and the unit's text from its line break on (“\\nms”), which the calculator does not take; left out."],
    // Another site's tags on a shared link go without a word; other keys are said.
    ['?bpm=120&colour=red&utm_source=x', '120', 0, '44100',
      'The address asked for “colour” (not a setting of the calculator), which the calculator does not take; left out.'],
    ['?bpm=%20%20%2B5&rate=-1', '  +5', 0, '44100', 'The address asked for rate “-1”, which the calculator does not take; left out.'],
    ['?bpm=120%00&rate=%F0%9F%8E%B5', '', 0, '44100',
      'The address asked for rate “🎵” and tempo “120\u0000”, which the calculator does not take; left out.'],
    [`?bpm=${long}`, '', 0, '44100', `The address asked for tempo “${'9'.repeat(40)}…”, which the calculator does not take; left out.`],
    // (The test's server takes request lines up to 16 KiB.)
    [`?bpm=120&rate=${'4'.repeat(10000)}`, '120', 0, '44100',
      `The address asked for rate “${'4'.repeat(40)}…”, which the calculator does not take; left out.`],
    ['?bpm=120&unit=samples&rate=48000', '120', 2, '48000', ''],
    // A comma in a number is a point, as when pasted.
    ['?bpm=97,25&unit=samples&rate=44100,5', '97.25', 2, '44100.5', ''],
    ['?bpm=120&unit=samples&rate=44,1', '120', 2, '44100', ''],
    ['?bpm=120&unit=Hz&utm_source=news&utm_medium=email&fbclid=IwAR0x&gclid=Cj0&ref=share', '120', 1, '44100', ''],
    ['?bpm=120&unit=MS', '120', 0, '44100', ''],
    ['?bpm=120&unit=samples&rate=48k', '120', 2, '48000', ''],
  ];
  for (const [query, bpm, unit, rate, notice] of cases) {
    const page = await session.open(query);
    const shown = await readPage(page);
    const label = query.slice(0, 40);
    assert.equal(shown.bpm, bpm, label);
    assert.equal(shown.unit, unit, label);
    assert.equal(shown.rate === 'other' ? shown.otherRate : shown.rate, rate, label);
    assert.equal(shown.notice, notice, label);
    assert.deepEqual(page.errors, [], label);
    await page.close();
  }
});

test('a link with thousands of keys: a notice of a few hundred characters, and the keys gone from the address', async () => {
  // (The test's server takes request lines up to 16 KiB.)
  for (const count of [4, 1000]) {
    const keys = Array.from({ length: count }, (_, i) => `k${i}=${i}`).join('&');
    const page = await session.open(`?${keys}&bpm=120`);
    const shown = await readPage(page);
    assert.equal(shown.bpm, '120');
    assert.ok(shown.notice.length < 400, `${count} keys: ${shown.notice.length} characters`);
    assert.ok(shown.notice.startsWith('The address asked for “k0” (not a setting of the calculator), “k1” (not a setting of the calculator), “k2” (not a setting of the calculator)'), shown.notice);
    assert.ok(shown.notice.endsWith(`and ${(count - 3).toLocaleString('en')} more, which the calculator does not take; left out.`), shown.notice);
    assert.equal(await settledAddress(page), '?bpm=120&unit=ms&rate=44100');
    await page.close();
  }
  // Without a tempo to compute, the address is cleaned all the same.
  const page = await session.open('?colour=red&unit=hz');
  assert.equal(await settledAddress(page), '?unit=hz&rate=44100');
  await page.close();
});

test('a long tempo stays in the box but out of the address, and the next keystroke is as any other', async () => {
  const page = await session.open('?unit=ms');
  await page.focus('#bpm');
  // 1 MiB: 120 with a million zeros after the point.
  await setClipboard(page, `120.${'0'.repeat(1 << 20)}`);
  await press(page, 'Control+KeyV');
  let shown = await readPage(page);
  assert.equal(shown.bpm.length, (1 << 20) + 4);
  assert.equal(shown.results[kQuarter], '500.00');
  assert.equal(await settledAddress(page), '?unit=ms&rate=44100');
  await page.keyboard.press('End');
  await page.keyboard.type('1');
  assert.equal(await settledAddress(page), '?unit=ms&rate=44100');
  // Back to a short tempo: the address carries it again.
  await clearTempo(page);
  await page.keyboard.type('90');
  assert.equal(await settledAddress(page), '?bpm=90&unit=ms&rate=44100');
  await page.close();
});

test('no misleading figures: a tempo above 0 is never named 0.00, a chart of zeros says so, and the lines stay short', async () => {
  const cases = [
    // query, the status line, the caption, whether the chart is dimmed
    ['?bpm=0.0001&unit=ms', ' Status: Beat lengths in ms @ 0.0001 BPM', 'In milliseconds for 0.0001 BPM', false],
    ['?bpm=1e-300&unit=ms', ' Status: Beat lengths in ms @ 1e-300 BPM', 'In milliseconds for 1e-300 BPM', false],
    ['?bpm=1e308&unit=ms', ' Status: Beat lengths in ms @ 1e308 BPM', 'Every value rounds to 0.00 milliseconds at 1e308 BPM', true],
    [`?bpm=1${'0'.repeat(30)}&unit=ms`, ' Status: Beat lengths in ms @ 1.000e30 BPM', 'Every value rounds to 0.00 milliseconds at 1.000e30 BPM', true],
    ['?bpm=120&unit=ms', ' Status: Beat lengths in ms @ 120.00 BPM', 'In milliseconds for 120.00 BPM', false],
  ];
  for (const [query, status, caption, stale] of cases) {
    const page = await session.open(query, { width: 320, height: 568 });
    const shown = await readPage(page);
    assert.equal(shown.status, status, query);
    assert.equal(shown.caption, caption, query);
    assert.equal(shown.stale, stale, query);
    const lines = await page.evaluate(() => ['status', 'chart-caption'].map((id) => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById(id));
      return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
    }));
    assert.ok(lines.every((n) => n <= 2), `${query}: ${lines} lines`);
    await page.close();
  }
});

test('the title and description say what the chart holds; printed, the chart alone', async () => {
  const page = await session.open('?bpm=120&unit=samples&rate=48000', { scheme: 'dark' });
  assert.equal(await page.title(), '120.00 BPM in samples at 48000 · Notravo');
  assert.equal(await page.$eval('meta[name="description"]', (m) => m.content),
    'Note lengths for 120.00 BPM in samples at 48000, to two exact decimals.');
  // The title follows once the typing pauses, as the address does.
  await clearTempo(page);
  await page.waitForFunction(() => document.title === 'Notravo');
  await page.keyboard.type('97.25');
  await page.click('aria/milliseconds');
  await page.waitForFunction(() => document.title === '97.25 BPM in ms · Notravo');
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => {
    const seen = [...document.querySelectorAll('button, input, select, label, summary, .hint, .status, footer, h1')]
      .filter((e) => e.getClientRects().length > 0).map((e) => e.id || e.tagName);
    const cell = getComputedStyle(document.querySelector('#results td[data-note] .value'));
    const sheet = getComputedStyle(document.querySelector('#results'));
    return { seen, color: cell.color, background: sheet.backgroundColor, caption: document.querySelector('#results caption').getClientRects().length };
  });
  assert.deepEqual(printed.seen, []);
  assert.equal(printed.caption, 1);
  assert.equal(printed.color, 'rgb(0, 0, 0)');
  assert.equal(printed.background, 'rgb(255, 255, 255)');
  const pdf = await page.pdf({ format: 'A4' });
  // The page tree's count of pages.
  assert.deepEqual(Buffer.from(pdf).toString('latin1').match(/\/Count (\d+)/)?.slice(1), ['1'], 'one A4 page');
  await page.close();
});

test('the unit and rate of the last visit come back; the address wins over them', async () => {
  const context = await session.newContext();
  const first = await session.open('', { context });
  await first.click('aria/hertz');
  await first.select('#rate', '88200');
  await first.close();
  const again = await session.open('', { context });
  let shown = await readPage(again);
  assert.equal(shown.unit, 1);
  assert.equal(shown.rate, '88200');
  await again.close();
  // A typed other rate is remembered once committed with Enter; a
  // half-typed one never is.
  const other = await session.open('', { context });
  await other.select('#rate', 'other');
  await other.click('#other-rate', { clickCount: 3 });
  await other.keyboard.type('32000');
  await other.keyboard.press('Enter');
  await other.click('#other-rate', { clickCount: 3 });
  await other.keyboard.type('44 1');
  await other.close();
  // A link's unit is shown, not remembered: the visitor's own choice stays.
  const linked = await session.open('?unit=samples&bpm=120', { context });
  shown = await readPage(linked);
  assert.equal(shown.unit, 2);
  assert.equal(shown.rate, 'other');
  assert.equal(shown.otherRate, '32000');
  assert.equal(shown.results[kQuarter], '16000.00');
  await linked.close();
  const rateLinked = await session.open('?rate=48000', { context });
  shown = await readPage(rateLinked);
  assert.equal(shown.rate, '48000');
  assert.equal(shown.unit, 1);
  await rateLinked.close();
});

test('values that do not fit a number are refused in one short line that names the cause, never shown as inf', async () => {
  const cases = [
    // query, typed other rate (or none), the status line
    ['?unit=ms&bpm=2.2250738585072014e-308', null, ' Status: Tempo “2.2250738…” is too low.'],
    ['?unit=hz&bpm=1.7e308', null, ' Status: Tempo “1.7e308” is too high.'],
    // The tempo fits at the page's first rate: the rate is the cause.
    ['?unit=samples&bpm=120&rate=1e308', null, ' Status: Rate “1e308” is too high.'],
    ['?unit=samples&bpm=120', '1e308', ' Status: Rate “1e308” is too high.'],
    ['?unit=samples&bpm=1e-305&rate=48000', null, ' Status: Tempo “1e-305” is too low.'],
  ];
  for (const [query, otherRate, words] of cases) {
    const page = await session.open(query, { width: 360, height: 740 });
    if (otherRate) {
      await page.select('#rate', 'other');
      await page.click('#other-rate', { clickCount: 3 });
      await page.keyboard.type(otherRate);
      await page.keyboard.press('Enter');
    }
    const shown = await readPage(page);
    assert.equal(shown.status, words, query);
    // One line at 360 px: the status is as tall as one line of its text.
    const lines = await page.$eval('#status', (status) => {
      const range = document.createRange();
      range.selectNodeContents(status);
      return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
    });
    assert.equal(lines, 1, `${query}: ${lines} lines`);
    const text = await page.evaluate(() => document.body.innerText);
    assert.doesNotMatch(text, /\binf\b|\bnan\b/i, query);
    await page.close();
  }
  // A tempo that fits after one that did not: the values follow.
  const page = await session.open('?unit=ms&bpm=1.7e308');
  await clearTempo(page);
  await page.keyboard.type('120');
  const shown = await readPage(page);
  assert.equal(shown.results[kQuarter], '500.00');
  assert.equal(shown.stale, false);
  await page.close();
});

test('a click, a tap or Enter on a value copies it, confirmed beside it and in the notice', async () => {
  const page = await session.open('?bpm=120&unit=ms&rate=48000');
  await page.click(noteCell('dotted quarter note'));
  assert.equal(await readClipboard(page), '750.00');
  assert.equal((await readPage(page)).notice, 'Copied 750.00 (dotted quarter note).');
  const marked = () => page.$$eval('#results td[data-copied]', (cells) => cells.map((c) => c.dataset.name));
  assert.deepEqual(await marked(), ['dotted quarter note']);
  // The chart is one stop: arrow keys move, Enter copies.
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter');
  assert.equal(await readClipboard(page), '500.00');
  assert.equal((await readPage(page)).notice, 'Copied 500.00 (quarter note).');
  assert.deepEqual(await marked(), ['quarter note']);
  // A value for another tempo than the box's is not copied.
  await clearTempo(page);
  await page.click(noteCell('half note'));
  assert.match((await readPage(page)).notice, /^Not copied: 1000\.00 is for another tempo/);
  assert.equal(await readClipboard(page), '500.00');
  await page.close();

  const phone = await session.open('?bpm=90&unit=ms', { width: 360, height: 740, touch: true });
  const cell = await phone.$(noteCell('eighth-note triplet'));
  const box = await cell.boundingBox();
  await phone.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await readClipboard(phone), '222.22');
  assert.equal((await readPage(phone)).notice, 'Copied 222.22 (eighth-note triplet).');
  await phone.close();

  const empty = await session.open();
  await empty.click(noteCell('whole note'));
  assert.match((await readPage(empty)).notice, /Nothing to copy yet/);
  await empty.close();
});

test('a tempo from a delay time: the same arithmetic as notravo-table --from, written through the filter', async () => {
  const page = await session.open('?unit=ms&rate=48000');
  await page.click('summary');
  const find = async (value, note) => {
    await page.click('#reverse-value', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(value);
    await page.select('#reverse-note', String(note));
    await page.keyboard.press('Enter');
    return {
      ...(await readPage(page)),
      message: await page.$eval('#reverse-message', (element) => element.textContent),
    };
  };
  // In ms, against the native program.
  for (const [value, note, name] of [['375', 7, 'dotted eighth'], ['500', 6, 'quarter note'], ['123.456', 20, '64th-note triplet'], ['0.5', 0, 'whole note']]) {
    const native = execFileSync(kTable, ['--from', value, '--note', name], { encoding: 'utf8' }).trim();
    const shown = await find(value, note);
    assert.equal(shown.bpm, native, `${value} ${name}`);
    assert.equal(shown.status, ` Status: Beat lengths in ms @ ${native} BPM`);
    assert.match(shown.message, new RegExp(`: ${native.replace('.', '\\.')} BPM, now in the tempo box\\.$`));
  }
  // In hertz and samples, the value read in the unit the page shows.
  await page.click('aria/hertz');
  assert.equal(await page.$eval('#reverse-value-label', (label) => label.textContent), 'Rate in Hz:');
  assert.equal((await find('2', 6)).bpm, '120.00');
  await page.click('aria/samples');
  assert.equal(await page.$eval('#reverse-value-label', (label) => label.textContent), 'Length in samples at 48000:');
  assert.equal((await find('18000', 7)).bpm, '120.00');
  // Refusals in words; the tempo box keeps its text.
  for (const [value, words] of [['abc', 'is not a number above 0'], ['1e-307', 'is too short'], ['1e300', 'is too long'], ['', 'An empty value is not']]) {
    const shown = await find(value, 0);
    assert.equal(shown.bpm, '120.00', value);
    assert.ok(shown.message.includes(words), shown.message);
    assert.equal(await page.$eval('#reverse-value', (input) => input.getAttribute('aria-invalid')), 'true');
  }
  // No button: leaving the field commits the value as Enter does, and the
  // keystrokes on the way to it write nothing.
  await page.click('aria/milliseconds');
  await page.click('#reverse-value', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.select('#reverse-note', '6');
  await page.keyboard.type('1000');
  assert.equal((await readPage(page)).bpm, '120.00');
  await page.keyboard.press('Tab');
  assert.equal((await readPage(page)).bpm, '60.00');  // a 1000 ms quarter note
  assert.deepEqual(page.errors, []);
  await page.close();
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
