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

// The most the page decodes at once: Web Audio holds the whole decoded
// recording as 32-bit floats (about 10 MB a minute of stereo), so a longer
// file is answered plainly rather than risking the tab.
export const kLargestBytes = 64 * 1024 * 1024;
// The decoded recording's rate: the estimator's analysis runs near 11 kHz,
// and 44.1 kHz is what notravo-table reads most songs at.
const kDecodeRate = 44100;

const clock = (seconds) => {
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
};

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
  const offer = (answer) => {
    choices.replaceChildren();
    if (!answer.tempo) return;
    const described = [];
    if (answer.verdict === 'varying') {
      const parts = answer.sections.map((s) => s.tempo === s.end_tempo
        ? `${clock(s.start)}–${clock(s.end)} ${s.tempo}`
        : `${clock(s.start)}–${clock(s.end)} ${s.tempo} to ${s.end_tempo}`);
      described.push(`Sections: ${parts.join(', ')}.`);
    }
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
    if (file.size > kLargestBytes) {
      say(`${name} is too large to read in the browser (over 64 MB). notravo-table --tempo-of reads recordings of any length. The tempo stays.`);
      return;
    }
    say(`Reading ${name}…`);
    progress.removeAttribute('value');  // decoding: no measure of how far
    progressRow.hidden = false;
    let decoded;
    try {
      const bytes = await file.arrayBuffer();
      if (mine !== reading) return;
      decoded = await new OfflineAudioContext(1, 1, kDecodeRate).decodeAudioData(bytes);
    } catch {
      if (mine !== reading) return;
      settle();
      say(`${name} is not audio this browser can read (it reads MP3, AAC, Ogg, Opus, FLAC and WAV, not video or text). The tempo stays.`);
      return;
    }
    if (mine !== reading) return;
    const channels = [];
    for (let c = 0; c < decoded.numberOfChannels; ++c) channels.push(decoded.getChannelData(c).slice());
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
        offer(data.answer);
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
