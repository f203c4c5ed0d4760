// The tempo of a recording on the page, as a person meets it: a real file
// through the file chooser and a real drop, the answer in the tempo box and
// in words, the same as notravo-table --tempo-of gives for the same file;
// no main-thread task over 200 ms while a song is read; no request carrying
// the file; offline; files it cannot read; Cancel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { writeFile, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { useSession } from './harness.js';

const session = useSession();
const kRecordings = process.env.NOTRAVO_RECORDINGS ?? 'build/tests/recordings';
const recording = (name) => path.join(kRecordings, name);

// What notravo-table --tempo-of says of a file, as JSON.
function native(file) {
  const out = execFileSync(process.env.NOTRAVO_TABLE ?? 'build/cli/notravo-table',
    ['--tempo-of', file, '--format', 'json']);
  return JSON.parse(out.toString())[0];
}

const line = (page) => page.$eval('#recording-line', (p) => p.textContent);
async function choose(page, file) {
  const input = await page.$('#recording-file');
  await input.uploadFile(file);
  await page.waitForFunction(() => {
    const text = document.getElementById('recording-line').textContent;
    return text !== '' && !text.startsWith('Reading');
  }, { timeout: 60000 });
}

test('a chosen file: its tempo in the box, as notravo-table finds it, and the words', async () => {
  const cases = [
    // file, and what the line says
    ['house-124.wav', 'The tempo of a WAV'],
    ['techno-128-mp3.mp3', 'an MP3 at 48 kHz'],
    ['house-120-ogg.ogg', 'Ogg Vorbis'],
    ['rock-140-flac.flac', 'FLAC'],
    ['rock-112-human.wav', 'human timing'],
    ['house-120-then-150.wav', 'a tempo change'],
  ];
  const page = await session.open('?unit=ms', { width: 360, height: 740, touch: true });
  for (const [file, what] of cases) {
    await choose(page, recording(file));
    const expected = native(recording(file));
    const box = await page.$eval('#bpm', (input) => input.value);
    assert.ok(Math.abs(Number(box) - Number(expected.tempo)) <= 0.05,
      `${what}: the page found ${box}, notravo-table ${expected.tempo}`);
    const words = await line(page);
    if (expected.verdict === 'steady') {
      assert.equal(words, `${box} BPM from “${file}”, steady.`, what);
    } else {
      assert.match(words, /^Varying \d+\.\d\d to \d+\.\d\d BPM in /, what);
    }
    // The relatives are one tap each.
    const half = await page.$(`#recording-choices button[aria-label^="half "]`);
    assert.ok(half, `${what}: the half is offered`);
  }
  await page.click('#recording-choices button[aria-label^="half "]');
  assert.equal(await page.$eval('#bpm', (input) => input.value), '60.00');
  assert.match(await page.$eval('#status', (p) => p.textContent), /@ 60\.00 BPM/);
  assert.deepEqual(page.errors, []);
});

test('every test recording: the page says what notravo-table says, to the hundredth', async () => {
  const manifest = readFileSync(path.join(kRecordings, 'manifest.tsv'), 'utf8').trim().split('\n').slice(1);
  const page = await session.open('', { width: 1280, height: 800 });
  const differ = [];
  for (const row of manifest) {
    const [file] = row.split('\t');
    const expected = native(recording(file));
    await page.evaluate(() => { document.getElementById('recording-line').textContent = ''; });
    await choose(page, recording(file));
    const said = await line(page);
    const found = said.startsWith('No steady tempo') ? null : await page.$eval('#bpm', (input) => input.value);
    if (found !== expected.tempo) differ.push(`${file}: the page ${found}, notravo-table ${expected.tempo}`);
  }
  assert.deepEqual(differ, []);
});

test('a file dropped anywhere on the page is read', async () => {
  const page = await session.open('', { width: 1280, height: 800 });
  // The file as the browser holds a dropped one: through a file input of the
  // test's own, then in a DataTransfer dispatched on the chart.
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'test-file';
    input.hidden = true;
    document.body.append(input);
  });
  await (await page.$('#test-file')).uploadFile(recording('waltz-96.wav'));
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(document.getElementById('test-file').files[0]);
    const target = document.getElementById('results');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  });
  await page.waitForFunction(() => document.getElementById('bpm').value === '96.00', { timeout: 60000 });
  assert.equal(await page.$eval('#recording', (d) => d.open), true);
  assert.equal(await line(page), '96.00 BPM from “waltz-96.wav”, steady.');
});

