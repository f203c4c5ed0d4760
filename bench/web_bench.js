// The web page's benchmarks, in headless Chromium, each figure a ratio against
// a baseline measured in the same run:
//  - a key event in the tempo box to all 27 results written (the median of
//    six interleaved means of 200 key events), against a plain
//    page of the same HTML that writes 27 toFixed(2) strings into the same
//    elements on each input;
//  - a keystroke's interaction on a phone-class processor (4x CPU slowdown):
//    the p90 of the Event Timing durations of typed keys (each interaction's
//    longest entry, as INP takes it), against a page holding only an input
//    box, and against the plain page, whose chart costs the browser the same
//    to lay out and draw, the three measured in turn;
//  - the main thread's time per keystroke (a trace, no slowdown), against
//    the plain page and the bare input box;
//  - navigation to the first usable page, against the same HTML without the
//    WebAssembly (the plain page);
//  - the whole site's size, plain and gzip'd;
//  - Lighthouse (from web/package-lock.json) against the served site in the
//    same Chromium, mobile and desktop, three runs each: performance,
//    accessibility, best practices and SEO.
// usage: node bench/web_bench.js BUILD/web
import { cp, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, serveSite } from '../web/tests/browser/harness.js';

const siteDir = path.resolve(process.argv[2] ?? 'build/web');

// The plain page: the same document and stylesheet, the same 27 value
// cells, but no core: each input writes toFixed(2) of a number into them.
const kPlainScript = `
const input = document.getElementById('bpm');
const values = [...document.querySelectorAll('#results td[data-note] .value')];
input.addEventListener('input', () => {
  const bpm = Number(input.value) || 0;
  for (let i = 0; i < values.length; ++i) values[i].textContent = (60000 / bpm / (i + 1)).toFixed(2);
});
input.disabled = false;
input.focus();
document.documentElement.dataset.ready = '';
`;

// Records, in the page, the time from each keydown to the moment every
// result has been written (the observer runs once the writes are done), and
// the time from navigation start to the page being usable.
const kProbe = `
window.__keyToResults = [];
let keyAt = null;
addEventListener('keydown', () => { keyAt = performance.now(); }, true);
new MutationObserver((records, observer) => {
  if (document.documentElement.hasAttribute('data-ready')) {
    window.__readyAt = performance.now();
    observer.disconnect();
    const results = document.getElementById('results');
    new MutationObserver(() => {
      if (keyAt !== null) window.__keyToResults.push(performance.now() - keyAt);
      keyAt = null;
    }).observe(results, { subtree: true, childList: true, characterData: true });
  }
}).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
`;

// A page holding only an input box: the floor any page's keystroke stands on.
const kBarePage = `<!doctype html><html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>bare</title></head>
<body><label for="bpm">Enter BPM:</label> <input id="bpm" type="text" inputmode="decimal"></body></html>`;

// Records every Event Timing entry of a key interaction (durationThreshold
// 16 ms, the least the browser reports), per interaction its longest.
const kInteractionProbe = `
window.__interactions = new Map();
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) {
    if (!entry.interactionId) continue;
    const longest = window.__interactions.get(entry.interactionId) ?? 0;
    window.__interactions.set(entry.interactionId, Math.max(longest, entry.duration));
  }
}).observe({ type: 'event', durationThreshold: 16, buffered: true });
`;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

// The p90 of `keys` typed keystrokes' interactions on a 360 by 740 phone
// screen with the processor slowed 4x. Interactions under the threshold are
// reported by none, so they count as 16 ms (the threshold), never as zero.
async function interactionP90(browser, url, keys) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(kInteractionProbe);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => !document.getElementById('bpm').disabled);
  await page.focus('#bpm');
  await page.keyboard.type('1');
  await page.emulateCPUThrottling(4);
  await page.evaluate(() => window.__interactions.clear());
  for (let i = 0; i < keys / 2; ++i) {
    await page.keyboard.press('Digit2');
    await page.keyboard.press('Backspace');
    // A person types a few keys a second: each interaction ends (and paints)
    // before the next begins.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
  }
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  const durations = await page.evaluate(() => [...window.__interactions.values()]);
  await page.emulateCPUThrottling(1);
  await context.close();
  while (durations.length < keys) durations.push(16);
  return percentile(durations, 0.9);
}

