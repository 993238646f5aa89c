// The classroom strip around the window (above it on a wide screen, below it
// where the screen is tall, never over it): the plant's clock, Pause and
// Resume, Restart and the speed; the four lessons, played through the
// page's own controls with their captions and the step figures of each
// step; the step test; the run's CSV, scenario and picture; a scenario file
// played back; links that open a lesson at a speed. An exercise plays
// here too, its setup whatever the student does (exercise.js shows its
// task and checks it); Restart plays it again.
//
// The figures, the step test, the scenario, the CSV and the picture come
// from the model module, made by tarnwick-trace's own code for the run's
// scenario (lab.js), so the page and the runner cannot disagree.
//
// The strip follows the page's hooks (the clock's ticks, its run and stop,
// each build of the window, the operator's actions); the layout places it
// and sizes its notes, and hears on the 'room' hook when its texts change.
import { element } from './dom.js';
import { labOf } from './lab.js';
// The lessons of lessons/, made into a module by the web build.
import { LESSONS } from 'tarnwick-lessons';

const SPEEDS = [1, 2, 4, 8];
const TICK_SECONDS = 0.25;
// The largest scenario file the page opens: some 400,000 events, days of
// plant time. The runner, tarnwick-trace, takes any size.
export const LARGEST_FILE_BYTES = 8e6;

// A size in words: "2.9 MB", "512 bytes".
function size(bytes) {
  return bytes < 100000 ? `${bytes} bytes` : `${(bytes / 1e6).toFixed(1)} MB`;
}

// Plant time of `ticks` for a file name: "2m05s", "2m05.25s".
function plantTimeName(ticks) {
  const quarters = ticks % 4;
  const seconds = Math.floor(ticks / 4);
  const fraction = quarters ? `.${String(quarters * 25).padStart(2, '0')}` : '';
  return `${Math.floor(seconds / 60)}m${String(seconds % 60).padStart(2, '0')}${fraction}s`;
}
// A block's text begins with its captions, then its heading line.
const BLOCK_HEADING = /^\d+\.\d\d s \(tick \d+\): /;

