// After one visit the calculator works with nobody serving it: load, wait
// for the service worker, stop the server, reload, compute.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readPage, startSession } from './harness.js';

test('a reload with the server gone shows the working calculator', async () => {
  const session = await startSession();
  try {
    const page = await session.open('?bpm=120&unit=samples&rate=48000');
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker controls the page once it has claimed it.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const online = await readPage(page);
    await session.site.close();

    await page.reload({ waitUntil: 'load' });
    await page.waitForSelector('html[data-ready]');
    assert.deepEqual(await readPage(page), online);
    await page.focus('#bpm');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    const shown = await readPage(page);
    assert.equal(shown.bpm, '1');
    assert.equal(shown.status, ' Status: Beat lengths in samples @ 1.00 BPM');
    assert.equal(shown.results[6], '2880000.00');

    // Another address of the same page is the same page offline too.
    const other = await page.browserContext().newPage();
    await other.goto(`${session.site.origin}/?bpm=90`, { waitUntil: 'load' });
    await other.waitForSelector('html[data-ready]');
    assert.equal((await readPage(other)).results[6], '666.67');
    assert.deepEqual(page.errors, []);
  } finally {
    await session.done();
  }
});
