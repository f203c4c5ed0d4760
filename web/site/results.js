// The 27 results: one read-only <output> per note value, in note-table order,
// each named for screen readers by the note's name and captioned as in the
// window. A click on a result, or Enter on it, copies its text.

// Builds the cells into `grid` and returns the outputs in note-table order.
// `notes` come in table order, each with its column and row in the window's
// grid (from 1), which the stylesheet uses on a wide screen; a narrow one
// stacks the cells in table order. The straight notes, the first of each three
// rows, stand out as in the window.
export function buildResults(grid, notes) {
  const outputs = [];
  notes.forEach((note, index) => {
    const cell = document.createElement('div');
    cell.className = 'cell';
    if (note.row % 3 === 1) cell.classList.add('straight');
    cell.style.setProperty('--column', note.column);
    cell.style.setProperty('--row', note.row);
    const id = `note-${index}`;
    const caption = document.createElement('label');
    caption.className = 'caption';
    caption.htmlFor = id;
    caption.textContent = note.caption;
    caption.title = note.name;
    const output = document.createElement('output');
    output.id = id;
    output.tabIndex = 0;
    // An output is a live region by default: 27 of them would be read out at
    // every keystroke. The status line says what changed.
    output.setAttribute('aria-live', 'off');
    output.setAttribute('aria-label', note.name);
    cell.append(caption, output);
    grid.append(cell);
    outputs.push(output);
  });
  return outputs;
}

export function writeResults(outputs, texts) {
  for (let i = 0; i < outputs.length; ++i) outputs[i].value = texts[i];
}

// Copies a result's text on a click or Enter and says so in `notice`.
export function copyOnRequest(outputs, notice, clipboard = navigator.clipboard) {
  const copy = async (output) => {
    const text = output.value;
    const name = output.getAttribute('aria-label');
    if (text === '') {
      notice.textContent = `Nothing to copy yet: type a tempo first.`;
      return;
    }
    try {
      if (!clipboard) throw new Error('no clipboard');
      await clipboard.writeText(text);
      notice.textContent = `Copied ${text} (${name}).`;
    } catch {
      notice.textContent = `Could not copy ${text}: this browser did not allow it. Select the value and copy it yourself.`;
    }
  };
  for (const output of outputs) {
    output.addEventListener('click', () => copy(output));
    output.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        copy(output);
      }
    });
  }
}
