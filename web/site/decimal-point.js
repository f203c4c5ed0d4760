// The decimal comma. Much of the world writes 97,25 for 97.25, and the
// decimal keypad that a phone opens for these fields often has a comma and
// no point. The calculator reads numbers with a point (the window's grammar,
// which the page shares), so a comma typed, pasted or dropped into one of the
// page's number fields goes in as a point: the field shows what is computed
// with, and a second separator is a second point, refused or reported as any
// second point is.
export const toPoint = (text) => text.replaceAll(',', '.');

// Follows the text that each insertion into `input` brings. Returns
// arriving(beforeinputEvent): the typed or replacing text, a paste's or a
// drop's whole text (from the clipboard or drop event just before, since a
// text field's beforeinput may not carry it), or null where the edit brings
// none (a deletion, an undo) or an input method is still composing. Call it
// once for every beforeinput.
export function watchArrivals(input) {
  let incoming = null;
  input.addEventListener('paste', (event) => {
    incoming = event.clipboardData?.getData('text/plain') ?? null;
  });
  input.addEventListener('drop', (event) => {
    incoming = event.dataTransfer?.getData('text/plain') ?? null;
  });
  return (event) => {
    const fromElsewhere = incoming;
    incoming = null;
    if (event.isComposing) return null;
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        return event.data ?? null;
      case 'insertFromPaste':
      case 'insertFromDrop':
        return fromElsewhere;
      default:
        return null;
    }
  };
}

// Puts `text` where the browser was about to insert, as the browser's own
// insertion, so that its undo history stays whole. Either way an input event
// follows, where the field's own handler judges the result.
export function insertInstead(input, text) {
  if (document.execCommand('insertText', false, text)) return;
  input.setRangeText(text, input.selectionStart ?? 0, input.selectionEnd ?? 0, 'end');
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

// For a plain number field (the other rate, the delay time): every comma
// that comes in becomes a point. Text that arrives without an insertion the
// browser describes (an input method's composition) is mended once it is in.
export function bindDecimalComma(input) {
  const arriving = watchArrivals(input);
  input.addEventListener('beforeinput', (event) => {
    const text = arriving(event);
    if (text === null || !text.includes(',')) return;
    event.preventDefault();
    insertInstead(input, toPoint(text));
  });
  input.addEventListener('compositionend', () => mendCommas(input));
}

// Replaces the commas already in the field, keeping the selection (a comma
// and a point are one character each).
export function mendCommas(input) {
  if (!input.value.includes(',')) return;
  const { selectionStart: start, selectionEnd: end } = input;
  input.value = toPoint(input.value);
  input.setSelectionRange(start, end);
}
