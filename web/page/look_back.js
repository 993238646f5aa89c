// A whole run to look back on, in the classroom strip: the trend shows the
// last 100 s (at 8x, some twelve seconds of the student's time), so the
// strip draws the whole run so far as tarnwick-trace --plot draws it for the
// run's scenario (the same nine pens in the trend's colours), zoomed to one
// step on request, and sets the run beside the one before it (the run a
// restart or another lesson ended) as tarnwick-trace --compare does, so
// that lesson 4 can be set against lesson 3.
//
// The pictures and the figures come from the model module (lab.js): the
// runner's own code on the runs' scenarios.

// Plant time of a tick's start (events apply before it) as m:ss.
import { element } from './dom.js';

function eventTime(tick) {
  const seconds = Math.floor((tick - 1) / 4);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

export class LookBack {
  constructor(page, classroom) {
    this.page = page;
    this.classroom = classroom;
    this.lab = classroom.lab;
    this.runName = '';        // this run's files' name at its last tick
    this.earlierName = '';    // the run before's, for the comparison
    this.url = null;          // the picture shown
    this.build();
    page.hooks.on('tick', () => {
      this.runName = classroom.runName();
    });
    // A new run: the one that ends here (if it ran at all) is the run
    // before, which the module keeps too.
    page.hooks.on('build', () => {
      if (this.runName) this.earlierName = this.runName;
      this.runName = '';
      this.close();
      this.compareButton.disabled = !this.lab.hasEarlierRun();
    });
  }

  // One button in the strip (the strip stays small, the window large); the
  // pictures open in a dialog over the page, as large as the screen
  // allows, with the zoom and the comparison in it. Escape or Close shuts it.
  build() {
    const open = element('button', { type: 'button' }, 'Whole run');
    open.addEventListener('click', () => this.show(-1));
    this.zoom = element('select', { 'aria-label': 'Zoom to a step' });
    this.zoom.addEventListener('focus', () => this.listSteps());
    this.zoom.addEventListener('pointerdown', () => this.listSteps());
    this.zoom.addEventListener('change', () => this.show(Number(this.zoom.value)));
    this.compareButton = element('button', { type: 'button', disabled: '' }, 'Compare with the run before');
    this.compareButton.addEventListener('click', () => this.compare());
    const closeButton = element('button', { type: 'button' }, 'Close');
    closeButton.addEventListener('click', () => this.close());
    this.listSteps();

    this.dialog = element('dialog', { className: 'lookback', 'aria-label': 'Look back on the run' });
    this.caption = element('p', { className: 'lookback-caption' });
    const bar = element('div', { className: 'lookback-bar' });
    bar.append(this.zoom, this.compareButton, closeButton);
    this.picture = element('img', { alt: '' });
    this.figures = element('pre', { className: 'compare', 'aria-label': 'Comparison with the run before', hidden: '' });
    this.dialog.append(bar, this.caption, this.picture, this.figures);
    this.dialog.addEventListener('close', () => this.close());
    document.body.append(this.dialog);
    // Beside the step test, among the tools on the run.
    const tools = this.classroom.controls.querySelector('[aria-label="Tuning"]') ?? this.classroom.controls;
    tools.append(open);
  }

  // The zoom's choices: the whole run, then each step by its start.
  listSteps() {
    const chosen = this.zoom.value;
    const options = [element('option', { value: '-1' }, 'Zoom: whole run')];
    const count = this.lab.blockCount();
    for (let i = 1; i <= count; ++i) {
      const first = this.lab.blockFirstTick(i);
      if (first <= 0 || first > this.page.ticks) break;
      options.push(element('option', { value: String(i) }, `Step ${i} at ${eventTime(first)}`));
    }
    this.zoom.replaceChildren(...options);
    this.zoom.value = options.some((o) => o.value === chosen) ? chosen : '-1';
  }

  // The run so far, whole (`step` -1) or from step `step`'s start to the
  // next step's (or to now).
  show(step) {
    if (this.page.ticks < 2) {
      this.classroom.say('The run has no two ticks to plot yet.');
      return;
    }
    let from = 0, to = 0;
    if (step > 0) {
      from = this.lab.blockFirstTick(step);
      const next = this.lab.blockFirstTick(step + 1);
      to = next > from ? next - 1 : 0;
    }
    const name = `${this.runName || this.classroom.runName()}.txt`;
    this.listSteps();
    this.zoom.value = String(step);
    const svg = this.lab.runPlot(from, to, name);
    this.figures.hidden = true;
    this.showPicture(svg, step > 0 ? `Step ${step} of this run, as tarnwick-trace --plot draws it for ${name}` :
      `The whole run so far, as tarnwick-trace --plot draws it for ${name} (the scenario downloaded now)`,
    'The whole run: set point, measured value, the controller\'s terms and output, and both valves over time');
  }

  // This run beside the run before: the figures side by side and both
  // levels in one picture.
  compare() {
    if (!this.lab.hasEarlierRun()) return;
    const now = `${this.runName || this.classroom.runName()}.txt`;
    const before = `${this.earlierName || 'the-run-before'}.txt`;
    const names = `${before}\n${now}`;
    this.figures.textContent = this.lab.compare(false, names);
    this.figures.hidden = false;
    this.showPicture(this.lab.compare(true, names),
      `This run beside the run before (tarnwick-trace --compare ${before} ${now} gives the same):`,
      'The tank level of the run before and of this run over time');
  }

  showPicture(svg, caption, description) {
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    this.picture.src = this.url;
    this.picture.alt = description;
    this.caption.textContent = caption;
    if (!this.dialog.open) this.dialog.showModal();
  }

  close() {
    if (this.dialog.open) this.dialog.close();
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = null;
    this.picture.removeAttribute('src');
  }
}
