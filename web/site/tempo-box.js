// The tempo box: an <input> guarded by the calculator's own filter, which runs
// in the core module. The browser tells us of every edit twice: `beforeinput`
// before it acts (there the filter saves the text and selection, as the
// window's box does on a keystroke) and `input` after it has changed the text
// (there the filter accepts the new text or puts the last accepted one back
// with the saved selection). Typing, pasting, dropping, cutting, deleting and
// undoing all arrive this way, from the keyboard, the context menu or the mouse.
//
// A pasted or dropped text with a line break is cut as the window's box cuts
// it (the text before the first line feed; one-line.js) before the filter
// judges the box's text: the browser itself would turn each line break into a
// blank. The cut text goes in as the browser's own insertion, so its undo
// history stays whole and undo brings back the text from before.
//
// A comma typed, pasted or dropped goes in as a point (decimal-point.js): the
// filter sees, and the box shows, "97.25" for "97,25"; a second separator is a
// second point, which the filter refuses. The window's box keeps its own rule.
//
// Which edits save first follows the window's box: a typed character, a paste,
// a cut and an undo save; Backspace, Delete and redo do not, so a refused
// deletion brings back the selection of the last saved edit.
import { asMeant, asciiDigits, insertInstead, mendCommas, toPoint, watchArrivals } from './decimal-point.js';
import { oneLine } from './one-line.js';
import { charCodes } from './texts.js';

// Character codes that tell the filter what kind of edit is coming (written
// by the build from the filter's header). Only whether a code saves matters
// to it: backspace does not, the others do.
const { backspace: kCharBackspace, paste: kCharPaste, cut: kCharCut, undo: kCharUndo } = charCodes;

// The character code for an edit about to happen, or 0 when the edit arrives
// without one (the Delete key, redo): then nothing is saved.
function charCodeOf(event) {
  const type = event.inputType;
  if (type === 'historyUndo') return kCharUndo;
  if (type === 'deleteByCut') return kCharCut;
  if (type === 'historyRedo') return 0;
  if (type.startsWith('delete')) {
    return type.endsWith('Backward') ? kCharBackspace : 0;
  }
  if (type === 'insertText' && event.data) return toPoint(event.data).codePointAt(0);
  // Pastes, drops, replacements offered by the browser: text from elsewhere.
  return kCharPaste;
}

// Binds the filter to `input`. `changed()` runs after every change of the
// box's text has been judged, refused ones included, so the caller recomputes
// from what the box shows. Returns `write(text, detail)`, the page's own way to set the
// tempo (scaling, tapping, the address), which passes the same filter.
// `refused(text)` hears of a pasted or dropped text the filter did not take.
export function bindTempoBox(input, core, changed, refused = () => {}) {
  const box = {
    readText: () => input.value,
    readSelection: () => ({ start: input.selectionStart ?? 0, end: input.selectionEnd ?? 0 }),
    writeText: (text) => {
      input.value = text;  // raises no input event, so this write is never judged again
    },
    writeSelection: ({ start, end }) => {
      const length = input.value.length;
      input.setSelectionRange(Math.min(start, length), Math.min(end, length), 'forward');
    },
    showCaret: () => {
      // A focused input scrolls its caret into view when the selection is set;
      // an unfocused one shows its start, where the caret is not looked for.
    },
    passOn: () => {
      // The browser performs the edit itself once beforeinput returns.
    },
  };
  const filter = core.createTempoFilter(box);

  // A drag inside the box arrives as deleteByDrag, then insertFromDrop. The
  // text before the drag is the one to come back if the drop is refused, so
  // only the first of the pair saves.
  let dragging = false;
  // While an input method composes, the text holds unfinished characters;
  // the edit is judged once, when the composition ends.
  let composing = false;
  // The text each insertion brings, read before anything else looks at it.
  const arriving = watchArrivals(input);
  // The paste or drop in progress: its text and the box's text before it.
  let pasted = null;

  input.addEventListener('beforeinput', (event) => {
    if (composing) return;
    const text = arriving(event);
    if (event.inputType === 'insertFromDrop' && dragging) {
      dragging = false;
      return;
    }
    dragging = event.inputType === 'deleteByDrag';
    const code = charCodeOf(event);
    if (code !== 0) filter.onChar(code);
    if (text === null) return;
    // A text from elsewhere keeps its first line, as the number it holds
    // (asMeant: "120 bpm", "１２０", a direction mark); typed digits of other
    // scripts are plain digits. The inserted text is judged by the filter in
    // the input event that follows.
    const fromElsewhere = event.inputType === 'insertFromPaste' || event.inputType === 'insertFromDrop';
    const kept = toPoint(fromElsewhere ? asMeant(oneLine(text)) : asciiDigits(text));
    if (fromElsewhere) {
      // What the box would hold with the paste taken, to tell a refusal by.
      const start = input.selectionStart ?? 0;
      const end = input.selectionEnd ?? 0;
      pasted = { text, taken: `${input.value.slice(0, start)}${kept}${input.value.slice(end)}` };
    }
    if (kept !== text) {
      event.preventDefault();
      insertInstead(input, kept);
    }
  });
  input.addEventListener('input', (event) => {
    if (event.isComposing) return;
    filter.onUpdate();
    const refusal = pasted && input.value !== pasted.taken ? pasted.text : null;
    pasted = null;
    changed();
    // A paste the filter put back: said once, calmly, after the change.
    if (refusal !== null) refused(refusal);
  });
  input.addEventListener('compositionstart', () => {
    filter.onChar(kCharPaste);
    composing = true;
  });
  input.addEventListener('compositionend', () => {
    composing = false;
    mendCommas(input);
    filter.onUpdate();
    changed();
  });
  input.addEventListener('dragend', () => {
    dragging = false;
  });

  return {
    // `detail` goes to changed() with this one change (what wrote the text).
    write(text, detail) {
      input.value = text;
      filter.onUpdate();
      changed(detail);
    },
  };
}