// The renderer's main thread busy per keystroke (its tasks in a trace, in
// ms), typing as interactionP90 does, without the slowdown: the work the
// page gives the browser, free of the frame timing that Event Timing adds.
async function mainThreadPerKey(browser, url, keys) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => !document.getElementById('bpm').disabled);
  await page.focus('#bpm');
  await page.keyboard.type('1');
  // The address is written once typing pauses: that task belongs to the
  // keys as much as their own, so the trace runs until after it.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 600)));
  await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  for (let i = 0; i < keys / 2; ++i) {
    await page.keyboard.press('Digit2');
    await page.keyboard.press('Backspace');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
  }
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 600)));
  const trace = JSON.parse(new TextDecoder().decode(await page.tracing.stop()));
  await context.close();
  const events = trace.traceEvents ?? trace;
  // The renderer's main thread: the one that lays the page out.
  const layouts = new Map();
  for (const event of events) if (event.name === 'Layout') layouts.set(event.tid, (layouts.get(event.tid) ?? 0) + 1);
  const main = [...layouts.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  let busy = 0;
  for (const event of events) if (event.tid === main && event.ph === 'X' && event.name === 'RunTask') busy += event.dur;
  return busy / 1000 / keys;
}

// `rounds` rounds of `measure` over the pages (name: url), each round taking
// the pages in turn so that all meet the same load; the figures by name.
async function inTurn(rounds, pages, measure) {
  const figures = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  for (let round = 0; round < rounds; ++round) {
    for (const [name, url] of Object.entries(pages)) figures[name].push(await measure(url));
  }
  return figures;
}

const medians = (figures) => Object.fromEntries(Object.entries(figures).map(([name, values]) => [name, median(values)]));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function siteSize(dir) {
  let plain = 0;
  let gzipped = 0;
  const walk = async (folder) => {
    for (const entry of await readdir(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        await walk(file);
        continue;
      }
      const bytes = await readFile(file);
      plain += bytes.length;
      gzipped += gzipSync(bytes, { level: 9 }).length;
    }
  };
  await walk(dir);
  return { plain, gzipped };
}

async function keystrokes(browser, url, rounds) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(kProbe);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('html[data-ready]');
  await page.focus('#bpm');
  await page.keyboard.type('12');
  await page.evaluate(() => {
    window.__keyToResults = [];
  });
  for (let i = 0; i < rounds; ++i) {
    await page.keyboard.press('Digit5');
    await page.keyboard.press('Backspace');
  }
  const times = await page.evaluate(() => window.__keyToResults);
  await context.close();
  if (times.length !== 2 * rounds) throw new Error(`${url}: ${times.length} of ${2 * rounds} key events wrote the results`);
  return times.reduce((sum, time) => sum + time, 0) / times.length;
}

async function navigation(browser, url, rounds) {
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const context = await browser.createBrowserContext();  // a cold cache each time
    const page = await context.newPage();
    await page.evaluateOnNewDocument(kProbe);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('html[data-ready]');
    times.push(await page.evaluate(() => window.__readyAt));
    await context.close();
  }
  return median(times);
}

