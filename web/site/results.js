// The chart of the 27 results: a table the build wrote (rows by note length,
// columns straight | dotted | triplet), each value cell named by its note's
// name and its value, titled by the note's name, and found by its place in
// the note table (id note-<index>). This
// module writes the values, marks them as belonging to another tempo when the
// box asks for a number, and makes the chart one stop of the Tab order: an
// ARIA grid whose arrow keys, Home and End move between the values, and whose
// Enter, click or tap copies the value under it.

// Returns { cells, write(texts), describe({ caption, stale }) }; cells are
// in note-table order.
export function bindChart(table, noteCount, { copied, failed }, clipboard = navigator.clipboard) {
  const cells = Array.from({ length: noteCount }, (_, i) => table.querySelector(`#note-${i}`));
  const values = cells.map((cell) => cell.querySelector('.value'));
  const caption = table.querySelector('caption');
  // The grid as the eye sees it, for the arrow keys: rows of cells, null
  // where the chart has no value.
  const grid = [...table.tBodies[0].rows].map((row) =>
    [...row.cells].slice(1).map((cell) => (cell.dataset.note === undefined ? null : cell)));
  let current = cells.find((cell) => cell.tabIndex === 0) ?? cells[0];

  let longest = 0;
  const write = (texts) => {
    let length = 0;
    for (let i = 0; i < values.length; ++i) {
      values[i].textContent = texts[i];
      if (texts[i].length > length) length = texts[i].length;
    }
    if (length !== longest) {
      longest = length;
      // Long numbers take the size that fits the longest, and the longest
      // (beyond what 8 px figures fit) may break, so the chart never
      // scrolls sideways.
      if (length <= 9) {
        delete table.dataset.size;
      } else {
        table.dataset.size = 'long';
        table.style.setProperty('--chars', length);
      }
      table.toggleAttribute('data-break', length > 18);
    }
  };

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
    const name = cell.title;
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
