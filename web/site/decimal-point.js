// The decimal comma. Much of the world writes 97,25 for 97.25, and the
// decimal keypad that a phone opens for these fields often has a comma and
// no point. The calculator reads numbers with a point (the window's grammar,
// which the page shares), so a comma typed, pasted or dropped into one of the
// page's number fields goes in as a point: the field shows what is computed
// with, and a second separator is a second point, refused or reported as any
// second point is.
export const toPoint = (text) => text.replaceAll(',', '.');

// The text an insertion brings, or null where it brings none (a deletion, an
// undo) or the browser does not say (an input method's composition).
export function insertedText(event) {
  if (event.isComposing) return null;
  switch (event.inputType) {
    case 'insertText':
    case 'insertReplacementText':
      return event.data ?? event.dataTransfer?.getData('text/plain') ?? null;
    case 'insertFromPaste':
    case 'insertFromDrop':
      return event.dataTransfer?.getData('text/plain') ?? event.data ?? null;
    default:
      return null;
  }
}

// Puts `text` where the browser was about to insert, as the browser's own
// insertion, so that its undo history stays whole; raises an input event.
// False where the browser refused (then nothing changed).
export function insertInstead(text) {
  return document.execCommand('insertText', false, text);
}

// For a plain number field (the other rate, the delay time): every comma
// that comes in becomes a point. Text that arrives without an insertion the
// browser describes (an input method's composition) is mended once it is in,
// keeping the caret where it was.
export function bindDecimalComma(input) {
  // A paste's or drop's text, from the event that comes just before its
  // beforeinput (which in a text field may not carry it).
  let incoming = null;
  input.addEventListener('paste', (event) => {
    incoming = event.clipboardData?.getData('text/plain') ?? null;
  });
  input.addEventListener('drop', (event) => {
    incoming = event.dataTransfer?.getData('text/plain') ?? null;
  });
  input.addEventListener('beforeinput', (event) => {
    const fromElsewhere = event.inputType === 'insertFromPaste' || event.inputType === 'insertFromDrop';
    const text = (fromElsewhere ? incoming : null) ?? insertedText(event);
    incoming = null;
    if (text === null || !text.includes(',')) return;
    event.preventDefault();
    if (!insertInstead(toPoint(text))) {
      input.setRangeText(toPoint(text), input.selectionStart ?? 0, input.selectionEnd ?? 0, 'end');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
  });
  input.addEventListener('compositionend', () => mendCommas(input));
}

// Replaces the commas already in the field, keeping the selection (a comma
// and a point are one character each).
export function mendCommas(input) {
  if (!input.value.includes(',')) return false;
  const { selectionStart: start, selectionEnd: end } = input;
  input.value = toPoint(input.value);
  input.setSelectionRange(start, end);
  return true;
}
