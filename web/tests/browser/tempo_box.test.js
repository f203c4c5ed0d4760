// The tempo box in the page, driven by real key events, real clipboard pastes
// and real drops: the window's table of accepted and refused edits, with the
// text and the selection a person then sees.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { clearTempo, press, readPage, setClipboard, startSession, tempoSelection } from './harness.js';

let session;
let page;
before(async () => {
  session = await startSession();
  page = await session.open();
});
after(() => session?.done());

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

const stories = [
  { name: 'typing into the empty box', steps: [type('125')], text: '125', selection: [3, 3] },
  { name: 'lone minus refused', steps: [type('-')], text: '', selection: [0, 0] },
  { name: 'lone plus refused', steps: [type('+')], text: '', selection: [0, 0] },
  { name: 'lone point refused', steps: [type('.')], text: '', selection: [0, 0] },
  { name: 'minus typed in front of digits', steps: [type('5'), caret(0), type('-')], text: '-5', selection: [1, 1] },
  { name: 'point typed in front of digits', steps: [type('5'), caret(0), type('.')], text: '.5', selection: [1, 1] },
  { name: 'trailing point accepted', steps: [type('5.')], text: '5.', selection: [2, 2] },
  { name: 'exponent letter at the end refused', steps: [type('12e')], text: '12', selection: [2, 2] },
  { name: 'exponent D at the end refused', steps: [type('12D')], text: '12', selection: [2, 2] },
  { name: 'exponent letter between digits', steps: [type('12'), caret(1), type('e')], text: '1e2', selection: [2, 2] },
  { name: 'd and D mark an exponent', steps: [type('15'), caret(1), type('d'), caret(0), type('-')], text: '-1d5', selection: [1, 1] },
  {
    name: '9 after 1e30 overflows',
    steps: [type('130'), caret(1), type('e'), key('End'), type('9')],
    text: '1e30',
    selection: [4, 4],
  },
  { name: 'white space after refused', steps: [type('5 ')], text: '5', selection: [1, 1] },
  { name: 'blank alone refused', steps: [type(' ')], text: '', selection: [0, 0] },
  { name: 'white space before accepted', steps: [type('5'), caret(0), type(' ')], text: ' 5', selection: [1, 1] },
  { name: 'x after 0 refused', steps: [type('0x')], text: '0', selection: [1, 1] },
  {
    name: 'letter over a whole selection keeps it selected',
    steps: [type('120'), select(0, 3), type('x')],
    text: '120',
    selection: [0, 3],
  },
  { name: 'digit over a whole selection replaces it', steps: [type('120'), select(0, 3), type('9')], text: '9', selection: [1, 1] },
  {
    name: 'paste of text with words refused, selection kept',
    steps: [type('120'), select(1, 3), paste('12 beats')],
    text: '120',
    selection: [1, 3],
  },
  { name: 'paste of a number over a selection', steps: [type('120'), select(0, 3), paste('140')], text: '140', selection: [3, 3] },
  {
    name: 'backspace restores the selection of the last saved keystroke',
    steps: [type('15'), caret(1), type('e'), key('End'), key('Backspace')],
    text: '1e5',
    selection: [1, 1],
  },
  {
    name: 'delete key refused the same way',
    steps: [type('15'), caret(1), type('e'), key('End'), key('ArrowLeft'), key('Delete')],
    text: '1e5',
    selection: [1, 1],
  },
  { name: 'deleting the last character leaves the box empty', steps: [type('5'), key('Backspace')], text: '', selection: [0, 0] },
  {
    name: 'cut leaving a lone sign refused',
    steps: [type('5'), caret(0), type('-'), select(1, 2), key('Control+KeyX')],
    text: '-5',
    selection: [1, 2],
  },
  { name: 'cut of the whole text accepted', steps: [type('120'), select(0, 3), key('Control+KeyX')], text: '', selection: [0, 0] },
  { name: 'shift+insert pastes through the filter', steps: [type('12'), select(0, 2), paste('abc'), key('Shift+Insert')], text: '12', selection: [0, 2] },
  { name: 'drop of words refused', steps: [type('120'), drop('12 beats')], text: '120', selection: [3, 3] },
  { name: 'drop of a number accepted', steps: [drop('140')], text: '140' },
];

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
  ['1,5', '7'],
  ['1.2.3', '7'],
  ['1+2', '7'],
  ['44 100', '7'],
  ['１２０', '7'],
  [`1${'0'.repeat(40000)}`, '7'],
  [`0.${'1'.repeat(40000)}`, `0.${'1'.repeat(40000)}`],
];

test('the window table of keystrokes, pastes and drops, as real input', async (t) => {
  for (const story of stories) {
    await t.test(story.name, async () => {
      await clearTempo(page);
      for (const step of story.steps) await step();
      assert.equal((await readPage(page)).bpm, story.text);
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
