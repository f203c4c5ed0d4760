// Tap tempo in the page: timed taps as input events stamped with exact times
// by the driver (the page reads each event's own time stamp), and the wiring
// with real clicks and keys: the Tap button, the T key outside text fields,
// the tempo written like typing, the status line counting the taps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readPage, settledAddress, useSession } from './harness.js';

const session = useSession();

// Real clicks and keys, each stamped with its time (ms after a common start)
// so that how fast a busy machine delivers them cannot move the estimate.
async function stampedInput(page) {
  const client = await page.createCDPSession();
  const start = Date.now() / 1000 + 1;
  const timestamp = (at) => start + at / 1000;
  return {
    async click(selector, at) {
      const box = await (await page.$(selector)).boundingBox();
      const point = { x: box.x + box.width / 2, y: box.y + box.height / 2, button: 'left', clickCount: 1 };
      await client.send('Input.dispatchMouseEvent', { type: 'mousePressed', timestamp: timestamp(at), ...point });
      await client.send('Input.dispatchMouseEvent', { type: 'mouseReleased', timestamp: timestamp(at + 60), ...point });
    },
    async press({ key, code, keyCode, text }, at) {
      const base = { key, code, windowsVirtualKeyCode: keyCode };
      await client.send('Input.dispatchKeyEvent', { type: 'keyDown', text, timestamp: timestamp(at), ...base });
      await client.send('Input.dispatchKeyEvent', { type: 'keyUp', timestamp: timestamp(at), ...base });
    },
    detach: () => client.detach(),
  };
}

