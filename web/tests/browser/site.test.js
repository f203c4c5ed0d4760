// The site as shipped: every file precached for offline use, nothing loaded
// from another site, an installable manifest, and a new build's worker that
// replaces the old cache.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { kSiteDir, launchBrowser, serveSite } from './harness.js';

async function siteFiles(dir, prefix = '') {
  const files = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) files.push(...(await siteFiles(path.join(dir, entry.name), `${name}/`)));
    else files.push(name);
  }
  return files;
}

function precached(workerSource) {
  const list = workerSource.match(/const kFiles = \[([^\]]*)\]/);
  assert.ok(list, 'the worker names its files');
  return [...list[1].matchAll(/'([^']+)'/g)].map((match) => match[1]);
}

function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the worker precaches every file of the site, and only those', async () => {
  const worker = await readFile(path.join(kSiteDir, 'sw.js'), 'utf8');
  assert.doesNotMatch(worker, /@NOTRAVO_/);
  assert.match(worker, /const kCache = 'notravo-[0-9A-Za-z._-]+';/);
  const served = (await siteFiles(kSiteDir)).filter((file) => file !== 'sw.js').sort();
  assert.deepEqual(precached(worker).filter((file) => file !== './').sort(), served);
});

test('no file refers to another site', async () => {
  for (const file of await siteFiles(kSiteDir)) {
    if (!/\.(html|js|css|webmanifest)$/.test(file)) continue;
    const text = await readFile(path.join(kSiteDir, file), 'utf8');
    assert.doesNotMatch(text, /(https?:)?\/\/[a-z0-9.-]+\.[a-z]{2,}\//i, file);
  }
});

test('the manifest makes the page installable', async () => {
  const manifest = JSON.parse(await readFile(path.join(kSiteDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.start_url, './');
  assert.ok(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color);
  // An id of its own, and the colour the page itself gives the browser's
  // frame in the light scheme (the page's background).
  assert.equal(manifest.id, './');
  const page = await readFile(path.join(kSiteDir, 'index.html'), 'utf8');
  const light = page.match(/<meta name="theme-color" content="(#[0-9a-f]{6})" media="\(prefers-color-scheme: light\)">/);
  assert.ok(light, 'the page names its light theme colour');
  assert.equal(manifest.theme_color, light[1]);
  assert.equal(manifest.background_color, light[1]);
  const sizes = [];
  for (const icon of manifest.icons) {
    const [width, height] = pngSize(await readFile(path.join(kSiteDir, icon.src)));
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
    sizes.push(`${icon.sizes} ${icon.purpose}`);
  }
  assert.deepEqual(sizes.sort(), ['192x192 any', '512x512 any', '512x512 maskable']);
});

test('the page loads only from its own origin, and a new build replaces the old cache', async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'notravo-site-'));
  await cp(kSiteDir, dir, { recursive: true });
  const site = await serveSite(dir);
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(`${site.origin}/?bpm=120`, { waitUntil: 'load' });
    await page.waitForSelector('html[data-ready]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.deepEqual(requests.filter((url) => !url.startsWith(site.origin)), []);
    const worker = await readFile(path.join(dir, 'sw.js'), 'utf8');
    const cacheName = worker.match(/const kCache = '([^']+)'/)[1];
    assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheName]);

    // The next build: a new worker, whose cache alone stays once it takes over.
    await writeFile(path.join(dir, 'sw.js'), worker.replace(cacheName, `${cacheName}-next`));
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForFunction(
      async (name) => JSON.stringify(await caches.keys()) === JSON.stringify([name]),
      { polling: 100, timeout: 20000 },
      `${cacheName}-next`,
    );
  } finally {
    await close();
    await site.close();
    await rm(dir, { recursive: true, force: true });
  }
});
