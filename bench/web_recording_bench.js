// The page's read of a recording, in headless Chromium: the whole read as a
// person starts it (the file chooser to the answer in words), against
// decodeAudioData alone on the same file in the same page, best of three
// each; the estimate is the difference (the worker's load, the copy of the
// samples to it, and the estimator).
// usage: node bench/web_recording_bench.js BUILD/web FILE...
import path from 'node:path';
import { launchBrowser, serveSite } from '../web/tests/browser/harness.js';

const [siteDir, ...files] = process.argv.slice(2);
const site = await serveSite(path.resolve(siteDir));
const { browser, close } = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 740 });
  await page.goto(`${site.origin}/index.html`, { waitUntil: 'load' });
  await page.waitForSelector('html[data-ready]');
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'bench-file';
    input.hidden = true;
    document.body.append(input);
  });
  for (const file of files) {
    await (await page.$('#bench-file')).uploadFile(file);
    const decode = await page.evaluate(async () => {
      const file = document.getElementById('bench-file').files[0];
      let best = Infinity;
      let seconds = 0;
      for (let round = 0; round < 3; ++round) {
        const start = performance.now();
        const audio = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(await file.arrayBuffer());
        best = Math.min(best, performance.now() - start);
        seconds = audio.duration;
      }
      return { best, seconds };
    });
    let whole = Infinity;
    for (let round = 0; round < 3; ++round) {
      await page.evaluate(() => {
        document.getElementById('recording-line').textContent = '';
        window.benchStart = 0;
        window.benchEnd = new Promise((resolve) => {
          const line = document.getElementById('recording-line');
          const observer = new MutationObserver(() => {
            if (line.textContent && !line.textContent.startsWith('Reading')) {
              observer.disconnect();
              resolve(performance.now());
            }
          });
          observer.observe(line, { childList: true, characterData: true, subtree: true });
          document.getElementById('recording-file').addEventListener('change', () => {
            window.benchStart = performance.now();
          }, { once: true, capture: true });
        });
      });
      await (await page.$('#recording-file')).uploadFile(file);
      const took = await page.evaluate(async () => (await window.benchEnd) - window.benchStart);
      whole = Math.min(whole, took);
    }
    const answer = await page.$eval('#recording-line', (p) => p.textContent);
    console.log(`  ${path.basename(file)} (${decode.seconds.toFixed(0)} s): decodeAudioData alone ` +
      `${(decode.best / 1000).toFixed(3)} s; the page's whole read ${(whole / 1000).toFixed(3)} s ` +
      `(${(whole / decode.best).toFixed(2)} times the decoding; estimating ${((whole - decode.best) / 1000).toFixed(3)} s, ` +
      `${(decode.seconds / ((whole - decode.best) / 1000)).toFixed(0)} x real time); ${answer}`);
  }
} finally {
  await close();
  await site.close();
}
