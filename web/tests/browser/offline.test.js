// After one visit the calculator works with nobody serving it: load, wait
// for the service worker, stop the server, reload, compute.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { kSiteDir, launchBrowser, readPage, serveSite, startSession } from './harness.js';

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

test('a new version of the site: the open page says so in one line and loads it on a tap', async () => {
  // The site from a copy of its own, so that a new build can be put in its place.
  const root = await mkdtemp(path.join(tmpdir(), 'notravo-site-'));
  await cp(kSiteDir, root, { recursive: true });
  const site = await serveSite(root);
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(`${site.origin}/index.html?bpm=120`, { waitUntil: 'load' });
    await page.waitForSelector('html[data-ready]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.equal(await page.$eval('#update', (p) => p.hidden), true, 'nothing new on the first visit');
    // A new build: its own cache name and a page that says which it is.
    const worker = path.join(root, 'sw.js');
    await writeFile(worker, (await readFile(worker, 'utf8')).replace(/const kCache = 'notravo-[^']*'/, "const kCache = 'notravo-newbuild'"));
    const index = path.join(root, 'index.html');
    await writeFile(index, (await readFile(index, 'utf8')).replace('<main>', '<main data-build="new">'));
    // The next load asks for it; the page open meanwhile says it is ready.
    const later = await browser.newPage();
    await later.goto(`${site.origin}/index.html?bpm=90`, { waitUntil: 'load' });
    // The page open is behind the later one, where animation frames stop: polled by time.
    await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 20000, polling: 100 });
    await page.bringToFront();
    assert.equal(await page.$eval('#update', (p) => p.textContent.trim()), 'A new version of Notravo is ready. Load it');
    await page.click('#update-load');
    await page.waitForSelector('main[data-build="new"]', { timeout: 20000 });
    await page.waitForSelector('html[data-ready]');
    assert.equal(await page.$eval('#bpm', (b) => b.value), '120');
  } finally {
    await close();
    await site.close();
  }
});
