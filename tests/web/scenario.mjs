// Scenario files of tarnwick-trace for the browser edition's tests, read
// by the module's own parser (lab.js's parse: the runner's C++ parser in
// WebAssembly, so a file the runner refuses is refused here too) and played
// through the page's one function that applies an event (controls.js).
import fs from 'node:fs';
import path from 'node:path';
import { loadModel } from '../../web/page/model.js';
import { labOf } from '../../web/page/lab.js';
import { Controls, actOnModel, applyEvent } from '../../web/page/controls.js';

// The model a built site runs: its tarnwick-wasm.js holds the module as base64.
export async function siteModel(siteDir) {
  const script = fs.readFileSync(path.join(siteDir, 'tarnwick-wasm.js'), 'latin1');
  const match = script.match(/TARNWICK_WASM_BASE64 = "([A-Za-z0-9+/=]*)"/);
  if (!match) throw new Error(`${siteDir}/tarnwick-wasm.js holds no module`);
  return loadModel(Buffer.from(match[1], 'base64'));
}

// A scenario's { ticks, events: [{tick, kind, args}], captions }, as the
// page reads a file; a file the parser refuses throws its message.
export function parseScenario(model, text) {
  const scenario = labOf(model).parse(text);
  if (scenario.error) throw new Error(`scenario line ${scenario.error}`);
  return scenario;
}

// The scenario of the README's example (the block written to step.txt).
export function readmeScenario(readmePath) {
  const readme = fs.readFileSync(readmePath, 'utf8');
  const match = readme.match(/cat > step\.txt <<'SCENARIO'\n([\s\S]*?)\nSCENARIO\n/);
  if (!match) throw new Error('the README has no step.txt scenario');
  return match[1] + '\n';
}

// Under node there is no window: each control stands in for the window's
// own, with the same methods, and acts on the model as the window's does.
function modelControl(model, control) {
  return {
    change: (position) => actOnModel(model, control, 'change', position),
    dragThumbTo: (position) => actOnModel(model, control, 'drag', position),
    releaseThumb: () => actOnModel(model, control, 'release'),
    click: () => actOnModel(model, control, 'click'),
  };
}

// Plays a scenario as tarnwick-trace does (each event after tick - 1 and
// before its tick) and returns the CSV text.
export function playScenario(model, scenario, ticks) {
  const controls = new Controls(model.windows);
  const controlFor = (role) => modelControl(model, controls.role(role));
  model.start();
  const rows = [model.csvHeader(), '\n'];
  let next = 0;
  for (let tick = 1; tick <= ticks; ++tick) {
    while (next < scenario.events.length && scenario.events[next].tick === tick) {
      applyEvent(controls, scenario.events[next++], controlFor);
    }
    model.tick();
    rows.push(model.csvRow());
  }
  return rows.join('');
}
