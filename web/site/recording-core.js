// The tempo of a recording for the page's worker: the core's estimator,
// compiled to WebAssembly (notravo-recording.wasm, a module of its own that
// only the worker loads). Like notravo-core.js it carries data across the
// boundary and computes nothing itself.
//
//   const core = await loadRecordingCore(new URL('notravo-recording.wasm', import.meta.url));
//   const estimator = core.createEstimator(44100, 2);   // null for a rate outside 8 to 384 kHz
//   estimator.feed(interleaved);                          // a Float32Array, any length
//   estimator.finish('song.mp3')
//     -> { answer: { verdict, tempo, confidence, alternatives, sections, lowest,
//                    highest, seconds } (what notravo-table --format json says),
//          line: '128.00' | 'varying 120.00 to 150.00' | 'no steady tempo',
//          sentence: '128.00 BPM from song.mp3, steady' (the window's words),
//          sections: ['0:00-0:32 120.00', ...] (each as notravo-table writes it) }
//   estimator.dispose();
import { instantiate, readTextBlock } from './notravo-core.js';

const encoder = new TextEncoder();
// Samples written into the module per call: a quarter of a megabyte.
const kBlockSamples = 1 << 16;

export async function loadRecordingCore(source) {
  const instance = await instantiate(source, {});
  const wasm = instance.exports;
  wasm._initialize();
  return Object.freeze({
    createEstimator(sampleRate, channels) {
      let address = wasm.notravo_recording_create(Number(sampleRate), channels >>> 0);
      if (!address) return null;
      const live = () => {
        if (!address) throw new Error('recording-core: the estimator was disposed');
        return address;
      };
      return Object.freeze({
        feed(samples) {
          for (let start = 0; start < samples.length; start += kBlockSamples) {
            const part = samples.subarray(start, Math.min(samples.length, start + kBlockSamples));
            const pointer = wasm.notravo_recording_buffer(live(), part.length);
            new Float32Array(wasm.memory.buffer, pointer, part.length).set(part);
            wasm.notravo_recording_feed(live(), part.length);
          }
        },
        seconds: () => wasm.notravo_recording_seconds(live()),
        finish(name) {
          const bytes = encoder.encode(String(name));
          const area = wasm.notravo_alloc(bytes.length);
          new Uint8Array(wasm.memory.buffer, area, bytes.length).set(bytes);
          const block = wasm.notravo_recording_finish(live(), area, bytes.length);
          wasm.notravo_free(area);
          const { texts } = readTextBlock(wasm.memory, block);
          wasm.notravo_free(block);
          return { answer: JSON.parse(texts[0]), line: texts[1], sentence: texts[2], sections: texts.slice(3) };
        },
        dispose() {
          if (!address) return;
          wasm.notravo_recording_destroy(address);
          address = 0;
        },
      });
    },
  });
}