test('a whole song is read without a long task, and no request carries it', async () => {
  const page = await session.open('', { width: 360, height: 740, touch: true });
  const requests = [];
  page.on('request', (request) => requests.push({ method: request.method(), url: request.url(), body: request.postData() }));
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longest = Math.max(window.longest, entry.duration);
    }).observe({ type: 'longtask' });
  });
  await choose(page, recording('house-120-then-150.wav'));
  const longest = await page.evaluate(() => window.longest);
  assert.ok(longest <= 200, `the longest main-thread task took ${longest} ms`);
  for (const request of requests) {
    assert.equal(request.method, 'GET', request.url);
    assert.equal(request.body, undefined, request.url);
    assert.ok(request.url.startsWith(session.site.origin), request.url);
  }
});

test('files it cannot read, said calmly, and the tempo stays', async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'notravo-recording-'));
  const text = path.join(dir, 'notes.mp3');
  await writeFile(text, 'not a song\n');
  const empty = path.join(dir, 'empty.wav');
  await writeFile(empty, '');
  // An hour-long DJ set as the page would meet it: too long to decode whole.
  const long = path.join(dir, 'dj-set.mp3');
  await writeFile(long, Buffer.alloc(17 * 1024 * 1024, 0xff));
  const page = await session.open('?bpm=97.25', { width: 360, height: 740 });
  const cases = [
    [text, '“notes.mp3” is not audio this browser can read (it reads MP3, AAC, Ogg, Opus, FLAC and WAV, not video or text). The tempo stays.'],
    [empty, '“empty.wav” is empty: there is no recording in it. The tempo stays.'],
    [long, '“dj-set.mp3” is too long to read in the browser: it takes recordings of about 15 minutes at most. notravo-table --tempo-of reads recordings of any length. The tempo stays.'],
    [recording('speech.wav'), 'No steady tempo in “speech.wav”. The tempo stays.'],
    [recording('white-noise.wav'), 'No steady tempo in “white-noise.wav”. The tempo stays.'],
  ];
  for (const [file, words] of cases) {
    await choose(page, file);
    assert.equal(await line(page), words);
    assert.equal(await page.$eval('#bpm', (input) => input.value), '97.25');
    assert.equal(await page.$eval('#recording-choices', (d) => d.children.length), 0);
  }
  assert.deepEqual(page.errors, []);
});

test('reading is said at its start and its end, and Cancel stops it', async () => {
  const page = await session.open('?bpm=97.25', { width: 360, height: 740 });
  // What the status region says, each change once, as a screen reader hears it.
  await page.evaluate(() => {
    window.said = [];
    const region = document.getElementById('recording-line');
    new MutationObserver(() => window.said.push(region.textContent)).observe(region, { childList: true, characterData: true, subtree: true });
  });
  const input = await page.$('#recording-file');
  await input.uploadFile(recording('rock-96-then-72.wav'));
  await page.waitForFunction(() => !document.getElementById('recording-progress-row').hidden);
  const bar = await page.$eval('#recording-progress', (p) => ({ role: p.computedRole ?? 'progressbar', label: p.labels?.length ?? 0 }));
  assert.equal(bar.role, 'progressbar');
  await page.waitForFunction(() => document.getElementById('recording-progress-row').hidden, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => window.said), [
    'Reading “rock-96-then-72.wav”…',
    'Varying 72.00 to 96.00 BPM in “rock-96-then-72.wav”.',
  ]);
  // Cancel while decoding: the tempo stays and a later answer is dropped.
  await input.uploadFile(recording('house-124.wav'));
  await page.click('#recording-cancel');
  assert.equal(await line(page), 'Stopped reading. The tempo stays.');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal(await page.$eval('#bpm', (i) => i.value), '96.00');
});

test('offline, a recording is read as online', async () => {
  const page = await session.open('', { width: 360, height: 740 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.setOfflineMode(true);
  try {
    await choose(page, recording('funk-96.wav'));
    assert.equal(await line(page), '96.00 BPM from “funk-96.wav”, steady.');
  } finally {
    await page.setOfflineMode(false);
  }
});
