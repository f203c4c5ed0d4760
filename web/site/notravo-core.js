// The calculator's core for the page: the same C++ arithmetic, number grammar
// and tempo-box filter as the desktop programs, compiled to WebAssembly
// (notravo-core.wasm). This module only carries texts across the boundary;
// it computes nothing itself.
//
//   const core = await loadNotravoCore(new URL('notravo-core.wasm', import.meta.url));
//   core.computeBeatTimes('120', '48000', 0)
//     -> { status: ' Status: Beat lengths in ms @ 120.00 BPM', hasResults: true,
//          results: ['2000.00', ... 27 texts in the note table's order] }
//        (hasResults false: the prompt status and an empty results array; the
//         result fields keep what they show)
//   core.computeChart('120', '48000', 0)
//     -> the same and fits: true (false when some value is beyond the largest
//        double: the rule notravo-table refuses such a table by), bpmText:
//        '120.00' (the tempo as the status line writes it; '' without results)
//   core.tempoForValue('375', 7, 0, '48000')
//     -> { outcome: 'found', bpmText: '120.00' } (the tempo at which note 7 of
//        the table lasts 375 ms; unit and rate as for computeBeatTimes), or
//        outcome 'notAValue', 'beyondLargest', 'belowSmallest' and bpmText null
//   core.scaleTempoText('120', 0.5)   -> '60.00', or null when not scaled
//   core.isCompleteNumber('1e')       -> false (the tempo box's test, range included)
//   core.readNumber('1.2d2 BPM')      -> 120 (the prefix reading; 0 when none)
//   core.createTempoFilter(box)       -> { onChar(code), onUpdate(), dispose() }
//   core.createTapTempo()             -> { tap(timeMs), reset(), dispose() }
//     tap(timeMs) -> { outcome: 'accepted' | 'started' | 'bounce' | 'refused',
//                      bpmText: '120.00' or null while there is no estimate,
//                      taps: how many taps the estimate rests on }
//     timeMs from a monotonic clock (event.timeStamp, performance.now()).
//   core.createClockTempo()           -> { message(status, timeMs), tick(timeMs),
//                                          start(), continue(), stop(),
//                                          state(nowMs), bpmText(), dispose() }
//     the MIDI clock estimator (24 ticks a beat): message(status, timeMs)
//     hands it a MIDI message by its status byte, decoded by the core, and
//     says which it was: 'tick' | 'start' | 'continue' | 'stop' | 'other'
//     (not the tempo; nothing changes); tick(timeMs) -> 'accepted' |
//     'started' | 'refused'; state(nowMs) -> 'waiting' | 'following' |
//     'stopped' | 'silent' | 'outOfRange' | 'twoClocks' | 'tooSlow';
//     bpmText() -> the shown tempo,
//     '128.00', or null before the first. Times in ms on one monotonic clock
//     (MIDIMessageEvent.timeStamp, performance.now()); the module counts them
//     in whole microseconds.
//
// The filter is the desktop's own: call onChar(code) before the box acts on a
// character (the edit box's codes: 22 paste, 24 cut, 26 undo, 8 backspace...)
// and onUpdate() after every change of the box's text, before it is shown.
// It calls back into box = { readText(), readSelection() -> {start, end},
// writeText(text), writeSelection({start, end}), showCaret(), passOn() };
// positions are the box's own (UTF-16 code units in a browser), saved and
// given back unchanged. writeText must not call onUpdate again for the
// filter's own restoring write (a browser raises no input event for it).
//
// Unit codes: 0 milliseconds, 1 hertz, 2 samples (any other: milliseconds
// with an empty name in the status line).
//
// The codes that cross the boundary (character codes, outcomes, flags) come
// from texts.js, which the build writes from the C++ headers.
import { clockMessages, clockOutcomes, clockStates, resultFlags, tapOutcomes, tempoSearch } from './texts.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The module's instance from its URL, its bytes or a compiled module; the
// recording module's loader (recording-core.js) shares it.
export async function instantiate(source, imports) {
  if (source instanceof WebAssembly.Module) {
    return WebAssembly.instantiate(source, imports);
  }
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
    return (await WebAssembly.instantiate(source, imports)).instance;
  }
  const response = await fetch(source);
  if (!response.ok) {
    throw new Error(`notravo-core: ${response.url || source} answered ${response.status}`);
  }
  const type = response.headers.get('Content-Type') || '';
  if (type.split(';')[0].trim() === 'application/wasm') {
    return (await WebAssembly.instantiateStreaming(response, imports)).instance;
  }
  // A server that does not label .wasm files: compile from the bytes instead.
  return (await WebAssembly.instantiate(await response.arrayBuffer(), imports)).instance;
}

