// The web page's benchmarks, in headless Chromium, each figure a ratio against
// a baseline measured in the same run:
//  - a key event in the tempo box to all 27 results written (the median of
//    six interleaved means of 200 key events), against a plain
//    page of the same HTML that writes 27 toFixed(2) strings into the same
//    elements on each input;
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
const site = await serveSite(dir);
const { browser, close } = await launchBrowser();
try {
  const app = `${site.origin}/index.html`;
  const plain = `${site.origin}/plain.html`;
  // Interleaved, so both pages meet the same load on the machine; the page's
  // clock counts in steps of 0.1 ms, so each figure is a mean of many.
  const keyApp = [];
  const keyPlain = [];
  for (let round = 0; round < 6; ++round) {
    keyApp.push(await keystrokes(browser, app, 100));
    keyPlain.push(await keystrokes(browser, plain, 100));
  }
  const navApp = await navigation(browser, app, 15);
  const navPlain = await navigation(browser, plain, 15);
  const size = await siteSize(siteDir);
  const kib = (bytes) => (bytes / 1024).toFixed(1);
  console.log('The web page in headless Chromium (medians):');
  const keyAppMs = median(keyApp);
  const keyPlainMs = median(keyPlain);
  console.log(`  key event to all 27 results written: ${(keyAppMs * 1000).toFixed(0)} us;` +
    ` plain page writing 27 toFixed(2): ${(keyPlainMs * 1000).toFixed(0)} us; ratio ${(keyAppMs / keyPlainMs).toFixed(2)}`);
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