const dir = await mkdtemp(path.join(tmpdir(), 'notravo-bench-'));
await cp(siteDir, dir, { recursive: true });
const page = await readFile(path.join(dir, 'index.html'), 'utf8');
await writeFile(path.join(dir, 'plain.js'), kPlainScript);
await writeFile(path.join(dir, 'plain.html'), page.replace('src="app.js"', 'src="plain.js"'));
await writeFile(path.join(dir, 'bare.html'), kBarePage);
const site = await serveSite(dir);
const { browser, close } = await launchBrowser();
try {
  const app = `${site.origin}/index.html`;
  const plain = `${site.origin}/plain.html`;
  const phone = `${app}?unit=samples&rate=192000`;
  const bare = `${site.origin}/bare.html`;
  // Interleaved, so both pages meet the same load on the machine; the page's
  // clock counts in steps of 0.1 ms, so each figure is a mean of many.
  const key = await inTurn(6, { app, plain }, (url) => keystrokes(browser, url, 100));
  // Phone-class keystrokes: the page in samples at 192000 (its widest common
  // values), the bare input and the plain page, in turn, five rounds of 40
  // keys; then the main thread's time per key, three rounds of 60.
  const inp = await inTurn(5, { app: phone, bare, plain }, (url) => interactionP90(browser, url, 40));
  const busy = await inTurn(3, { app: phone, bare, plain }, (url) => mainThreadPerKey(browser, url, 60));
  const navApp = await navigation(browser, app, 15);
  const navPlain = await navigation(browser, plain, 15);
  const size = await siteSize(siteDir);
  const kib = (bytes) => (bytes / 1024).toFixed(1);
  console.log('The web page in headless Chromium (medians):');
  const keyMs = medians(key);
  console.log(`  key event to all 27 results written: ${(keyMs.app * 1000).toFixed(0)} us;` +
    ` plain page writing 27 toFixed(2): ${(keyMs.plain * 1000).toFixed(0)} us; ratio ${(keyMs.app / keyMs.plain).toFixed(2)}`);
  const inpMs = medians(inp);
  console.log(`  keystroke interaction at 4x CPU slowdown, p90 (median of 5 rounds of 40 keys):` +
    ` ${inpMs.app.toFixed(0)} ms; a page holding only an input box: ${inpMs.bare.toFixed(0)} ms;` +
    ` ratio ${(inpMs.app / inpMs.bare).toFixed(2)} (at most 1.25 wanted; rounds: ${inp.app.join(' ')} against ${inp.bare.join(' ')});` +
    ` the plain page's chart: ${inpMs.plain.toFixed(0)} ms, ratio ${(inpMs.app / inpMs.plain).toFixed(2)} (rounds: ${inp.plain.join(' ')})`);
  const busyMs = medians(busy);
  console.log(`  main thread per keystroke (median of 3 traces of 60 keys): ${busyMs.app.toFixed(2)} ms;` +
    ` plain page: ${busyMs.plain.toFixed(2)} ms, ratio ${(busyMs.app / busyMs.plain).toFixed(2)};` +
    ` a page holding only an input box: ${busyMs.bare.toFixed(2)} ms, ratio ${(busyMs.app / busyMs.bare).toFixed(2)}`);
  console.log(`  navigation to the first usable page: ${navApp.toFixed(1)} ms;` +
    ` the same HTML without the WebAssembly: ${navPlain.toFixed(1)} ms; ratio ${(navApp / navPlain).toFixed(2)}`);
  console.log(`  the whole site: ${kib(size.plain)} KiB (${(size.plain / (150 * 1024)).toFixed(2)} of 150 KiB),` +
    ` gzip'd ${kib(size.gzipped)} KiB (${(size.gzipped / (60 * 1024)).toFixed(2)} of 60 KiB)`);
  await lighthouseRuns(browser, `${app}?bpm=120`);
} finally {
  await close();
  await site.close();
  await rm(dir, { recursive: true, force: true });
}

// Lighthouse's scores for the page, mobile (its default: a phone's screen, a
// slow network and a 4x slower processor, simulated) and desktop, each the
// lowest and the median of three runs in a fresh context.
async function lighthouseRuns(browser, url) {
  let lighthouse;
  let desktopConfig;
  // Installed with the browser tests' packages, in web/node_modules.
  const modules = new URL('../web/node_modules/lighthouse/core/', import.meta.url);
  try {
    lighthouse = (await import(new URL('index.js', modules))).default;
    desktopConfig = (await import(new URL('config/desktop-config.js', modules))).default;
  } catch (error) {
    console.log(`  Lighthouse: not run (${error.message}); scripts/install-deps installs it`);
    return;
  }
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const scores = Object.fromEntries(categories.map((category) => [category, []]));
    let lcp = [];
    let cls = [];
    for (let run = 0; run < 3; ++run) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const result = await lighthouse(url, { logLevel: 'error', onlyCategories: categories }, config, page);
      for (const category of categories) scores[category].push(Math.round(result.lhr.categories[category].score * 100));
      lcp.push(result.lhr.audits['largest-contentful-paint'].numericValue);
      cls.push(result.lhr.audits['cumulative-layout-shift'].numericValue);
      await context.close();
    }
    const line = categories.map((category) =>
      `${category} ${median(scores[category])} (lowest ${Math.min(...scores[category])})`).join(', ');
    console.log(`  Lighthouse ${form}, median of 3: ${line};` +
      ` LCP ${(median(lcp) / 1000).toFixed(2)} s, CLS ${median(cls).toFixed(3)}`);
  }
}
