// What every browser test stands on: the built site served on 127.0.0.1 by a
// small static server, and Debian's Chromium, headless, with a fresh profile,
// driven by puppeteer-core. Tests open the page, act as a person does (keys,
// clicks, the clipboard) and read what the page shows.
import { createServer } from 'node:http';
import { after } from 'node:test';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The built site, from the test's environment (ctest sets it).
export const kSiteDir = path.resolve(process.env.NOTRAVO_WEB_DIR ?? 'build/web');
export const kChromium = process.env.NOTRAVO_CHROMIUM ?? '/usr/bin/chromium';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Serves `root` on 127.0.0.1 at a free port; a path outside it is 404.
// `requests` records every path asked for, for tests that check what loads.
export async function serveSite(root = kSiteDir) {
  const requests = [];
  const sockets = new Set();
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    requests,
    // Stops serving at once: open connections are cut, so the browser truly
    // finds nobody there.
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        for (const socket of sockets) socket.destroy();
      }),
  };
}

export const kLaunchFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Chromium with a profile of its own, removed again by close().
export async function launchBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'notravo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: [...kLaunchFlags, `--user-data-dir=${profile}`],
    defaultViewport: { width: 1280, height: 900 },
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

const kClipboard = ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write'];

// One served site and one browser for a test file; `done()` ends both.
export async function startSession() {
  const site = await serveSite();
  const { browser, close } = await launchBrowser();
  await browser.defaultBrowserContext().overridePermissions(site.origin, kClipboard);
  return {
    site,
    browser,
    // A browser context of its own: storage, caches and workers no other
    // page of the session shares. Closed with the browser.
    async newContext() {
      const context = await browser.createBrowserContext();
      await context.overridePermissions(site.origin, kClipboard);
      return context;
    },
    // Opens the page at `query` (a search string) and waits until it is
    // usable. Each page comes in a fresh context (nothing remembered from
    // another page) unless `context` is given. `touch` makes it a phone's
    // page: touch events, and taps by page.touchscreen. `beforeLoad(page)`
    // runs before the page is loaded (to give it what a browser would, e.g.
    // by page.evaluateOnNewDocument).
    async open(query = '', { width = 1280, height = 900, scheme = 'light', context = null, touch = false, beforeLoad = null } = {}) {
      const page = await (context ?? (await this.newContext())).newPage();
      if (beforeLoad) await beforeLoad(page);
      await page.setViewport({ width, height, hasTouch: touch, isMobile: touch });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      page.errors = errors;
      await page.goto(`${site.origin}/index.html${query}`, { waitUntil: 'load' });
      await page.waitForSelector('html[data-ready]');
      return page;
    },
    async done() {
      await close();
      await site.close();
    },
  };
}

// The lines every test file opened its session with: one session for the
// file's tests, started by the first use and ended after the last test.
// Returns the session's face (open, newContext, browser, site); browser and
// site are there once a page has been opened.
export function useSession() {
  let starting = null;
  let started = null;
  const session = () => {
    starting ??= startSession().then((value) => {
      started = value;
      return value;
    });
    return starting;
  };
  after(async () => {
    if (starting) await (await starting).done();
  });
  return {
    open: async (...args) => (await session()).open(...args),
    newContext: async () => (await session()).newContext(),
    get browser() {
      return started.browser;
    },
    get site() {
      return started.site;
    },
  };
}

// What the page shows, read as a person reads it, once its next frame is
// drawn: the values from the rendered chart (in note-table order, by each
// cell's place in the table). The address is read by settledAddress.
export async function readPage(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  return page.evaluate(() => ({
    bpm: document.getElementById('bpm').value,
    status: document.getElementById('status').textContent,
    notice: document.getElementById('notice').textContent,
    results: [...document.querySelectorAll('#results td[data-note]')]
      .sort((a, b) => a.dataset.note - b.dataset.note)
      .map((cell) => cell.innerText.trim()),
    stale: document.getElementById('results').classList.contains('stale'),
    caption: document.querySelector('#results caption').textContent,
    unit: [...document.querySelectorAll('input[name="unit"]')].findIndex((r) => r.checked),
    rate: document.getElementById('rate').value,
    otherRate: document.getElementById('other-rate').value,
    rateMessage: document.getElementById('rate-message').textContent,
  }));
}

// The page's address once it has followed the last change: the page writes
// it when the changes have paused for its settling time, on a timer set at
// the last change; a timer set now for longer runs after that one.
export async function settledAddress(page) {
  return page.evaluate(async () => {
    const { kAddressSettleMs } = await import(new URL('address.js', document.baseURI).href);
    await new Promise((resolve) => setTimeout(resolve, kAddressSettleMs + 50));
    return window.location.search;
  });
}

// The chart's cell of a note, by the note's name ("dotted eighth note"), the
// name a screen reader gives before the value.
export const noteCell = (name) => `#results td[data-name="${name}"]`;

export async function tempoSelection(page) {
  return page.$eval('#bpm', (input) => [input.selectionStart, input.selectionEnd]);
}

// Real key presses on whatever holds the focus. A text is typed key by key;
// names like 'Backspace' or 'Control+KeyV' press one key or a chord.
export async function press(page, chord) {
  const keys = chord.split('+');
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// Clears the tempo box with real keys (select all, Backspace).
export async function clearTempo(page) {
  await page.focus('#bpm');
  await press(page, 'Control+KeyA');
  await page.keyboard.press('Backspace');
}

// Puts `text` on the system clipboard as another program would.
export async function setClipboard(page, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
}

export async function readClipboard(page) {
  return page.evaluate(() => navigator.clipboard.readText());
}
