// The decimal comma. Much of the world writes 97,25 for 97.25, and the
// decimal keypad that a phone opens for these fields often has a comma and
// no point. The calculator reads numbers with a point (the window's grammar,
// which the page shares), so a comma typed, pasted or dropped into one of the
// page's number fields goes in as a point: the field shows what is computed
// with, and a second separator is a second point, refused or reported as any
// second point is.
export const toPoint = (text) => text.replaceAll(',', '.');

// Digits and signs as people's keyboards and documents write them: full-width
// (１２０), Arabic-Indic (١٢٠) and Eastern Arabic-Indic (۱۲۰) digits, the
// Arabic decimal separator, full-width signs and separators.
const kDigitRanges = [0xff10, 0x0660, 0x06f0];
const kSigns = new Map([
  ['\uff0e', '.'], ['\uff0c', ','], ['\u066b', '.'], ['\uff0b', '+'], ['\uff0d', '-'],
  ['\u2212', '-'], ['\uff45', 'e'], ['\uff25', 'E'],
]);
// Marks that steer the text's direction or join words, which a copied number
// often carries and nobody sees.
const kInvisible = /[\u200b-\u200f\u202a-\u202e\u2060-\u2069\ufeff]/g;

export function asciiDigits(text) {
  let out = '';
  for (const ch of text) {
    const code = ch.codePointAt(0);
    const range = kDigitRanges.find((start) => code >= start && code <= start + 9);
    out += range === undefined ? (kSigns.get(ch) ?? ch) : String.fromCharCode(48 + code - range);
  }
  return out;
}

// A text pasted or dropped into a number field as the person meant it: the
// digits above made plain, invisible marks gone, and around the number the
// blanks, a "BPM" or "ms" and anything that is no part of a number (an
// emoji, quotes) left out; a rate's "kHz", "Hz" or "k" is kept. A text with no digit at all is returned as it
// came, for the field to refuse.
export function asMeant(text) {
  const plain = asciiDigits(text).replace(kInvisible, '');
  if (!/[0-9]/.test(plain)) return text;
  return plain
    .replace(/^[^0-9+\-.,]+/u, '')
    // A rate's unit stays for the rate field to read; "BPM" and "ms" go.
    .replace(/\s*(bpm|ms|khz|hz|k)?[^0-9.,a-z]*$/iu, (tail, unit) => (unit && /hz|^k$/i.test(unit) ? `${/^\s*/.exec(tail)[0]}${unit}` : ''))
    .trim();
}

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
// that comes in becomes a point, digits of other scripts plain digits, and a
// pasted text the number it holds (asMeant). Text that arrives without an insertion the
// browser describes (an input method's composition) is mended once it is in.
export function bindDecimalComma(input) {
  const arriving = watchArrivals(input);
  input.addEventListener('beforeinput', (event) => {
    const text = arriving(event);
    if (text === null) return;
    const fromElsewhere = event.inputType === 'insertFromPaste' || event.inputType === 'insertFromDrop';
    const meant = toPoint(fromElsewhere ? asMeant(text) : asciiDigits(text));
    if (meant === text) return;
    event.preventDefault();
    insertInstead(input, meant);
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