const keyT = { key: 't', code: 'KeyT', keyCode: 84, text: 't' };
const keyEnter = { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' };

// Presses T at each of `times` (ms after a common start), each key event
// stamped with its exact time. Returns what the page shows after each tap.
async function tapAt(page, times) {
  const input = await stampedInput(page);
  const seen = [];
  for (const time of times) {
    await input.press(keyT, time);
    seen.push(await readPage(page));
  }
  await input.detach();
  return seen;
}

const beats = (bpm, count, from = 0) => Array.from({ length: count }, (_, i) => from + (i * 60000) / bpm);

// The browser coarsens event time stamps to 0.1 ms, so a tempo fitted from
// taps stamped at exact times may land one hundredth off.
const near = (shown, tempo) => Math.abs(Number(shown) - Number(tempo)) <= 0.011;

test('timed taps: the estimate, its count and a new run after a pause', async (t) => {
  const cases = [
    // name, tap times, tempo shown, status ending
    ['perfect taps at 120', beats(120, 8), '120.00', 'from 8 taps'],
    ['perfect taps at 137.5', beats(137.5, 6), '137.50', 'from 6 taps'],
    ['perfect taps at 40, no reset between 1.5 s beats', beats(40, 5), '40.00', 'from 5 taps'],
    ['a 3 s pause after 90 starts a new run at 140', [...beats(90, 6), ...beats(140, 5, 5 * 666.667 + 3000)], '140.00', 'from 5 taps'],
    ['a doubled tap 15 ms after a beat moves nothing', [0, 500, 1000, 1015, 1500, 2000], '120.00', 'from 5 taps'],
  ];
  for (const [name, times, tempo, ending] of cases) {
    await t.test(name, async () => {
      const page = await session.open('?unit=ms');
      await page.focus('aria/Tap');
      const seen = await tapAt(page, times);
      const last = seen.at(-1);
      assert.ok(near(last.bpm, tempo), `${last.bpm} for ${tempo}`);
      assert.match(last.bpm, /^\d+\.\d\d$/);
      assert.equal(last.status, ` Status: Beat lengths in ms @ ${last.bpm} BPM ${ending}`);
      const address = await settledAddress(page);
      assert.ok(address.includes(`bpm=${last.bpm}`), address);
      assert.ok(Math.abs(Number(last.results[6]) - 60000 / Number(tempo)) < 0.05, last.results[6]);
      await page.close();
    });
  }
});

test('one tap shows nothing yet; two give a first estimate', async () => {
  const page = await session.open();
  await page.focus('aria/Tap');
  // 1.5 s apart: 40 BPM, which a 0.1 ms coarser clock cannot move.
  const [first, second] = await tapAt(page, [0, 1500]);
  assert.equal(first.bpm, '');
  assert.equal(first.status, ' Status: Tap again for a tempo (1 tap so far).');
  assert.deepEqual(first.results, Array(27).fill(''));
  assert.equal(second.bpm, '40.00');
  assert.equal(second.status, ' Status: Beat lengths in ms @ 40.00 BPM from 2 taps');
  await page.close();
});

test('real clicks on Tap and real T keys drive the results; T in a text field is typed', async () => {
  const page = await session.open('?bpm=90&unit=hz');
  const input = await stampedInput(page);
  // Taps 1.5 s apart: 40 BPM, which a clock coarser by a tenth of a
  // millisecond cannot move.
  await input.click('#tap', 0);
  assert.equal((await readPage(page)).bpm, '90');
  assert.match((await readPage(page)).status, /1 tap so far/);
  await input.click('#tap', 1500);
  let shown = await readPage(page);
  assert.equal(shown.bpm, '40.00');
  assert.equal(shown.status, ' Status: Beat lengths in hz @ 40.00 BPM from 2 taps');
  assert.equal(shown.results[6], '0.67');
  // The focus is on the button now: T taps.
  await input.press(keyT, 3000);
  assert.match((await readPage(page)).status, /from 3 taps$/);
  // Enter on the focused button taps too.
  await input.press(keyEnter, 4500);
  assert.match((await readPage(page)).status, /from 4 taps$/);
  // In the tempo box T is a letter, refused by the filter: no tap.
  await page.focus('#bpm');
  const before = await readPage(page);
  await input.press(keyT, 5250);
  shown = await readPage(page);
  assert.equal(shown.bpm, before.bpm);
  assert.deepEqual(shown.results, before.results);
  assert.doesNotMatch(shown.status, /taps/);
  // On a unit button T taps.
  await page.focus('input[name="unit"][value="1"]');
  await input.press(keyT, 6000);
  shown = await readPage(page);
  assert.equal(shown.status, ' Status: Beat lengths in hz @ 40.00 BPM from 5 taps');
  await input.detach();
  await page.close();
});

// Key events of one held key on the focused control: the first press and
// `repeats` auto-repeats 33 ms apart, as a keyboard sends them.
async function holdKey(page, { key, code, keyCode, text }, repeats) {
  const client = await page.createCDPSession();
  const start = Date.now() / 1000 + 1;
  const base = { key, code, windowsVirtualKeyCode: keyCode, ...(text ? { text } : {}) };
  for (let i = 0; i <= repeats; ++i) {
    await client.send('Input.dispatchKeyEvent', { type: 'keyDown', autoRepeat: i > 0, timestamp: start + i * 0.033, ...base });
  }
  await client.send('Input.dispatchKeyEvent', { type: 'keyUp', timestamp: start + (repeats + 1) * 0.033, ...base });
  await client.detach();
}

test('a held Enter, Space or T on Tap is one tap: key auto-repeat is ignored', async () => {
  const keys = [
    { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
    { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
    { key: 't', code: 'KeyT', keyCode: 84, text: 't' },
  ];
  for (const held of keys) {
    const page = await session.open('?unit=ms');
    await page.focus('aria/Tap');
    await holdKey(page, held, 31);
    const shown = await readPage(page);
    assert.equal(shown.bpm, '', held.code);
    assert.equal(shown.status, ' Status: Tap again for a tempo (1 tap so far).', held.code);
    await page.close();
  }
});

test('each tap gives the button a short pulse', async () => {
  const page = await session.open();
  // The pulse lasts 160 ms; slowed a hundredfold, a busy machine cannot let
  // it end before it is looked at.
  const client = await page.createCDPSession();
  await client.send('Animation.enable');
  await client.send('Animation.setPlaybackRate', { playbackRate: 0.01 });
  await page.focus('aria/Tap');
  await page.keyboard.press('Enter');
  const running = await page.$eval('#tap', (button) => button.getAnimations().length);
  await client.detach();
  assert.equal(running, 1);
  await page.close();
});

test('the tap count belongs to the tempo the taps wrote: any other change writes the whole status anew', async () => {
  const page = await session.open('?unit=ms');
  await page.focus('aria/Tap');
  await tapAt(page, beats(120, 4));
  const tapped = await readPage(page);
  assert.match(tapped.status, /from 4 taps$/);
  assert.ok(near(tapped.bpm, '120.00'), tapped.bpm);  // 120.00, or a hundredth off (see near)
  await page.click('aria/hertz');
  assert.equal((await readPage(page)).status, ` Status: Beat lengths in hz @ ${tapped.bpm} BPM`);
  await page.click('aria/x 2');
  // Doubling a two-decimal text is exact, so toFixed writes it as the core does.
  const doubled = (Number(tapped.bpm) * 2).toFixed(2);
  assert.equal((await readPage(page)).status, ` Status: Beat lengths in hz @ ${doubled} BPM`);
  await page.close();
});
