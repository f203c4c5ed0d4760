// The calculator's state in the page's address, so that a reload or a shared
// link shows the same table: ?bpm=120&unit=samples&rate=48000. The address is
// the only place the page keeps anything.

// Unit codes (the index of the unit button) and their names in the address.
export const kUnitNames = ['ms', 'hz', 'samples'];

// What the address asks for; a parameter that is missing, repeated or
// unknown is left out, and every value is still to be judged by its control.
export function readAddress(search) {
  const params = new URLSearchParams(search);
  const one = (name) => {
    const values = params.getAll(name);
    return values.length === 1 ? values[0] : null;
  };
  const unitName = one('unit');
  const unit = unitName === null ? -1 : kUnitNames.indexOf(unitName);
  return {
    bpm: one('bpm'),
    unit: unit >= 0 ? unit : null,
    unitRefused: unitName !== null && unit < 0 ? unitName : null,
    rate: one('rate'),
  };
}

// Writes the state into the address without adding a history entry.
export function writeAddress({ bpm, unit, rate }) {
  const params = new URLSearchParams();
  if (bpm !== '') params.set('bpm', bpm);
  params.set('unit', kUnitNames[unit] ?? kUnitNames[0]);
  params.set('rate', rate);
  const url = new URL(window.location.href);
  url.search = params.toString();
  if (url.href !== window.location.href) window.history.replaceState(null, '', url);
}
