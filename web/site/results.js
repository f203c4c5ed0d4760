// The chart of the 27 results: a table the build wrote (rows by note length,
// columns straight | dotted | triplet), each value cell named by its note's
// name and its value, and found by its place in the note table (id
// note-<index>). This module writes the values, fits their figures to the
// columns, marks them as belonging to another tempo when the box asks for a
// number, and makes the chart one stop of the Tab order: an ARIA grid whose
// arrow keys, Home and End move between the values, and whose Enter, click or
// tap copies the value under it.
//
// Fitting: no value may touch its neighbour or be cut, at any width. The
// figures are tabular, so a value's width is its length times the width of
// one figure: that width is measured once from the font the browser really
// uses, the chart's width is watched, and on each change of the longest
// value's length the size that fits it is worked out without asking the
// browser for any layout. Where even the least readable size would not fit
// three columns beside the note lengths, the lengths move above their rows
// (layout "stacked"); beyond that a value shrinks further, down to 8 px, and
// only values longer than that allows wrap inside their own cells.

// The layout, figure size (px) and wrapping for values of `chars` characters
// (figures and one point) in a chart `width` px wide. `metrics`: the chart's
// measures in px (head: the note-length column; pad: a cell's padding each
// side; normal, least: the figure sizes) and the advances of a figure and of
// the point, per px of font size.
export function fitFigures(chars, width, metrics) {
  const { head, pad, normal, least } = metrics;
  // One pixel to spare: rounding of the columns' widths.
  const sizeIn = (column) => Math.floor(((column - 2 * pad - 1) / perPxOf(chars, metrics)) * 4) / 4;
  const beside = sizeIn((width - head) / 3);
  if (beside >= least) return { layout: 'row', size: Math.min(normal, beside), wrap: false };
  if (metrics.rowsShareHeight) return { layout: 'row', size: Math.max(kFloorPx, beside), wrap: beside < kFloorPx };
  const above = sizeIn(width / 3);
  // Close to the least readable size, the value keeps that size (the fit
  // above is a pixel or two cautious) and may wrap. Far below it (large text
  // on a small phone) a value would break over two lines, where it reads as
  // two numbers: it shrinks instead, and wraps only below kFloorPx (values
  // of hundreds of figures).
  if (above >= least * kNearLeast) {
    return { layout: 'stacked', size: Math.min(normal, Math.max(least, above)), wrap: above < least };
  }
  return { layout: 'stacked', size: Math.max(kFloorPx, above), wrap: above < kFloorPx };
}

const kNearLeast = 0.85;

const kFloorPx = 8;

// Whether values of `chars` characters fit, unwrapped, the chart as `fitted`
// (fitFigures' answer for some length) lays it out.
export function holds(fitted, chars, width, metrics) {
  if (fitted.wrap) return true;
  const column = fitted.layout === 'row' ? (width - metrics.head) / 3 : width / 3;
  return column - 2 * metrics.pad - 1 >= fitted.size * perPxOf(chars, metrics);
}

// A value's width per px of font size: its figures and its one point.
function perPxOf(chars, { digit, point }) {
  return Math.max(1, chars - 1) * digit + point;
}

