// The tempo box's keystroke stories for the JavaScript tests, read from
// tempo_box_stories.txt beside this file (its header says the format), the
// same file the C++ suites compile in (tempo_box_stories.h reads it there).
//
// Each story: { name, only ('' | 'memory' | 'page'), steps, shown,
// selection ([start, end] or null when not checked) }; each step:
// { act, text, first, second } with act one of type, paste, paste again,
// drop, write, caret, select, backspace, delete, cut, undo.
import { readFileSync } from 'node:fs';

export const kTempoBoxStoriesFile = new URL('./tempo_box_stories.txt', import.meta.url);

// Each step's verb, the fixed word that may follow it, whether a quoted text
// follows, and how many whole numbers.
const kVerbForms = [
  { word: 'type', rest: '', act: 'type', hasText: true, numbers: 0 },
  { word: 'paste', rest: 'again', act: 'paste again', hasText: false, numbers: 0 },
  { word: 'paste', rest: '', act: 'paste', hasText: true, numbers: 0 },
  { word: 'drop', rest: '', act: 'drop', hasText: true, numbers: 0 },
  { word: 'write', rest: '', act: 'write', hasText: true, numbers: 0 },
  { word: 'caret', rest: '', act: 'caret', hasText: false, numbers: 1 },
  { word: 'select', rest: '', act: 'select', hasText: false, numbers: 2 },
  { word: 'backspace', rest: '', act: 'backspace', hasText: false, numbers: 0 },
  { word: 'delete', rest: '', act: 'delete', hasText: false, numbers: 0 },
  { word: 'cut', rest: '', act: 'cut', hasText: false, numbers: 0 },
  { word: 'undo', rest: '', act: 'undo', hasText: false, numbers: 0 },
];

// A quoted text at the start of `rest` and what follows it; null if none.
function takeText(rest) {
  if (!rest.startsWith('"')) return null;
  const close = rest.indexOf('"', 1);
  if (close < 0) return null;
  return { text: rest.slice(1, close), rest: rest.slice(close + 1) };
}

// Whole numbers separated by blanks; null if anything else is there.
function readNumbers(rest) {
  const words = rest.split(' ').filter((word) => word !== '');
  if (!words.every((word) => /^\d+$/.test(word))) return null;
  return words.map(Number);
}

// Every story of the file (or of `source`, the file's text), in order; a line
// that does not fit the format throws, naming it, so a mistake in the data
// fails the test instead of dropping a story.
export function readTempoBoxStories(source = readFileSync(kTempoBoxStoriesFile, 'utf8')) {
  const stories = [];
  let open = false;  // a story begun and not yet ended by "shows"
  let lineNumber = 0;
  const fail = (why) => {
    throw new Error(`tempo_box_stories.txt, line ${lineNumber}: ${why}`);
  };
  for (const rawLine of source.split('\n')) {
    ++lineNumber;
    const line = rawLine.replace(/^[ \t]+/, '').replace(/[ \r]+$/, '');
    if (line === '' || line.startsWith('#')) continue;
    const space = line.indexOf(' ');
    const verb = space < 0 ? line : line.slice(0, space);
    let rest = space < 0 ? '' : line.slice(space + 1);
    if (verb === 'story') {
      if (open) fail('the story before has no shows line');
      if (rest === '') fail('a story without a name');
      stories.push({ name: rest, only: '', steps: [], shown: '', selection: null });
      open = true;
      continue;
    }
    if (!open) fail('a line outside a story');
    const story = stories.at(-1);
    if (verb === 'only') {
      if (rest !== 'memory' && rest !== 'page') fail('only takes memory or page');
      story.only = rest;
      continue;
    }
    if (verb === 'shows') {
      const taken = takeText(rest);
      const numbers = taken && readNumbers(taken.rest);
      if (!numbers || (numbers.length !== 0 && numbers.length !== 2)) {
        fail('shows takes a quoted text and, if checked, the selection\'s two ends');
      }
      story.shown = taken.text;
      story.selection = numbers.length === 2 ? numbers : null;
      open = false;
      continue;
    }
    const form = kVerbForms.find((candidate) =>
      candidate.word === verb && (candidate.rest === '' || candidate.rest === rest));
    if (!form) fail('an unknown step');
    if (form.rest !== '') rest = '';
    const step = { act: form.act, text: '', first: 0, second: 0 };
    if (form.hasText) {
      const taken = takeText(rest);
      if (!taken) fail('the step needs a quoted text');
      step.text = taken.text;
      rest = taken.rest;
    }
    const numbers = readNumbers(rest);
    if (!numbers || numbers.length !== form.numbers) fail('the step has the wrong arguments');
    [step.first = 0, step.second = 0] = numbers;
    story.steps.push(step);
  }
  if (open) fail('the last story has no shows line');
  return stories;
}
