// The numbers a person reads in the page's chart equal the native program's,
// digit for digit: tempos typed into the box, units clicked, rates chosen
// from the list or typed into the other-rate field, against notravo-table
// (the native build of the same core) asked at test time.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { clearTempo, press, readPage, setClipboard, useSession } from './harness.js';

const kTable = process.env.NOTRAVO_TABLE ?? 'build/cli/notravo-table';
const kUnits = ['ms', 'hz', 'samples'];

function nativeTable(tempo, unit, rate) {
  const json = execFileSync(kTable, [tempo, '--unit', unit, '--rate', rate, '--format', 'json'], {
    encoding: 'utf8',
  });
  const rows = JSON.parse(json);
  return {
    status: ` Status: Beat lengths in ${unit} @ ${rows[0].bpm} BPM`,
    results: rows.map((row) => row[unit]),
  };
}

// Tempo texts as typed: plain, with exponents (d marks one too), leading
// blank and point, halves that round up, tiny and huge.
const kTempos = [
  '120', '137.5', '99.999', '1.2e2', '2.5d3', '.5', '5.', ' 60', '0.01', '33.333333',
  '72.3456789', '300', '1e-5', '1e15', '41.0625',
];
const kListRates = ['22050', '41100', '44100', '48000', '88200', '96000', '176400', '192000'];
const kOtherRates = ['32000', '44100.5', '8e3'];

const session = useSession();
let page;
before(async () => {
  page = await session.open();
});

async function chooseRate(rate) {
  if (kListRates.includes(rate)) {
    await page.select('#rate', rate);
    return;
  }
  await page.select('#rate', 'other');
  await page.click('#other-rate', { clickCount: 3 });
  await page.keyboard.type(rate);
  await page.keyboard.press('Enter');
}

// Plain numbers are typed key by key; a text whose beginning alone is no
// number (an exponent, a leading point or blank) is pasted whole, since
// typing it in order would be refused on the way, as in the window.
async function enterTempo(tempo) {
  await clearTempo(page);
  if (/^\d+(\.\d*)?$/.test(tempo)) {
    await page.keyboard.type(tempo);
    return;
  }
  await setClipboard(page, tempo);
  await press(page, 'Control+KeyV');
}

async function checkTempos(unit, rate) {
  for (const tempo of kTempos) {
    await enterTempo(tempo);
    // A pasted number's surrounding blanks are left out (as people mean it).
    assert.equal((await readPage(page)).bpm, tempo.trim());
    const shown = await readPage(page);
    const native = nativeTable(tempo, kUnits[unit], rate);
    // The page's one difference: a tempo above 0 that the window writes as
    // 0.00 is named as typed.
    const status = native.status.replace(/@ 0\.00 BPM$/, `@ ${tempo.trim()} BPM`);
    assert.equal(shown.status, status, `${tempo} ${kUnits[unit]} ${rate}`);
    assert.deepEqual(shown.results, native.results, `${tempo} ${kUnits[unit]} ${rate}`);
  }
}

test('milliseconds and hertz equal the native program', async () => {
  for (const unit of [0, 1]) {
    await page.click(`input[name="unit"][value="${unit}"]`);
    await checkTempos(unit, '41100');
  }
});

test('samples at every listed and several other rates equal the native program', async () => {
  await page.click('input[name="unit"][value="2"]');
  for (const rate of [...kListRates, ...kOtherRates]) {
    await chooseRate(rate);
    assert.equal((await readPage(page)).rateMessage, '');
    await checkTempos(2, rate);
  }
});
