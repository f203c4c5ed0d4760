// Finds the tempo of a decoded recording off the page's thread. Takes one
// message, { name, sampleRate, channels: [Float32Array, ...] } (the arrays
// transferred), and answers with { type: 'progress', share } messages (0 to
// 1, at most every 100 ms) then one { type: 'done', answer, line, sentence,
// sections } (recording-core.js)
// or { type: 'refused', rate }, or { type: 'failed', reason } when the module
// could not be loaded or run. The page ends the worker to cancel.
import { loadRecordingCore } from './recording-core.js';

const kFrames = 32768;  // frames interleaved and fed at a time
const kProgressMs = 100;

self.onmessage = ({ data }) => {
  find(data).catch((error) => self.postMessage({ type: 'failed', reason: String(error?.message ?? error) }));
};

async function find({ name, sampleRate, channels }) {
  const core = await loadRecordingCore(new URL('notravo-recording.wasm', import.meta.url));
  const estimator = core.createEstimator(sampleRate, channels.length);
  if (!estimator) {
    self.postMessage({ type: 'refused', rate: sampleRate });
    return;
  }
  const frames = channels.length ? channels[0].length : 0;
  const count = channels.length;
  const block = new Float32Array(kFrames * count);
  let said = performance.now();
  for (let start = 0; start < frames; start += kFrames) {
    const n = Math.min(kFrames, frames - start);
    for (let c = 0; c < count; ++c) {
      const channel = channels[c];
      for (let i = 0; i < n; ++i) block[i * count + c] = channel[start + i];
    }
    estimator.feed(block.subarray(0, n * count));
    if (performance.now() - said >= kProgressMs) {
      said = performance.now();
      self.postMessage({ type: 'progress', share: (start + n) / frames });
    }
  }
  const found = estimator.finish(name);
  estimator.dispose();
  self.postMessage({ type: 'done', ...found });
}
