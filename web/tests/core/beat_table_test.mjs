// The whole beat table through the page's path: every line of the native
// beat_table (tempo, unit, rate, then 27 results) is computed again by
// notravo-core.js over notravo-core.wasm, from the tempo and rate texts the
// native program printed (the tempo's 17 significant digits read back to the
// same double), and the two lines must be equal byte for byte.
//
//   node beat_table_test.mjs <site folder> <native beat_table>
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';

const [webDir, nativeProgram] = process.argv.slice(2);
if (!webDir || !nativeProgram) {
  console.error('usage: beat_table_test.mjs <site folder> <native beat_table>');
  process.exit(2);
}
const { loadNotravoCore } = await import(pathToFileURL(join(webDir, 'notravo-core.js')));
const core = await loadNotravoCore(readFileSync(join(webDir, 'notravo-core.wasm')));

// The grid beat_table writes: 33,010 tempos, each in ms and hz at 41100 and
// in samples at 6 rates, 27 values a line.
const expectedLines = 33010 * 8;
const native = spawn(nativeProgram, [], { stdio: ['ignore', 'pipe', 'inherit'] });
const exited = new Promise((resolve) => native.on('close', resolve));
const lines = createInterface({ input: native.stdout, crlfDelay: Infinity });

const started = performance.now();
let wasmMilliseconds = 0;
let count = 0;
const differences = [];
for await (const line of lines) {
  count += 1;
  const match = /^(\S+) (\d) (\d+):/.exec(line);
  if (!match) {
    differences.push(`unreadable native line ${count}: ${line}`);
    break;
  }
  const [head, tempo, unit, rate] = match;
  const before = performance.now();
  const times = core.computeBeatTimes(tempo, rate, Number(unit));
  wasmMilliseconds += performance.now() - before;
  const ours = `${head} ${times.results.join(' ')}`;
  if (!times.hasResults || ours !== line) {
    differences.push(`native: ${line}\nweb:    ${ours}`);
    if (differences.length >= 10) break;
  }
}
const status = await exited;
const seconds = ((performance.now() - started) / 1000).toFixed(1);

if (differences.length > 0) {
  console.error(`${differences.length} differing lines (first ones):\n${differences.join('\n')}`);
  process.exit(1);
}
if (status !== 0 || count !== expectedLines) {
  console.error(`native beat_table ended with ${status} after ${count} of ${expectedLines} lines`);
  process.exit(1);
}
console.log(`${count} lines, ${count * 27} values: the web module equals the native build ` +
  `line for line (${seconds} s in all, ${(wasmMilliseconds / 1000).toFixed(1)} s in computeBeatTimes)`);
