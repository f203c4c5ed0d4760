// Screenshots of the page in Debian's Chromium, light and dark: at 1280 CSS
// pixels and on a 360 by 740 phone at 120 BPM in samples at 48000 with a
// value just copied; on a 320 by 568 phone with the widest common values (60
// BPM in samples at 192000); and on a phone on its side, 740 by 360.
// Written to docs/notravo-web-<size>-<scheme>.png; run by
// scripts/web-screenshots.
import path from 'node:path';
import { noteCell, startSession } from './harness.js';

const out = path.resolve(process.argv[2] ?? 'docs');
const kShots = [
  // name, width, height, query, a phone's touch screen
  ['1280', 1280, 800, '?bpm=120&unit=samples&rate=48000', false],
  ['360', 360, 740, '?bpm=120&unit=samples&rate=48000', true],
  ['320', 320, 568, '?bpm=60&unit=samples&rate=192000', true],
  ['740x360', 740, 360, '?bpm=120&unit=samples&rate=48000', true],
];
const session = await startSession();
try {
  for (const [name, width, height, query, touch] of kShots) {
    for (const scheme of ['light', 'dark']) {
      const page = await session.open(query, { width, height, scheme, touch });
      await page.click(noteCell('dotted eighth note'));
      await page.focus('#bpm');
      await page.keyboard.press('End');
      const file = path.join(out, `notravo-web-${name}-${scheme}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    }
  }
} finally {
  await session.done();
}
