// Scenario files of tarnwick-trace read for the browser edition's tests:
// "ticks N", "TICK event [/ event ...]" and "TICK say TEXT" lines (captions,
// kept apart: they are no events), "#" comments. Only what the tests'
// scenarios need: tarnwick-trace itself judges bad files.
import fs from 'node:fs';

export function parseScenario(text) {
  let ticks = null;
  const events = [], captions = [];
  for (const raw of text.replace(/^\uFEFF/, '').split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (line === '') continue;
    const words = line.split(/\s+/);
    if (words[0] === 'ticks') {
      ticks = Number(words[1]);
      continue;
    }
    const tick = Number(words[0]);
    if (words[1] === 'say') {
      captions.push({ tick, text: line.slice(line.indexOf('say', words[0].length) + 3).trim() });
      continue;
    }
    for (const part of line.slice(words[0].length).split('/')) {
      const [kind, ...args] = part.trim().split(/\s+/);
      events.push({ tick, kind, args: args.map(Number) });
    }
  }
  return { ticks, events, captions };
}

// The scenario of the README's example (the block written to step.txt).
export function readmeScenario(readmePath) {
  const readme = fs.readFileSync(readmePath, 'utf8');
  const match = readme.match(/cat > step\.txt <<'SCENARIO'\n([\s\S]*?)\nSCENARIO\n/);
  if (!match) throw new Error('the README has no step.txt scenario');
  return match[1] + '\n';
}

// Applies one event through the model's operator actions.
export function applyEvent(model, event) {
  const [a, b] = event.args;
  switch (event.kind) {
    case 'slider': return model.changeSlider(a, b);
    case 'drag': return model.dragSlider(a, b);
    case 'release': return model.releaseSlider(a);
    case 'gain': return model.changeTuning(0, a);
    case 'integral': return model.changeTuning(1, a);
    case 'derivative': return model.changeTuning(2, a);
    case 'auto': return model.clickAuto();
    case 'manual': return model.clickManual();
  }
  throw new Error(`unknown event ${event.kind}`);
}

// Plays a scenario as tarnwick-trace does (each event after tick - 1 and
// before its tick) and returns the CSV text.
export function playScenario(model, scenario, ticks) {
  model.start();
  const rows = [model.csvHeader(), '\n'];
  let next = 0;
  for (let tick = 1; tick <= ticks; ++tick) {
    while (next < scenario.events.length && scenario.events[next].tick === tick) {
      applyEvent(model, scenario.events[next++]);
    }
    model.tick();
    rows.push(model.csvRow());
  }
  return rows.join('');
}