/**
 * Loads the core. source: the .wasm's URL (a URL or string, fetched), its
 * bytes (ArrayBuffer, typed array, Node Buffer) or a compiled WebAssembly.Module.
 */
// A text block (text_block.h) at pointer in memory: flags, count, count byte
// lengths, then the UTF-8 bytes. The caller frees it.
export function readTextBlock(memory, pointer) {
  const view = new DataView(memory.buffer);
  const flags = view.getUint32(pointer, true);
  const count = view.getUint32(pointer + 4, true);
  const texts = new Array(count);
  let offset = pointer + 8 + count * 4;
  for (let i = 0; i < count; ++i) {
    const length = view.getUint32(pointer + 8 + i * 4, true);
    texts[i] = decoder.decode(new Uint8Array(memory.buffer, offset, length));
    offset += length;
  }
  return { flags, texts };
}

// An object the module made for one script object: live() gives its address
// and throws once it is disposed; dispose() frees it once (true the first
// time) and does nothing after.
function owned(address, destroy, what) {
  return {
    live() {
      if (!address) throw new Error(`notravo-core: the ${what} was disposed`);
      return address;
    },
    dispose() {
      if (!address) return false;
      destroy(address);
      address = 0;
      return true;
    },
  };
}

export async function loadNotravoCore(source) {
  const boxes = new Map();  // the filters' boxes by the number the module knows them by
  let nextBoxId = 1;
  let memory = null;

  const bytesAt = (pointer, length) => new Uint8Array(memory.buffer, pointer, length);
  const textAt = (pointer, length) => decoder.decode(bytesAt(pointer, length));
  const boxOf = (id) => {
    const entry = boxes.get(id);
    if (!entry) throw new Error(`notravo-core: filter box ${id} is gone`);
    return entry;
  };

  const imports = {
    notravo: {
      box_read_text(id) {
        const entry = boxOf(id);
        entry.pendingText = encoder.encode(String(entry.box.readText()));
        return entry.pendingText.length;
      },
      box_take_text(id, pointer) {
        const entry = boxOf(id);
        bytesAt(pointer, entry.pendingText.length).set(entry.pendingText);
        entry.pendingText = null;
      },
      box_read_selection(id, pointer) {
        const { start, end } = boxOf(id).box.readSelection();
        const view = new DataView(memory.buffer, pointer, 8);
        view.setUint32(0, start >>> 0, true);
        view.setUint32(4, end >>> 0, true);
      },
      box_write_text(id, pointer, length) {
        boxOf(id).box.writeText(textAt(pointer, length));
      },
      box_write_selection(id, start, end) {
        boxOf(id).box.writeSelection({ start: start >>> 0, end: end >>> 0 });
      },
      box_show_caret(id) {
        boxOf(id).box.showCaret();
      },
      box_pass_on(id) {
        boxOf(id).box.passOn();
      },
    },
  };

  const instance = await instantiate(source, imports);
  const wasm = instance.exports;
  memory = wasm.memory;
  wasm._initialize();

  // Arguments go through one scratch area kept for the module's life; texts
  // are written one after another (at most 3 UTF-8 bytes per UTF-16 unit) and
  // passed as (pointer, byte length). A text too long for it (a huge paste)
  // gets memory of its own for that one call.
  const scratchSize = 4096;
  const scratch = wasm.notravo_alloc(scratchSize);
  const withTexts = (texts, call) => {
    const need = texts.reduce((sum, text) => sum + text.length * 3, 0);
    const area = need > scratchSize ? wasm.notravo_alloc(need) : scratch;
    try {
      const args = [];
      let offset = area;
      for (const text of texts) {
        const { written } = encoder.encodeInto(text, bytesAt(offset, text.length * 3));
        args.push(offset, written);
        offset += written;
      }
      return call(...args);
    } finally {
      if (area !== scratch) wasm.notravo_free(area);
    }
  };

  // Reads and frees a text block: flags, count, count byte lengths, bytes.
  const takeTextBlock = (pointer) => {
    const block = readTextBlock(memory, pointer);
    wasm.notravo_free(pointer);
    return block;
  };

  return Object.freeze({
    computeBeatTimes(tempoText, rateText, unit) {
      const pointer = withTexts([String(tempoText), String(rateText)], (t, tn, r, rn) =>
        wasm.notravo_compute_beat_times(t, tn, r, rn, Number(unit) | 0));
      const { flags, texts } = takeTextBlock(pointer);
      const hasResults = (flags & resultFlags.hasResults) !== 0;
      return { status: texts[0], hasResults, results: hasResults ? texts.slice(1) : [] };
    },

    computeChart(tempoText, rateText, unit) {
      const pointer = withTexts([String(tempoText), String(rateText)], (t, tn, r, rn) =>
        wasm.notravo_compute_chart(t, tn, r, rn, Number(unit) | 0));
      const { flags, texts } = takeTextBlock(pointer);
      const hasResults = (flags & resultFlags.hasResults) !== 0;
      return {
        status: texts[0],
        hasResults,
        fits: hasResults && (flags & resultFlags.valuesFit) !== 0,
        bpmText: texts[1],
        results: hasResults ? texts.slice(2) : [],
      };
    },

    tempoForValue(valueText, noteIndex, unit, rateText) {
      const pointer = withTexts([String(valueText), String(rateText)], (v, vn, r, rn) =>
        wasm.notravo_tempo_for_value(v, vn, Number(noteIndex) >>> 0, Number(unit) | 0, r, rn));
      const { flags, texts } = takeTextBlock(pointer);
      return { outcome: tempoSearch[flags], bpmText: texts.length === 1 ? texts[0] : null };
    },

    scaleTempoText(tempoText, scale) {
      const pointer = withTexts([String(tempoText)], (t, tn) =>
        wasm.notravo_scale_tempo_text(t, tn, Number(scale)));
      return pointer === 0 ? null : takeTextBlock(pointer).texts[0];
    },

    isCompleteNumber(text) {
      return withTexts([String(text)], wasm.notravo_is_complete_number) === 1;
    },

    readNumber(text) {
      return withTexts([String(text)], wasm.notravo_read_number);
    },

    createTempoFilter(box) {
      const id = nextBoxId++;
      boxes.set(id, { box, pendingText: null });
      const filter = owned(wasm.notravo_tempo_filter_create(id), wasm.notravo_tempo_filter_destroy, 'tempo filter');
      return Object.freeze({
        onChar(code) {
          wasm.notravo_tempo_filter_on_char(filter.live(), code >>> 0);
        },
        onUpdate() {
          wasm.notravo_tempo_filter_on_update(filter.live());
        },
        dispose() {
          if (filter.dispose()) boxes.delete(id);
        },
      });
    },

    createTapTempo() {
      const estimator = owned(wasm.notravo_tap_create(), wasm.notravo_tap_destroy, 'tap estimator');
      return Object.freeze({
        tap(timeMs) {
          const outcome = tapOutcomes[wasm.notravo_tap_tap(estimator.live(), Number(timeMs))];
          const pointer = wasm.notravo_tap_bpm_text(estimator.live());
          return {
            outcome,
            bpmText: pointer === 0 ? null : takeTextBlock(pointer).texts[0],
            taps: wasm.notravo_tap_count(estimator.live()),
          };
        },
        reset() {
          wasm.notravo_tap_reset(estimator.live());
        },
        dispose() {
          estimator.dispose();
        },
      });
    },

    createClockTempo() {
      const clock = owned(wasm.notravo_clock_create(), wasm.notravo_clock_destroy, 'clock estimator');
      return Object.freeze({
        tick(timeMs) {
          return clockOutcomes[wasm.notravo_clock_tick(clock.live(), Number(timeMs))];
        },
        message(status, timeMs) {
          const byte = Number.isInteger(status) ? status : -1;
          return clockMessages[wasm.notravo_clock_message(clock.live(), byte, Number(timeMs))];
        },
        start() {
          wasm.notravo_clock_start(clock.live());
        },
        continue() {
          wasm.notravo_clock_continue(clock.live());
        },
        stop() {
          wasm.notravo_clock_stop(clock.live());
        },
        state(nowMs) {
          return clockStates[wasm.notravo_clock_state(clock.live(), Number(nowMs))];
        },
        bpmText() {
          const pointer = wasm.notravo_clock_bpm_text(clock.live());
          return pointer === 0 ? null : takeTextBlock(pointer).texts[0];
        },
        dispose() {
          clock.dispose();
        },
      });
    },
  });
}
