// Screenshots of the page in Debian's Chromium at 1280 and 360 CSS pixels
// (a phone's 360 by 740 first screen), light and dark, at 120 BPM in samples
// at 48000 with a value just copied: docs/notravo-web-<width>-<scheme>.png.
// Run by scripts/web-screenshots.
import path from 'node:path';
import { noteCell, startSession } from './harness.js';

const out = path.resolve(process.argv[2] ?? 'docs');
const session = await startSession();
try {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    for (const scheme of ['light', 'dark']) {
      const page = await session.open('?bpm=120&unit=samples&rate=48000', { width, height, scheme });
      await page.click(noteCell('dotted eighth note'));
      await page.focus('#bpm');
      await page.keyboard.press('End');
      const file = path.join(out, `notravo-web-${width}-${scheme}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    }
  }
} finally {
  await session.done();
}
