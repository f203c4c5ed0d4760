// The tempo box in the page, driven by real key events, real clipboard pastes
// and real drops: the window's table of accepted and refused edits, with the
// text and the selection a person then sees.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { clearTempo, press, readPage, setClipboard, tempoSelection, useSession } from './harness.js';
import { readTempoBoxStories } from '../../../tests/stories/tempo_box_stories.mjs';

const session = useSession();
let page;
before(async () => {
  page = await session.open();
});

// Steps of a story, each done with real input on the focused tempo box.
const type = (text) => async () => page.keyboard.type(text);
const key = (chord) => async () => press(page, chord);
const caret = (position) => async () => {
  await page.keyboard.press('Home');
  for (let i = 0; i < position; ++i) await page.keyboard.press('ArrowRight');
};
const select = (start, end) => async () => {
  await caret(start)();
  await page.keyboard.down('Shift');
  for (let i = start; i < end; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Shift');
};
const paste = (text) => async () => {
  await setClipboard(page, text);
  await press(page, 'Control+KeyV');
};

// Drops `text` from another program at the box's middle, through the
// browser's drag-and-drop input.
const drop = (text) => async () => {
  const box = await page.$('#bpm');
  const { x, y, width, height } = await box.boundingBox();
  const client = await page.createCDPSession();
  const data = { items: [{ mimeType: 'text/plain', data: text }], dragOperationsMask: 1 };
  const at = { x: x + width / 2, y: y + height / 2, data };
  await client.send('Input.dispatchDragEvent', { type: 'dragEnter', ...at });
  await client.send('Input.dispatchDragEvent', { type: 'dragOver', ...at });
  await client.send('Input.dispatchDragEvent', { type: 'drop', ...at });
  await client.detach();
};

// The keystroke stories shared with the C++ suites and the module's test
// (tests/stories/tempo_box_stories.txt), all but those of an edit box in
// memory: each step done with real input.
const stories = readTempoBoxStories().filter((story) => story.only !== 'memory');

function storyStep({ act, text, first, second }) {
  switch (act) {
    case 'type': return type(text);
    case 'paste': return paste(text);
    case 'paste again': return key('Shift+Insert');
    case 'drop': return drop(text);
    case 'caret': return caret(first);
    case 'select': return select(first, second);
    case 'backspace': return key('Backspace');
    case 'delete': return key('Delete');
    case 'cut': return key('Control+KeyX');
    case 'undo': return key('Control+KeyZ');
    default: return async () => assert.fail(`${act} is a step only an edit box in memory can do`);
  }
}

// Pasted whole texts: what the box shows after pasting each into "7".
const pastes = [
  ['1e+2', '1e+2'],
  ['1e-2', '1e-2'],
  ['5.e3', '5.e3'],
  ['-.5', '-.5'],
  ['+5', '+5'],
  ['1e308', '1e308'],
  ['1e-307', '1e-307'],
  ['0e999', '0e999'],
  ['0e-999', '0e-999'],
  ['-0', '-0'],
  ['1e309', '7'],
  ['1e-308', '7'],
  ['1e+', '7'],
  ['1e-', '7'],
  ['0x10', '7'],
  ['inf', '7'],
  ['nan', '7'],
  // A decimal comma is a point; a second separator, comma or point, is a
  // second point and refused.
  ['1,5', '1.5'],
  ['97,25', '97.25'],
  ['1,5,0', '7'],
  ['1.2,3', '7'],
  ['1,000.5', '7'],
  ['1.2.3', '7'],
  ['1+2', '7'],
  ['44 100', '7'],
  // As people mean them: other scripts' digits, a unit, marks and blanks
  // around the number.
  ['１２０', '120'],
  ['١٢٠', '120'],
  ['۱۲۰٫۵', '120.5'],
  ['120 bpm', '120'],
  ['120BPM', '120'],
  ['\u200f120', '120'],
  ['\u202a97,25\u202c', '97.25'],
  ['🎵 120 🎵', '120'],
  ['  97,25  ', '97.25'],
  ['BPM', '7'],
  [`1${'0'.repeat(40000)}`, '7'],
  [`0.${'1'.repeat(40000)}`, `0.${'1'.repeat(40000)}`],
];

test('the window table of keystrokes, pastes and drops, as real input', async (t) => {
  assert.ok(stories.length > 0, 'no stories read');
  for (const story of stories) {
    await t.test(story.name, async () => {
      await clearTempo(page);
      for (const step of story.steps) await storyStep(step)();
      assert.equal((await readPage(page)).bpm, story.shown);
      if (story.selection) assert.deepEqual(await tempoSelection(page), story.selection);
    });
  }
});

test('whole pastes are judged whole', async () => {
  for (const [clip, shown] of pastes) {
    await clearTempo(page);
    await page.keyboard.type('7');
    await press(page, 'Control+KeyA');
    await paste(clip)();
    const seen = (await readPage(page)).bpm;
    assert.ok(seen === shown, `pasting ${clip.slice(0, 20)} (${clip.length} characters) shows ${seen.slice(0, 20)}`);
  }
});

test('a paste that holds no tempo is said once, calmly, and the tempo stays', async () => {
  await clearTempo(page);
  await page.keyboard.type('97.25');
  await press(page, 'Control+KeyA');
  await paste('tempo?')();
  let shown = await readPage(page);
  assert.equal(shown.bpm, '97.25');
  assert.equal(shown.notice, 'Pasted “tempo?” is not a tempo: paste a number, such as 120 or 97.25. The tempo stays.');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  shown = await readPage(page);
  assert.equal(shown.bpm, '97.255');
  assert.equal(shown.notice, '');
});

test('a typed decimal comma is a point, a second separator is refused, and undo takes either back', async () => {
  const cases = [
    // typed, shown, caret after
    ['97,25', '97.25', 5],
    ['97,2,', '97.2', 4],
    ['97.2,', '97.2', 4],
    ['0,5', '0.5', 3],
  ];
  for (const [typed, shown, caretAt] of cases) {
    await clearTempo(page);
    await page.keyboard.type(typed);
    const seen = await readPage(page);
    assert.equal(seen.bpm, shown, typed);
    assert.deepEqual(await tempoSelection(page), [caretAt, caretAt], typed);
  }
  // The results are those of the point.
  await clearTempo(page);
  await page.keyboard.type('97,25');
  const seen = await readPage(page);
  assert.equal(seen.status, ' Status: Beat lengths in ms @ 97.25 BPM');
  assert.equal(seen.results[6], '616.97');
  // Undo takes back the comma typed as a point, as it takes back any key.
  await press(page, 'Control+KeyZ');
  assert.notEqual((await readPage(page)).bpm, '97.25');
  // A dropped "120,5" goes in as 120.5.
  await clearTempo(page);
  await drop('120,5')();
  assert.equal((await readPage(page)).bpm, '120.5');
});

test('the results follow the restored text after a refusal', async () => {
  await clearTempo(page);
  await page.keyboard.type('12');
  await page.keyboard.type('x');
  const shown = await readPage(page);
  assert.equal(shown.bpm, '12');
  assert.equal(shown.status, ' Status: Beat lengths in ms @ 12.00 BPM');
  assert.equal(shown.results[6], '5000.00');
});

test('undo and redo never leave an incomplete number', async () => {
  await clearTempo(page);
  await page.keyboard.type('15');
  await caret(1)();
  await page.keyboard.type('e');
  for (const chord of ['Control+KeyZ', 'Control+KeyZ', 'Control+Shift+KeyZ', 'Control+KeyY', 'Control+KeyZ']) {
    await press(page, chord);
    const text = (await readPage(page)).bpm;
    assert.match(text, /^(|1|15|1e5)$/, `after ${chord}`);
  }
});

// A text with a line break, pasted or dropped from another program: the box
// keeps what the window's box keeps of it before the filter judges it, and
// one undo brings back the text from before.
test('a pasted or dropped line break is cut as the window cuts it, and undone in one step', async () => {
  const cases = [
    // box before (the new text goes in at its end), the text, box after
    ['', '12\n0', '12'],
    ['', '120\r\n', '120'],
    ['', '\n120', ''],
    ['1', '20\n\n5', '120'],
    ['', '12\r0', ''],  // a lone carriage return stays, and the filter refuses it
    ['', '1e\n2', ''],  // "1e" is refused, as typing it would be
  ];
  for (const [how, give] of [['paste', paste], ['drop', drop]]) {
    for (const [start, text, after] of cases) {
      const name = `${how} ${JSON.stringify(text)} after "${start}"`;
      await clearTempo(page);
      await page.keyboard.type(start);
      await page.keyboard.press('End');
      await give(text)();
      const shown = await readPage(page);
      assert.equal(shown.bpm, after, name);
      if (after !== '') assert.equal(shown.status, ` Status: Beat lengths in ms @ ${Number(after).toFixed(2)} BPM`, name);
      if (after !== start) {
        await page.focus('#bpm');
        await press(page, 'Control+KeyZ');
        assert.equal((await readPage(page)).bpm, start, `undo after ${name}`);
      }
    }
  }
});

// Long runs of random keys, pastes, cuts, undos and caret moves: after each,
// the box holds the empty text or a text that reads completely as a number.
test('random editing keeps a complete number', async () => {
  let seed = 1214;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const keys = '0123456789.+-eEdDx ,';
  const clips = ['140', '12 beats', '1e5', '-', '.5', '1e400', '', '  7', '0x1', '3.25d-2'];
  const complete = /^[\t\n\v\f\r ]*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$/;
  await clearTempo(page);
  for (let step = 0; step < 250; ++step) {
    const action = random(9);
    if (action === 0) await paste(clips[random(clips.length)])();
    else if (action === 1) await page.keyboard.press('Backspace');
    else if (action === 2) await page.keyboard.press('Delete');
    else if (action === 3) await press(page, random(2) ? 'Shift+ArrowLeft' : 'ArrowRight');
    else if (action === 4) await press(page, random(2) ? 'Control+KeyX' : 'Control+KeyZ');
    else if (action === 5) await page.keyboard.press('Home');
    else await page.keyboard.type(keys[random(keys.length)]);
    const text = (await readPage(page)).bpm;
    assert.ok(text === '' || complete.test(text), `step ${step}: "${text}"`);
  }
});
