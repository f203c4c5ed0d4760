// The tempo of a recording: a file chosen with the platform's file chooser,
// or dropped anywhere on the page, decoded by the browser (Web Audio, every
// format it reads), its tempo found by the core's estimator in a worker
// (recording-worker.js), and written into the tempo box the way typing does.
// Nothing leaves the device: the file is read here and no request carries it.
//
// While it is read: a progress bar and Cancel; the line (a status region)
// says when reading starts and what was found, once each. The found tempo's
// relatives (half, double, two-thirds...) are one-tap choices; where there is
// no steady pulse, or the file cannot be read, the line says so and the tempo
// stays.
import { quote } from './address.js';

// Web Audio holds the whole decoded recording as 32-bit floats (21 MB a
// minute of stereo at the rate below), and the page mixes it to one channel
// for the worker (10 MB a minute more). So the page takes recordings of
// about 15 minutes at most, judged from the file before it is decoded: a WAV
// or AIFF file (whose samples are stored whole) of up to 160 MB, a
// compressed one of up to 16 MB (17 minutes at 128 kbit/s). A larger file is
// answered plainly rather than risking the tab.
export const kLargestUncompressedBytes = 160 * 1024 * 1024;
export const kLargestCompressedBytes = 16 * 1024 * 1024;
// The decoded recording's rate: the file's own where its first bytes say it
// (WAV, AIFF's rate aside, FLAC, Ogg Vorbis, Opus, MP3), so the estimator
// reads the samples notravo-table reads; otherwise 44.1 kHz.
const kDecodeRate = 44100;
// Samples mixed per step, so that no step holds the page for long.
const kMixStep = 1 << 20;