export function bindChart(table, noteCount, { copied, failed }, clipboard = navigator.clipboard) {
  const cells = Array.from({ length: noteCount }, (_, i) => table.querySelector(`#note-${i}`));
  const values = cells.map((cell) => cell.querySelector('.value'));
  const caption = table.querySelector('caption');
  // The grid as the eye sees it, for the arrow keys: rows of cells, null
  // where the chart has no value.
  const grid = [...table.tBodies[0].rows].map((row) =>
    [...row.cells].slice(1).map((cell) => (cell.dataset.note === undefined ? null : cell)));
  let current = cells.find((cell) => cell.tabIndex === 0) ?? cells[0];

  // The chart's measures, read when its width changes (never per keystroke).
  let metrics = null;
  let width = 0;
  const measure = () => {
    const style = getComputedStyle(table);
    const px = (name) => parseFloat(style.getPropertyValue(name)) || 0;
    metrics = {
      head: px('--chart-head'),
      pad: px('--cell-pad'),
      normal: px('--figure-normal'),
      least: px('--figure-least'),
      // A phone on its side shares the screen's height among the rows: there
      // the note lengths never move above their rows (that would double the
      // chart's height); the values shrink instead.
      rowsShareHeight: style.getPropertyValue('--chart-rows').trim() === 'share-height',
      ...advances(table),
    };
  };

  let shownTexts = new Array(noteCount).fill('');
  let longest = 0;
  // What the chart shows now: { layout, size, wrap }, or null before the
  // first fit.
  let fitted = null;
  const apply = (next) => {
    fitted = next;
    table.dataset.layout = next.layout;
    if (next.size < metrics.normal) table.style.setProperty('--figure', `${next.size}px`);
    else table.style.removeProperty('--figure');
    table.toggleAttribute('data-wrap', next.wrap);
  };
  // A value longer than the chart was fitted for is fitted at once: nothing
  // may touch. Shorter values leave room to spare, and taking it back (a
  // larger size, the note lengths beside their rows again) waits until the
  // typing pauses: each step would lay the whole chart out again, and while
  // a tempo is typed its values grow and shrink with every key ("1", "12",
  // "120" at 192 kHz), which would make the chart jump between layouts.
  const kRoomyAfterMs = 700;
  let roomyTimer = 0;
  const fit = ({ now = false } = {}) => {
    if (!metrics || width <= 0) return;
    const next = fitFigures(longest, width, metrics);
    clearTimeout(roomyTimer);
    if (fitted && next.layout === fitted.layout && next.size === fitted.size && next.wrap === fitted.wrap) return;
    if (now || !fitted || !holds(fitted, longest, width, metrics)) {
      apply(next);
      return;
    }
    roomyTimer = setTimeout(() => apply(fitFigures(longest, width, metrics)), kRoomyAfterMs);
  };

  // Only the texts that changed are written: a keystroke usually changes
  // some values, and a text written again costs as much as a new one.
  const write = (texts) => {
    let length = 0;
    for (let i = 0; i < values.length; ++i) {
      if (texts[i] !== shownTexts[i]) values[i].textContent = texts[i];
      if (texts[i].length > length) length = texts[i].length;
    }
    shownTexts = [...texts];
    if (length !== longest) {
      longest = length;
      fit();
    }
  };

  const refit = () => {
    measure();
    fit({ now: true });
  };
  new ResizeObserver(([entry]) => {
    const next = entry.borderBoxSize?.[0]?.inlineSize ?? entry.contentRect.width;
    if (next === width) return;
    width = next;
    refit();
  }).observe(table);
  // The observer first reports at the next frame; the first values are
  // written before then, and must be laid out fitted from the start (a
  // script reading the page once it is ready sees what the first frame
  // shows). One layout, once.
  width = table.getBoundingClientRect().width;
  if (width > 0) refit();
  // A web font or a font setting may change the figures' width once loaded.
  document.fonts?.ready.then(() => {
    if (width > 0) refit();
  });

  const describe = ({ text, stale }) => {
    if (caption.textContent !== text) caption.textContent = text;
    table.classList.toggle('stale', stale);
  };

  const moveTo = (cell) => {
    if (!cell || cell === current) return;
    current.tabIndex = -1;
    cell.tabIndex = 0;
    current = cell;
    cell.focus();
  };

  // The next cell with a value from (row, column) in steps of (dr, dc).
  const step = (cell, dr, dc) => {
    const row = grid.findIndex((cellsOfRow) => cellsOfRow.includes(cell));
    let r = row + dr;
    let c = grid[row].indexOf(cell) + dc;
    while (r >= 0 && r < grid.length && c >= 0 && c < 3) {
      if (grid[r][c]) return grid[r][c];
      r += dr;
      c += dc;
    }
    return null;
  };
  const firstOf = (cellsOfRow) => cellsOfRow.find(Boolean);
  const lastOf = (cellsOfRow) => cellsOfRow.findLast(Boolean);
  const rowOf = (cell) => grid.find((cellsOfRow) => cellsOfRow.includes(cell));

  let copiedCell = null;
  let copiedTimer = 0;
  const copy = async (cell) => {
    const text = values[cell.dataset.note].textContent;
    const name = cell.dataset.name;
    if (text === '' || table.classList.contains('stale')) {
      failed(text === '' ? 'Nothing to copy yet: type a tempo first.'
        : `Not copied: ${text} is for another tempo than the box's. Type a tempo above 0 first.`);
      return;
    }
    try {
      if (!clipboard) throw new Error('no clipboard');
      await clipboard.writeText(text);
    } catch {
      failed(`Could not copy ${text}: this browser did not allow it. Select the value and copy it yourself.`);
      return;
    }
    // The mark beside the value: on the copied cell alone, for a moment.
    if (copiedCell) delete copiedCell.dataset.copied;
    copiedCell = cell;
    cell.dataset.copied = '';
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(() => {
      delete cell.dataset.copied;
      copiedCell = null;
    }, 2500);
    copied(`Copied ${text} (${name}).`);
  };

  table.addEventListener('keydown', (event) => {
    const cell = event.target.closest('td[data-note]');
    if (!cell || event.altKey || event.metaKey) return;
    const moves = {
      ArrowUp: () => step(cell, -1, 0),
      ArrowDown: () => step(cell, 1, 0),
      ArrowLeft: () => step(cell, 0, -1),
      ArrowRight: () => step(cell, 0, 1),
      Home: () => (event.ctrlKey ? firstOf(grid[0]) : firstOf(rowOf(cell))),
      End: () => (event.ctrlKey ? lastOf(grid.at(-1)) : lastOf(rowOf(cell))),
    };
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (!event.repeat) copy(cell);
      return;
    }
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    moveTo(move());
  });
  table.addEventListener('click', (event) => {
    const cell = event.target.closest('td[data-note]');
    if (!cell) return;
    moveTo(cell);
    copy(cell);
  });
  // A focus that lands on a cell (a click, a screen reader) makes it the
  // chart's stop in the Tab order.
  table.addEventListener('focusin', (event) => {
    const cell = event.target.closest('td[data-note]');
    if (cell && cell !== current) {
      current.tabIndex = -1;
      cell.tabIndex = 0;
      current = cell;
    }
  });
  return { cells, write, describe };
}

// The width of one figure and of the point, per px of font size, in the
// chart's own font: bold (the straight column) or italic (values for another
// tempo), whichever is wider.
function advances(table) {
  const probe = document.createElement('span');
  probe.setAttribute('aria-hidden', 'true');
  probe.style.cssText =
    'position:absolute;visibility:hidden;white-space:nowrap;font-size:100px;' +
    'font-variant-numeric:tabular-nums;left:0;top:0';
  table.parentElement.append(probe);
  const widthOf = (text, style) => {
    probe.style.fontWeight = style === 'bold' ? '700' : '400';
    probe.style.fontStyle = style === 'italic' ? 'italic' : 'normal';
    probe.textContent = text;
    return probe.getBoundingClientRect().width / (100 * text.length);
  };
  const digits = '0123456789'.repeat(4);
  const digit = Math.max(widthOf(digits, 'bold'), widthOf(digits, 'italic'), widthOf(digits, 'plain'));
  const point = Math.max(widthOf('....', 'bold'), widthOf('....', 'italic'), widthOf('....', 'plain'));
  probe.remove();
  return { digit, point };
}
