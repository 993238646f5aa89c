// The browser edition's model under node: the WebAssembly build runs the
// README's scenario, the three lessons and the golden scenarios to the same
// CSV, byte for byte, as the native tarnwick-trace; and the readouts' number
// text is the desktop's.
//
//   node model_test.mjs SOURCE_DIR WASM TARNWICK_TRACE
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { loadModel } from '../../web/page/model.js';
import { parseScenario, playScenario, readmeScenario } from './scenario.mjs';

const [sourceDir, wasmPath, tracePath] = process.argv.slice(2);
if (!tracePath) throw new Error('usage: model_test.mjs SOURCE_DIR WASM TARNWICK_TRACE');
const model = await loadModel(fs.readFileSync(wasmPath));

// The scenarios, by name, with their text.
const scenarios = [['README step.txt', readmeScenario(path.join(sourceDir, 'README.md'))]];
for (const folder of ['lessons', 'tests/trace/golden']) {
  for (const name of fs.readdirSync(path.join(sourceDir, folder)).sort()) {
    if (name.endsWith('.txt')) scenarios.push([`${folder}/${name}`, fs.readFileSync(path.join(sourceDir, folder, name), 'utf8')]);
  }
}

for (const [name, text] of scenarios) {
  test(`${name}: the same CSV as tarnwick-trace`, () => {
    const expected = execFileSync(tracePath, ['-'], { input: text, maxBuffer: 1 << 28 }).toString('latin1');
    const rows = expected.split('\n').length - 2;  // header, and the empty string after the last line end
    assert.ok(rows > 0, 'tarnwick-trace wrote no rows');
    const actual = playScenario(model, parseScenario(model, text), rows);
    if (actual !== expected) {
      const a = actual.split('\n'), e = expected.split('\n');
      const line = a.findIndex((row, i) => row !== e[i]);
      assert.fail(`first difference on CSV line ${line + 1}:\n  page:  ${a[line]}\n  trace: ${e[line]}`);
    }
  });
}

// Number text of the readouts, from the rules: general format, 7
// significant digits for 32-bit values and 15 for 64-bit ones, no trailing
// zeros, upper-case two-digit exponent, negative zero as "0". The same
// table as the native test (tests/base/number_text_test.cpp).
test('number text as the desktop shows it', () => {
  const floats = [
    [2.0, '2'], [0.1, '0.1'], [-2.5, '-2.5'], [0.0, '0'], [-0.0, '0'], [3e-8, '3E-08'],
    [12345678.0, '1.234568E+07'], [1234567.0, '1234567'], [0.0001, '0.0001'], [0.00001, '1E-05'],
    [64.21034, '64.21034'], [100.0, '100'], [49.9, '49.9'], [10000.0, '10000'], [0.0025, '0.0025'],
    [-50.0, '-50'],
  ];
  const doubles = [
    [0.1, '0.1'], [Math.fround(0.1), '0.100000001490116'], [-0.0, '0'], [100.0, '100'],
    [64.2103424567891234, '64.2103424567891'], [1e15, '1E+15'], [123456789012345.0, '123456789012345'],
    [2.5e-7, '2.5E-07'],
  ];
  for (const [value, text] of floats) assert.equal(model.formatFloat(value), text, `float ${value}`);
  for (const [value, text] of doubles) assert.equal(model.formatDouble(value), text, `double ${value}`);
});