// Plant time of `ticks` as m:ss (minutes go on past 59).
export function clockText(ticks) {
  const seconds = Math.floor(ticks * TICK_SECONDS);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// A duration in words for the notices: "42 s", "3 min 5 s", "1 h 2 min".
function duration(ms) {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s} s`;
  if (s < 3600) return `${Math.floor(s / 60)} min ${s % 60} s`;
  return `${Math.floor(s / 3600)} h ${Math.floor((s % 3600) / 60)} min`;
}

// A lesson's number and its title from its file: "3-derivative" and
// "# Lesson 3: derivative action against the lag of the valve."
function lessonTitle(lesson) {
  const number = Number.parseInt(lesson.name, 10);
  const match = lesson.text.match(/^# Lesson \d+: ([^.,;\n]*)/m);
  const what = match ? match[1].trim() : lesson.name.replace(/^\d+-/, '');
  return { number, title: `Lesson ${number}: ${what.charAt(0).toUpperCase()}${what.slice(1)}` };
}

// The link's settings, #lesson=N&speed=S, for lessons 1 to `lessons`:
// { lesson, speed } (null where not given or not right) and `wrong`, what
// of the link is not right, in words. An exercise=N is the exercises'
// (exercise.js follows it): here only whether the link names one.
export function readLink(hash, lessons) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const wrong = [];
  const read = (name, right, says) => {
    if (!params.has(name)) return null;
    const text = params.get(name), value = Number(text);
    if (text !== '' && right(value)) return value;
    wrong.push(`${name}=${text} ${says}`);
    return null;
  };
  const lesson = read('lesson', (n) => Number.isInteger(n) && n >= 1 && n <= lessons, `is not a lesson (they are 1 to ${lessons})`);
  const speed = read('speed', (n) => SPEEDS.includes(n), `is not a speed (${SPEEDS.join(', ')})`);
  for (const name of params.keys()) {
    if (name !== 'lesson' && name !== 'speed' && name !== 'exercise') wrong.push(`${name} is not a setting of the link`);
  }
  return { lesson, speed, wrong, exercise: params.has('exercise') };
}

export class Classroom {
  constructor(page) {
    this.page = page;
    this.lab = labOf(page.model);
    this.lessons = LESSONS.map((lesson) => ({ ...lesson, ...lessonTitle(lesson) })).sort((a, b) => a.number - b.number);
    this.playing = null;      // the lesson or file playing: { label, source, events, captions, ticks, next, nextCaption, live, ended }
    this.source = 'free-play';  // what the run is, for its files' names: a lesson's, a file's, free play
    this.pendingTick = 0;     // the tick the operator's last action acts before
    this.reading = 0;         // counts the files opened: a newer one (or a lesson) cancels an older read
    this.applying = false;    // true while a lesson's event acts through the controls
    this.shownBlocks = 0;
    this.held = 0;            // ms the plant stood still while the page was out of sight
    this.ownActions = false;  // the run holds actions of the operator's own (not a lesson's)
    this.stopAtSteps = false; // a lesson waits at each of its steps for Continue
    this.waiting = false;     // a lesson waits at a step now
    this.build();
    const hooks = page.hooks;
    hooks.on('beforeTick', () => this.beforeTick());
    hooks.on('tick', () => this.afterTick());
    hooks.on('build', () => this.reset());
    hooks.on('held', (ms) => this.pageHeld(ms));
    // The page's own run and stop (and the test hook's) show on the button.
    hooks.on('run', () => this.showClock());
    hooks.on('stop', () => this.showClock());
    hooks.on('action', (event) => {
      this.pendingTick = event.tick;
      if (!this.applying) this.ownActions = true;
      this.tookOver();
    });
    this.reset();
  }

  // What the strip follows in the browser, added once at the start.
  listen() {
    const page = this.page;
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) this.sayHeld();
    });
    // Where the browser says it froze the page (the Page Lifecycle events),
    // its own account of the time; the clock's gap covers the rest.
    document.addEventListener('freeze', () => { this.frozenAt = performance.now(); });
    document.addEventListener('resume', () => {
      if (this.frozenAt === undefined) return;
      const ms = performance.now() - this.frozenAt;
      this.frozenAt = undefined;
      page.clock.lastBeat = null;  // the gap is counted here, not again at the next tick
      this.pageHeld(ms, true);
    });
    // Back and Forward move between the choices the address records.
    window.addEventListener('hashchange', () => this.followLink());
  }

  // ---- The strip ----
  build() {
    const strip = element('section', { id: 'classroom', className: 'classroom', 'aria-label': 'Classroom' });
    const controls = element('div', { className: 'controls' });

    this.clock = element('span', { className: 'clock', role: 'timer', 'aria-label': 'Clock: plant time' }, '0:00');
    this.pause = element('button', { type: 'button' }, 'Pause');
    this.pause.addEventListener('click', () => (this.page.clock.running ? this.page.stop() : this.resume()));
    const restart = element('button', { type: 'button' }, 'Restart');
    restart.addEventListener('click', () => this.restartChosen());
    const time = element('div', { className: 'group', role: 'group', 'aria-label': 'Time' });
    time.append(this.clock, this.pause, restart);

    const speed = element('div', { className: 'group speed', role: 'group', 'aria-label': 'Speed' });
    speed.append(element('span', { 'aria-hidden': 'true' }, 'Speed'));
    this.speedButtons = SPEEDS.map((s) => {
      const button = element('button', { type: 'button', 'aria-pressed': String(s === 1) }, `${s}x`);
      button.addEventListener('click', () => this.setSpeed(s));
      speed.append(button);
      return button;
    });

    const lessonGroup = element('div', { className: 'group' });
    const label = element('label', { for: 'lesson-choice' }, 'Lesson');
    this.choice = element('select', { id: 'lesson-choice' });
    this.choice.append(element('option', { value: '0' }, 'Free play'));
    for (const lesson of this.lessons) this.choice.append(element('option', { value: String(lesson.number) }, lesson.title));
    // Chosen, then started: arrow keys that pass over the lessons start none.
    this.start = element('button', { type: 'button' }, 'Start');
    this.start.addEventListener('click', () => this.startChosen());
    const stops = element('label', { className: 'stops' });
    this.stops = element('input', { type: 'checkbox' });
    this.stops.addEventListener('change', () => {
      this.stopAtSteps = this.stops.checked;
      if (!this.stopAtSteps && this.waiting) this.resume();
    });
    stops.append(this.stops, ' Stop at each step');
    lessonGroup.append(label, this.choice, this.start, stops);

    const test = element('div', { className: 'group', role: 'group', 'aria-label': 'Tuning' });
    const stepTest = element('button', { type: 'button' }, 'Step test');
    stepTest.addEventListener('click', () => this.stepTest());
    this.useSettings = element('button', { type: 'button', disabled: '' }, 'Use these settings');
    this.useSettings.addEventListener('click', () => this.applySettings());
    test.append(stepTest, this.useSettings);

    const files = element('div', { className: 'group', role: 'group', 'aria-label': 'Files' });
    // Each of the run as it stands at the clock's tick, named by the run
    // and that tick (runName).
    const downloads = [
      ['Download CSV', () => this.download('csv', 'text/csv', () => this.lab.csv())],
      ['Download scenario', () => this.download('txt', 'text/plain', () => this.scenarioText())],
      ['Download picture', () => this.download('svg', 'image/svg+xml', () => this.lab.picture(`${this.runName()}.txt`))],
    ];
    for (const [name, action] of downloads) {
      const button = element('button', { type: 'button' }, name);
      button.addEventListener('click', action);
      files.append(button);
    }
    this.fileInput = element('input', { type: 'file', accept: '.txt,text/plain', hidden: '', 'aria-hidden': 'true', tabindex: '-1' });
    this.fileInput.addEventListener('change', () => this.openFile());
    const open = element('button', { type: 'button' }, 'Open scenario');
    open.addEventListener('click', () => this.fileInput.click());
    files.append(open, this.fileInput);

    controls.append(time, speed, lessonGroup, test, files);

    this.notes = element('div', { className: 'notes' });
    this.caption = element('p', { className: 'caption', 'aria-live': 'polite' });
    this.notice = element('p', { className: 'notice', role: 'status' });
    // The step test's report, a region named by its heading; the figures a
    // log, whose new blocks a screen reader reads out.
    this.identified = element('section', { 'aria-labelledby': 'steptest-heading' });
    this.identifiedHeading = element('h2', { id: 'steptest-heading', className: 'heading' }, 'Step test');
    this.identifiedText = element('pre', { className: 'steptest' });
    this.identified.append(this.identifiedHeading, this.identifiedText);
    this.steps = element('ol', { className: 'steps', role: 'log', 'aria-live': 'polite', 'aria-label': 'Step figures' });
    this.notes.append(this.identified, this.steps);
    // The texts take the height the layout gives them, whatever their
    // length: the caption and the notices at the top, each scrolling when
    // longer than its share, the figures below in the rest.
    this.texts = element('div', { className: 'texts' });
    this.texts.append(this.caption, this.notice, this.notes);
    strip.append(controls, this.texts);
    this.strip = strip;
    this.controls = controls;
  }

  // Another module's group of controls, after the strip's own, and its
  // notes, between the step test's and the step figures.
  addTools(group, notes) {
    this.controls.append(group);
    this.steps.before(notes);
  }

  // ---- Clock, pause, speed ----
  showClock() {
    this.clock.textContent = clockText(this.page.ticks);
    this.pause.textContent = this.page.clock.running ? 'Pause' : this.waiting ? 'Continue' : 'Resume';
    this.showOpenBlock();
  }

  resume() {
    if (this.waiting) {
      this.waiting = false;
      this.say(this.playing ? `${this.playing.label}: playing.` : '');
    }
    this.page.run();
  }

  setSpeed(speed, record = true) {
    this.page.clock.setSpeed(speed);
    this.speedButtons.forEach((b, i) => b.setAttribute('aria-pressed', String(SPEEDS[i] === speed)));
    if (record) this.writeLink();
  }

  // Restart: an exercise starts again from its setup (another attempt), a
  // lesson that plays starts again; otherwise free play afresh.
  restartChosen() {
    const p = this.playing;
    if (p?.task) this.play(p.label, p.source, p.scenario);
    else if (p && p.live && p.number) this.startLesson(p.number, true, false);
    else this.freePlay();
  }

  // The state of opening in free play: nothing plays (an exercise ends).
  freePlay(record = true) {
    ++this.reading;
    this.playing = null;
    this.page.hooks.fire('play', null);
    this.waiting = false;
    this.ownActions = false;
    this.source = 'free-play';
    this.choice.value = '0';
    this.page.restart();
    this.say('');
    if (!this.page.clock.running) this.page.run();
    if (record) this.writeLink();
  }

  // The lesson chosen (or free play), started.
  startChosen() {
    const number = Number(this.choice.value);
    if (number > 0) this.startLesson(number);
    else this.ask('Free play', () => this.freePlay());
  }

  // Does `action` at once, unless the run holds the operator's own actions:
  // then asks first, in the notice, with a button to go on and one to keep
  // the run. `what` names what would discard it.
  ask(what, action) {
    if (!this.ownActions) {
      action();
      return;
    }
    const go = element('button', { type: 'button' }, `${what}: discard this run`);
    const keep = element('button', { type: 'button' }, 'Keep this run');
    const done = () => {
      this.notice.replaceChildren();
      this.fitAgain();
    };
    go.addEventListener('click', () => { done(); this.ownActions = false; action(); });
    keep.addEventListener('click', () => {
      done();
      this.choice.value = String(this.playing?.live ? this.playing.number ?? 0 : 0);
    });
    this.notice.replaceChildren(`This run holds your own actions (${clockText(this.page.ticks)} of plant time); ${what} starts afresh. `, go, ' ', keep);
    this.fitAgain();
    go.focus({ preventScroll: true });
  }

  // The browser held the page (a frozen tab): the gap is said at once when
  // the page is in sight, else on return.
  pageHeld(ms, resumed = false) {
    // A tick that comes before the page hears it was resumed: the resume
    // event counts that time.
    if (!resumed && this.frozenAt !== undefined) return;
    this.held += ms;
    if (!document.hidden) this.sayHeld();
  }

  sayHeld() {
    if (this.held < 1000) return;
    this.say(`The browser held this page: the plant stood still for ${duration(this.held)} (the run goes on from where it stopped).`);
    this.held = 0;
  }

  say(text) {
    this.notice.textContent = text;
    this.fitAgain();
  }

  // A caption or a notice of another length: the window makes room again.
  fitAgain() {
    this.page.hooks.fire('room');
  }

  // ---- Lessons and scenario files ----
  // Lesson `number` from its start, once the operator agrees to discard a
  // run of their own; `record`: the choice goes into the address's history.
  startLesson(number, record = true, asking = true) {
    const lesson = this.lessons.find((l) => l.number === number);
    if (!lesson) {
      this.say(`There is no lesson ${number}: the lessons are 1 to ${this.lessons.length}.`);
      return;
    }
    (asking ? this.ask.bind(this) : (what, action) => action())(lesson.title, () => {
      ++this.reading;  // a file still being read will not play
      const scenario = this.lab.parse(lesson.text);
      if (scenario.error) {
        this.say(`${lesson.name}.txt:${scenario.error}`);
        return;
      }
      this.choice.value = String(number);
      this.play(lesson.title, `lesson-${number}`, scenario, number);
      if (record) this.writeLink();
    });
  }

  // A scenario file from the Open scenario button: read and parsed as the
  // runner parses it, its bytes as they are (a line and a column count as
  // the runner counts them), piece by piece while the plant runs on. A
  // file refused, or too large, or unreadable, says why and leaves the
  // run as it is; the run restarts only when the file is good.
  async openFile() {
    const file = this.fileInput.files[0];
    this.fileInput.value = '';
    if (!file) return;
    const reading = ++this.reading;
    const current = () => reading === this.reading;
    try {
      if (file.size > LARGEST_FILE_BYTES) {
        this.say(`${file.name}: ${size(file.size)} is more than the page opens (${size(LARGEST_FILE_BYTES)}); ` +
          'tarnwick-trace plays it. The run goes on.');
        return;
      }
      const progress = (bytes) => {
        if (current() && bytes < file.size) this.say(`${file.name}: reading, ${size(bytes)} of ${size(file.size)}; the run goes on meanwhile.`);
      };
      const scenario = await this.lab.parseFile(file, { progress, cancelled: () => !current() });
      if (!scenario || !current()) return;
      if (scenario.error) {
        this.say(`${file.name}:${scenario.error}. The run goes on.`);
        return;
      }
      this.choice.value = '0';
      this.play(file.name, file.name.replace(/\.txt$/i, ''), scenario);
      this.writeLink();
    } catch (error) {
      // Whatever else goes wrong (the browser cannot read the file, memory
      // runs out) is said too, never left to a console.
      if (current()) this.say(`${file.name} could not be opened: ${error.message}. The run goes on.`);
    }
  }

  // Plays a scenario from the state of opening, its events at their ticks
  // through the window's controls, its captions shown as their steps begin,
  // for its tick count (the runner's rule: every scenario played has one).
  // `source` names the run's files.
  play(label, source, scenario, number = null) {
    this.playing = null;
    this.waiting = false;
    this.ownActions = false;
    this.page.restart();
    this.source = source;
    this.playing = { label, number, events: scenario.events, captions: scenario.captions, ticks: scenario.ticks, next: 0, nextCaption: 0, live: true, ended: false };
    // An exercise's setup plays whatever the student does (exercise.js).
    if (scenario.task) Object.assign(this.playing, { scenario, source, task: scenario.task, exerciseNumber: scenario.exerciseNumber });
    this.say(scenario.task
      ? `${label}: its setup plays whatever you do; reach the goals with the controls that are not locked.`
      : `${label}: playing. Moving a control takes over from the lesson.`);
    this.page.hooks.fire('play', this.playing);
    if (!this.page.clock.running) this.page.run();
  }

  beforeTick() {
    const p = this.playing;
    if (!p || !p.live) return;
    const tick = this.page.ticks + 1;
    this.applying = true;
    try {
      while (p.next < p.events.length && p.events[p.next].tick <= tick) this.act(p.events[p.next++]);
    } finally {
      this.applying = false;
    }
    while (p.nextCaption < p.captions.length && p.captions[p.nextCaption].tick <= tick) {
      const caption = p.captions[p.nextCaption++].text;
      this.lab.say(caption);
      this.caption.textContent = caption;
      // A step after the first: the lesson waits there, if asked to.
      if (this.stopAtSteps && tick > 1) p.waitAfterTick = true;
      this.fitAgain();
    }
  }

  afterTick() {
    this.syncFigures();
    const p = this.playing;
    if (p && p.live && !p.ended && this.page.ticks >= p.ticks) {
      // The lesson's last tick: paused, with every step's figures in view,
      // from the first; the run is free play from here.
      p.ended = true;
      p.live = false;
      p.waitAfterTick = false;
      this.page.stop();
      this.caption.textContent = '';
      this.toFreePlay();
      this.say(`${p.label}: the end, at ${clockText(this.page.ticks)}. Every step's figures are below; Resume goes on in free play.`);
      this.showClock();
      this.notes.scrollTop = this.steps.offsetTop;  // the figures from the first
      return;
    } else if (p && p.live && p.waitAfterTick) {
      p.waitAfterTick = false;
      this.waiting = true;
      this.page.stop();
      this.say(`${p.label}: waiting at ${clockText(this.page.ticks)} for you to read the step; Continue goes on.`);
    }
    this.showClock();
  }

  // The run goes on as free play: the selector and the address say so.
  toFreePlay() {
    this.choice.value = '0';
    this.writeLink(false);
  }

  // One event through the window's own controls, as the student's input
  // would make it: the slider moves, the button acts.
  act(event) {
    // An exercise's setup happens whatever the student does: a thumb the
    // student holds on its slider is let go first (the student's release).
    if (this.playing?.task) {
      const bar = this.page.control(this.page.controls.target(event).role);
      if (bar?.thumbAt != null && bar.releaseThumb) bar.releaseThumb();
    }
    this.page.apply(event);
  }

  // Any action not played by the lesson is the student's: the lesson stops
  // playing there, and the run goes on as free play.
  tookOver() {
    if (this.applying || !this.playing?.live || this.playing.task) return;
    this.playing.live = false;
    this.waiting = false;
    this.caption.textContent = '';
    this.toFreePlay();
    this.say(`${this.playing.label}: you took over at ${clockText(this.page.ticks)}; the lesson's further steps will not play. Free play goes on.`);
  }

  // A fresh run (the window rebuilt): no figures, no step test, no caption.
  // (The layout places the strip after every build.)
  reset() {
    this.shownBlocks = 0;
    this.steps.replaceChildren();
    this.openItem = null;
    this.caption.textContent = '';
    this.identifiedText.textContent = '';
    this.identified.hidden = true;
    this.useSettings.disabled = true;
    this.settings = null;
    this.showClock();
  }

  // ---- Step figures ----
  // A block's text as a list item: its captions, then its figures.
  blockItem(text, open) {
    const item = element('li', { className: open ? 'open' : '' });
    const lines = text.replace(/\n+$/, '').split('\n');
    const heading = lines.findIndex((line) => BLOCK_HEADING.test(line));
    for (const caption of lines.slice(0, Math.max(0, heading))) item.append(element('p', { className: 'say' }, caption));
    // The open step: still going on, or the last one of a lesson that ended.
    if (open) item.append(element('p', { className: 'sofar' }, this.playing?.ended ? 'The last step, to the lesson\'s end:' : 'This step so far:'));
    item.append(element('pre', {}, lines.slice(Math.max(0, heading)).join('\n')));
    return item;
  }

  syncFigures() {
    const count = this.lab.blockCount();
    if (count < this.shownBlocks) {
      this.reset();
      this.fitAgain();
    }
    for (; this.shownBlocks < count; ++this.shownBlocks) {
      this.openItem?.remove();
      this.openItem = null;
      this.steps.append(this.latest = this.blockItem(this.lab.block(this.shownBlocks), false));
      this.showLatest();
    }
  }

  // While the clock stands, the open step's figures as they stand too.
  showOpenBlock() {
    this.openItem?.remove();
    this.openItem = null;
    if (this.page.clock.running || this.page.ticks === 0) return;
    this.syncFigures();
    const text = this.lab.openBlock();
    if (!text) return;
    this.openItem = this.blockItem(text, true);
    this.steps.append(this.latest = this.openItem);
    this.showLatest();
  }

  // The newest figures scrolled into the notes' view (the notes alone
  // scroll, not the page).
  showLatest() {
    if (this.latest) this.notes.scrollTop = this.latest.offsetTop;
  }

  // ---- Step test ----
  // tarnwick-trace --identify --at SP on the run so far, SP the set point,
  // at the set points the runner takes (the module's range). An action made
  // since the last tick (while paused, or just now) has not acted on the run
  // yet: one tick applies it first, so that the test starts from what the
  // sliders show.
  stepTest() {
    const running = this.page.clock.running;
    this.page.stop();  // the live run waits while the test runs
    const pending = this.pendingTick > this.page.ticks;
    if (pending) this.page.step();
    const setPoint = this.page.model.sliderPosition(this.page.controls.role('setpoint').index);
    const { lowest, highest } = this.lab.stepTestLevels;
    const level = setPoint / 10;
    const name = `${this.runName()}.txt`;
    const result = level < lowest || level > highest
      ? { ok: false, text: `a step test needs a set point from ${lowest} to ${highest} %: the level must have room ` +
          'above and below it for the step and its response. Move the set point there and try again.' }
      : this.lab.identify(setPoint, name);
    if (running) this.page.run();
    const applied = pending ? `Your last change acted first: the plant ran one tick, to ${clockText(this.page.ticks)}.\n` : '';
    this.identified.hidden = false;
    this.identifiedText.textContent = applied + (result.ok
      ? `Step test at ${level} % on this run (tarnwick-trace --identify --at ${level} ${name} gives the same, ${name} the scenario downloaded now):\n${result.text}`
      : `Step test at ${level} %: ${result.text}`);
    this.settings = result.ok ? result.settings : null;
    this.useSettings.disabled = !result.ok;
    // The newest result in view: the report's top at the notes' top.
    this.notes.scrollTop = this.identified.offsetTop;
  }

  // GAIN, INTEGRAL and DERIVATIVE to the step test's settings (by tuning
  // slider number): three completed slider changes.
  applySettings() {
    if (!this.settings) return;
    for (const control of this.page.controls.sliders('tuning')) this.page.control(control.role).change(this.settings[control.index]);
  }

  // ---- Files ----
  // The run's files' name: what the run is and the plant time they end at,
  // "tarnwick-lesson-3-2m05.25s", "tarnwick-free-play-0m40s".
  runName() {
    const source = this.source.replace(/[^A-Za-z0-9._-]+/g, '-');
    return `tarnwick-${source}-${plantTimeName(this.page.ticks)}`;
  }

  scenarioText() {
    const what = this.playing ? `, from ${this.playing.label}` : '';
    const name = this.runName();
    return this.lab.scenario(`The operator's actions on the Tarnwick page${what}, up to tick ${this.page.ticks} ` +
      `(${clockText(this.page.ticks)} of plant time).\n` +
      `tarnwick-trace ${name}.txt gives the page's CSV of this run, ${name}.csv.`);
  }

  // A download of the run at the clock's tick. While the plant runs, it
  // pauses first: the CSV, the scenario and the picture taken one after
  // another then all end at the same tick, which their names give.
  download(extension, type, make) {
    if (this.page.clock.running) {
      this.page.stop();
      this.say(`Paused at ${clockText(this.page.ticks)} (tick ${this.page.ticks}) for the downloads: the CSV, the scenario ` +
        'and the picture all end at this tick. Resume goes on.');
    }
    const name = `${this.runName()}.${extension}`;
    const url = URL.createObjectURL(new Blob([make()], { type }));
    const a = element('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // ---- Links ----
  // The address says what plays now: the lesson (while it plays) and the
  // speed. A choice of the operator's is a new entry of the history (Back
  // goes to the one before); a change the run made itself (a lesson that
  // ended, a takeover) or a correction replaces the entry.
  linkNow() {
    const params = [];
    const lesson = Number(this.choice.value);
    const exercise = this.playing?.exerciseNumber ?? 0;
    if (lesson > 0) params.push(`lesson=${lesson}`);
    if (exercise > 0) params.push(`exercise=${exercise}`);
    if (this.page.clock.speed !== 1 || lesson > 0 || exercise > 0) params.push(`speed=${this.page.clock.speed}`);
    return params.length ? `#${params.join('&')}` : '';
  }

  writeLink(choice = true) {
    const hash = this.linkNow();
    if (hash === location.hash || (hash === '' && location.hash === '')) return;
    const url = `${location.pathname}${location.search}${hash}`;
    if (choice) history.pushState(null, '', url);
    else history.replaceState(null, '', url);
  }

  // The address opened, or reached by Back or Forward: its lesson from the
  // start (or free play, where it names none and a lesson plays), its
  // speed. What of it is not right is said, and the address corrected.
  followLink() {
    const { lesson, speed, wrong, exercise } = readLink(location.hash, this.lessons.length);
    this.setSpeed(speed ?? 1, false);
    if (lesson && Number(this.choice.value) !== lesson) this.startLesson(lesson, false);
    else if (!lesson && !exercise && this.playing?.live && (this.playing.number || this.playing.task)) this.freePlay(false);
    if (wrong.length) this.say(`The address's ${wrong.join('; ')}: ${this.linkNow() || 'free play at 1x'} is what plays.`);
    this.writeLink(false);
  }
}
