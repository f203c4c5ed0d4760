// The calculator's state in the page's address, so that a reload or a shared
// link shows the same table: ?bpm=120&unit=samples&rate=48000.
//
// What the address asks for is read the way a paste into the same control is
// read (the one-line rule of controls/one_line_paste.h): a value keeps the
// text before its first line feed, without a carriage return right before it;
// a key given twice keeps its first value, as a pasted text keeps its first
// line. Everything left out on the way, and every key the page does not know,
// is listed for the notice, quoted to at most 40 characters; the keys other
// sites add to a link they pass on (utm_*, fbclid, gclid, ref) are dropped
// without a word, and the unit's name is read in any case.
import { oneLine } from './one-line.js';
import { unitNames } from './texts.js';

// The longest tempo text the address carries: enough for any tempo a person
// types, short enough that a link stays a link. A longer tempo stays in the
// box and is left out of the address.
export const kMaxAddressTempo = 40;

// How long the changes must pause before the address follows them: longer
// than the gap between a typist's keys, shorter than the reach for the
// browser's share or copy of the address.
export const kAddressSettleMs = 400;

const kKeys = { bpm: 'tempo', unit: 'unit', rate: 'rate' };

// Keys that sites and apps add to a link they pass on (campaign tags, click
// ids, referrers): nothing the visitor asked for, so dropped without a word.
const kPassedOn = /^(utm_[a-z0-9_]*|fbclid|gclid|dclid|msclkid|mc_[a-z]+|igshid|ref|ref_src|source)$/i;

// A text as the page's messages quote it: cut to `limit` characters with an
// ellipsis, line breaks shown as \n and \r.
export function quote(text, limit = 40) {
  const shown = text.length > limit ? `${text.slice(0, limit)}…` : text;
  return `“${shown.replace(/\r/g, '\\r').replace(/\n/g, '\\n')}”`;
}

// { bpm, unit (code or null), rate, leftOut: [phrases] }; bpm and rate are
// still to be judged by their controls (null when the address has none).
export function readAddress(search) {
  const asked = { bpm: null, unit: null, rate: null, leftOut: [] };
  const params = new URLSearchParams(search);
  const seen = new Set();
  for (const [key, value] of params) {
    if (kPassedOn.test(key)) continue;
    if (!Object.hasOwn(kKeys, key)) {
      asked.leftOut.push(`${quote(key)} (not a setting of the calculator)`);
      continue;
    }
    const what = kKeys[key];
    if (seen.has(key)) {
      asked.leftOut.push(`a second ${what} ${quote(value)}`);
      continue;
    }
    seen.add(key);
    const kept = oneLine(value);
    if (kept !== value) asked.leftOut.push(`the ${what}'s text from its line break on (${quote(value.slice(kept.length))})`);
    if (key === 'unit') {
      // A unit's name means the same in any case: ?unit=Hz, ?unit=MS.
      const unit = unitNames.indexOf(kept.toLowerCase());
      if (unit >= 0) asked.unit = unit;
      else asked.leftOut.push(`unit ${quote(kept)}`);
    } else {
      asked[key] = kept;
    }
  }
  return asked;
}

// The search string for a state: a tempo longer than kMaxAddressTempo, or an
// empty one, is left out.
export function addressOf({ bpm, unit, rate }) {
  const params = new URLSearchParams();
  if (bpm !== '' && bpm.length <= kMaxAddressTempo) params.set('bpm', bpm);
  params.set('unit', unitNames[unit] ?? unitNames[0]);
  params.set('rate', rate);
  return `?${params}`;
}

// Writes the state into the address without adding a history entry.
export function writeAddress(state) {
  const search = addressOf(state);
  if (search !== window.location.search) {
    const url = new URL(window.location.href);
    url.search = search;
    window.history.replaceState(null, '', url);
  }
}

// A change reaches the address only once the changes settle; a reload in
// that moment would open on the address from before it. So each change is
// also kept at once in the tab's session storage (cheap, where replacing the
// address is not), with the address it is to replace, and a reload at that
// very address opens on the change instead. Storage may be refused: a reload
// in that moment then opens on the address.
const kPending = 'notravo.pending-address';

export function keepPending(state) {
  try {
    window.sessionStorage.setItem(kPending, JSON.stringify({ from: window.location.search, to: addressOf(state) }));
  } catch {
    // Not kept.
  }
}

export function forgetPending() {
  try {
    window.sessionStorage.removeItem(kPending);
  } catch {
    // Nothing was kept.
  }
}

// The address to start from: the page's own, or after a reload the change
// kept for it.
export function startingAddress() {
  const search = window.location.search;
  let kept = null;
  try {
    kept = JSON.parse(window.sessionStorage.getItem(kPending) ?? 'null');
  } catch {
    return search;
  }
  forgetPending();
  const reload = performance.getEntriesByType('navigation')[0]?.type === 'reload';
  if (!reload || kept?.from !== search || typeof kept.to !== 'string') return search;
  return kept.to;
}

// The notice for what the address asked for and the page left out: the
// first few phrases whole and how many more there were, so that a link with
// thousands of keys gives a notice of a few hundred characters at most.
const kNoticePhrases = 3;
export function leftOutNotice(leftOut) {
  if (leftOut.length === 0) return '';
  const shown = leftOut.slice(0, kNoticePhrases);
  const more = leftOut.length - shown.length;
  const list = more > 0
    ? `${shown.join(', ')} and ${more.toLocaleString('en')} more`
    : shown.join(' and ');
  return `The address asked for ${list}, which the calculator does not take; left out.`;
}