// What the file's first bytes say: whether it stores its samples whole (WAV,
// AIFF), and its sample rate where the format puts it there, or 0.
async function sniff(file) {
  const bytes = new Uint8Array(await file.slice(0, 64 * 1024).arrayBuffer());
  const view = new DataView(bytes.buffer);
  const text = (at, n) => String.fromCharCode(...bytes.subarray(at, at + n));
  const magic = text(0, 4);
  const whole = magic === 'RIFF' || magic === 'RF64' || magic === 'FORM';
  let rate = 0;
  if (magic === 'RIFF' && text(12, 4) === 'fmt ' && bytes.length >= 28) rate = view.getUint32(24, true);
  if (magic === 'fLaC' && bytes.length >= 21) rate = (bytes[18] << 12) | (bytes[19] << 4) | (bytes[20] >> 4);
  if (magic === 'OggS') {
    const vorbis = text(28, 7) === '\x01vorbis';
    if (vorbis && bytes.length >= 44) rate = view.getUint32(40, true);
    if (text(28, 8) === 'OpusHead') rate = 48000;  // Opus always decodes at 48 kHz
  }
  if (!whole && magic !== 'fLaC' && magic !== 'OggS') {
    // MP3: past an ID3 tag, the first frame header's rate.
    let at = 0;
    if (text(0, 3) === 'ID3' && bytes.length >= 10) {
      at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    }
    for (; at + 3 < bytes.length; ++at) {
      if (bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) continue;
      const version = (bytes[at + 1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
      const index = (bytes[at + 2] >> 2) & 3;
      if (version === 1 || index === 3) continue;
      rate = [44100, 48000, 32000][index] / (version === 3 ? 1 : version === 2 ? 2 : 4);
      break;
    }
  }
  return { whole, rate: rate >= 8000 && rate <= 384000 ? rate : 0 };
}

// `write(bpmText)` sets the tempo, as typing would.
export function bindRecording({ details, input, progressRow, progress, cancel, line, choices }, { write }) {
  let worker = null;
  let reading = 0;  // which read is current; an older one's answers are dropped

  const say = (text) => {
    if (line.textContent !== text) line.textContent = text;
  };
  const settle = () => {
    progressRow.hidden = true;
    if (worker) worker.terminate();
    worker = null;
  };
  // `sections`: each section's line as notravo-table writes it.
  const offer = (answer, sections) => {
    choices.replaceChildren();
    if (!answer.tempo) return;
    const described = [];
    if (answer.verdict === 'varying') described.push(`Sections: ${sections.join(', ')}.`);
    const list = document.createElement('p');
    list.className = 'hint';
    list.textContent = described.join(' ');
    if (described.length) choices.append(list);
    // The tempo found (each section's where the tempo changes), then its
    // relatives.
    const found = answer.verdict === 'varying'
      ? [...new Set(answer.sections.flatMap((s) => [s.tempo, s.end_tempo]))]
      : [answer.tempo];
    const offered = [...found.map((tempo) => ({ tempo, relation: 'found' })), ...answer.alternatives];
    for (const choice of offered) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = choice.relation === 'found' ? `${choice.tempo}` : `${choice.relation} ${choice.tempo}`;
      // Heard as seen ("half 60.00"), with the unit.
      button.setAttribute('aria-label', `${button.textContent} BPM`);
      button.addEventListener('click', () => write(choice.tempo));
      choices.append(button);
    }
  };

  const read = async (file) => {
    const mine = ++reading;
    settle();
    choices.replaceChildren();
    details.open = true;
    const name = quote(file.name);
    if (file.size === 0) {
      say(`${name} is empty: there is no recording in it. The tempo stays.`);
      return;
    }
    const { whole, rate } = await sniff(file);
    const largest = whole ? kLargestUncompressedBytes : kLargestCompressedBytes;
    if (mine !== reading) return;
    if (file.size > largest) {
      say(`${name} is too long to read in the browser: it takes recordings of about 15 minutes at most. notravo-table --tempo-of reads recordings of any length. The tempo stays.`);
      return;
    }
    say(`Reading ${name}…`);
    progress.removeAttribute('value');  // decoding: no measure of how far
    progressRow.hidden = false;
    let decoded;
    try {
      const bytes = await file.arrayBuffer();
      if (mine !== reading) return;
      decoded = await new OfflineAudioContext(1, 1, rate || kDecodeRate).decodeAudioData(bytes);
    } catch {
      if (mine !== reading) return;
      settle();
      say(`${name} is not audio this browser can read (it reads MP3, AAC, Ogg, Opus, FLAC and WAV, not video or text). The tempo stays.`);
      return;
    }
    if (mine !== reading) return;
    // One channel, the mean of all, as the estimator mixes them itself (for
    // two channels the same floats, to the bit), a step at a time.
    const count = decoded.numberOfChannels;
    const mono = new Float32Array(decoded.length);
    const sources = Array.from({ length: count }, (_, c) => decoded.getChannelData(c));
    for (let start = 0; start < mono.length; start += kMixStep) {
      const end = Math.min(mono.length, start + kMixStep);
      for (let i = start; i < end; ++i) {
        let sum = 0;
        for (let c = 0; c < count; ++c) sum += sources[c][i];
        mono[i] = sum / count;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (mine !== reading) return;
    }
    const channels = [mono];
    worker = new Worker(new URL('recording-worker.js', import.meta.url), { type: 'module' });
    progress.value = 0;
    worker.onmessage = ({ data }) => {
      if (mine !== reading) return;
      if (data.type === 'progress') {
        progress.value = data.share;
        return;
      }
      settle();
      if (data.type === 'failed') {
        say(`${name} could not be read to its end. The tempo stays.`);
        return;
      }
      if (data.type === 'refused') {
        say(`${name} has a sample rate of ${data.rate} Hz; tempos are found from 8000 to 384000 Hz. The tempo stays.`);
        return;
      }
      // The window's words, with the file's name as the page quotes it, as a
      // sentence.
      const words = data.sentence.replace(file.name, name);
      say(`${words[0].toUpperCase()}${words.slice(1)}${data.answer.tempo ? '' : '. The tempo stays'}.`);
      if (data.answer.tempo) {
        write(data.answer.tempo);
        offer(data.answer, data.sections);
      }
    };
    worker.onerror = () => {
      if (mine !== reading) return;
      settle();
      say(`${name} could not be read to its end. The tempo stays.`);
    };
    worker.postMessage({ name: file.name, sampleRate: decoded.sampleRate, channels },
      channels.map((channel) => channel.buffer));
  };

  input.addEventListener('change', () => {
    if (input.files.length) read(input.files[0]);
    input.value = '';  // the same file chosen again is read again
  });
  cancel.addEventListener('click', () => {
    if (progressRow.hidden) return;
    ++reading;
    settle();
    say('Stopped reading. The tempo stays.');
  });
  // A file dropped anywhere on the page; text dropped into a field goes on
  // as before.
  const carriesFile = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) read(file);
  });
  return { read };
}
