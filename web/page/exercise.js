// Exercises in the classroom strip: a task with goals that the page checks
// live and the runner checks again from the handed-in file.
//
// An exercise is a scenario file with a task (its title, its goals on the
// step figures, its locked controls). The classroom strip plays its setup
// as it plays a lesson, except that the setup goes on whatever the student
// does; this module shows the task and each goal's figure, turning met or
// not met as the goal's step ends, refuses the locked controls (the page's
// one operate: the window, the keys and the finger strip alike), counts the
// attempts (Restart tries again), gives the verdict when the run pauses at
// its end, and hands the run in as a scenario file with the exercise's
// title and the student's name. Every figure and the verdict come from the
// model module's checker, the code of tarnwick-trace --check, so the page
// and the runner agree figure for figure.
//
// The built-in exercises (exercises/*.txt) are chosen in the strip or by a
// link, #exercise=N; an exercise file opened with Open scenario plays too.
import { element } from './dom.js';
import { labOf } from './lab.js';
// The exercises of exercises/, made into a module by the web build.
import { LESSONS as EXERCISE_FILES } from 'tarnwick-exercises';

// Ticks between two live checks of the goals (one a second of plant time):
// each replays the run so far.
const CHECK_EVERY = 4;

// The link's exercise and speed: #exercise=N&speed=S.
function readLink() {
  const params = new URLSearchParams(location.hash.replace(/^#/, ''));
  const n = Number(params.get('exercise'));
  const speed = Number(params.get('speed'));
  return { number: Number.isInteger(n) && n > 0 ? n : null, speed: [1, 2, 4, 8].includes(speed) ? speed : null };
}

export class Exercises {
  constructor(page, classroom) {
    this.page = page;
    this.classroom = classroom;
    this.lab = labOf(page.model);
    this.list = EXERCISE_FILES.map((file) => {
      const number = Number.parseInt(file.name, 10);
      const title = (file.text.match(/^exercise\s+([^#\n]*)/m)?.[1] ?? file.name).trim();
      return { ...file, number, title: `Exercise ${number}: ${title}` };
    }).sort((a, b) => a.number - b.number);
    this.active = null;   // { label, source, task, attempts, ended, check }
    this.shownTick = -1;
    this.build();
    const hooks = page.hooks;
    hooks.on('play', (playing) => this.playing(playing));
    hooks.on('build', () => this.markLocks());
    hooks.on('tick', () => this.afterTick());
    hooks.on('refused', (role) => this.refused(role));
    // The page asks before any act on a control: a locked one is refused,
    // unless the exercise's own setup acts on it.
    page.refuses = (role) => Boolean(this.active?.task.locks.includes(role) && !classroom.applying);
  }

  // Before the classroom strip's own (main.js): the exercise starts, then
  // takes the link's speed, so the address the strip writes keeps both.
  listen() {
    window.addEventListener('hashchange', () => this.followLink());
  }

  // ---- The strip's part ----
  build() {
    const group = element('div', { className: 'group', role: 'group', 'aria-label': 'Exercise' });
    const label = element('label', { for: 'exercise-choice' }, 'Exercise');
    this.choice = element('select', { id: 'exercise-choice' });
    this.choice.append(element('option', { value: '0' }, 'None'));
    for (const e of this.list) this.choice.append(element('option', { value: String(e.number) }, e.title));
    this.choice.addEventListener('change', () => {
      const number = Number(this.choice.value);
      if (number > 0) this.start(number);
      else this.classroom.freePlay();
    });
    this.name = element('input', { type: 'text', id: 'student-name', placeholder: 'Your name', 'aria-label': 'Your name', maxlength: '80', hidden: '' });
    this.handIn = element('button', { type: 'button', disabled: '', hidden: '' }, 'Hand in');
    this.handIn.addEventListener('click', () => this.download());
    group.append(label, this.choice, this.name, this.handIn);
    this.classroom.controls.append(group);

    this.panel = element('div', { className: 'exercise', 'aria-label': 'Exercise', hidden: '' });
    this.heading = element('p', { className: 'task' });
    this.goals = element('ol', { className: 'goals', 'aria-label': 'Goals' });
    this.verdict = element('p', { className: 'verdict', role: 'status' });
    this.panel.append(this.heading, this.goals, this.verdict);
    this.classroom.controls.after(this.panel);
  }

  // ---- Choosing and playing ----
  start(number) {
    const exercise = this.list.find((e) => e.number === number);
    if (!exercise) {
      this.classroom.say(`There is no exercise ${number}: the exercises are 1 to ${this.list.length}.`);
      return;
    }
    const scenario = this.lab.parse(exercise.text);
    if (scenario.error) {
      this.classroom.say(`${exercise.name}.txt:${scenario.error}`);
      return;
    }
    scenario.exerciseNumber = number;
    this.classroom.play(exercise.title, `exercise-${number}`, scenario);
    this.classroom.writeLink();
  }

  followLink() {
    const { number, speed } = readLink();
    if (!number || this.active?.number === number) return;
    this.start(number);
    if (speed) this.classroom.setSpeed(speed);
  }

  // The classroom strip began to play something: an exercise (again: one
  // more attempt), or anything else, which ends the exercise.
  playing(playing) {
    const task = playing?.task;
    if (!task) {
      this.active = null;
      this.choice.value = '0';
      this.show();
      return;
    }
    const again = this.active && this.active.source === playing.source;
    this.active = {
      label: playing.label, source: playing.source, task, number: playing.exerciseNumber ?? null,
      attempts: again ? this.active.attempts + 1 : 1, ended: false, check: null,
    };
    this.choice.value = String(this.active.number ?? 0);
    this.shownTick = -1;
    this.check(false);
    this.show();
    this.markLocks();
  }

  // ---- The goals, live ----
  afterTick() {
    const a = this.active;
    if (!a || a.ended) return;
    const p = this.classroom.playing;
    if (p?.ended) {
      // The run's last tick: the classroom paused it; the verdict.
      a.ended = true;
      this.check(true);
      this.show();
      this.classroom.say(`${a.label}: ${a.check.passed ? 'all goals met' : 'not all goals met'}. ` +
        'Hand in downloads this run for your teacher; Restart tries again.');
      return;
    }
    if (this.page.ticks % CHECK_EVERY === 0) {
      this.check(false);
      this.show();
    }
  }

  check(ended) {
    this.active.check = this.lab.exerciseCheck(ended);
  }

  show() {
    const a = this.active;
    this.panel.hidden = !a;
    this.handIn.disabled = !a;
    // The name and Hand in only while an exercise plays: the strip keeps
    // its room for the figures otherwise.
    this.name.hidden = !a;
    this.handIn.hidden = !a;
    if (!a) {
      this.classroom.fitAgain();
      return;
    }
    const locks = a.task.locks.length ? ` Locked: ${a.task.locks.join(', ')}.` : '';
    this.heading.textContent = `${a.task.title} (attempt ${a.attempts}).${locks}`;
    const items = a.task.goals.map((goal, i) => {
      const result = a.check?.goals[i];
      const state = !result || !result.judged ? 'so far' : result.met ? 'met' : 'not met';
      const before = this.page.ticks < goal.tick;
      const item = element('li', { className: before ? '' : state.replace(' ', '-') },
        `tick ${goal.text}: ${before ? 'to come' : `${result.figure}, ${state}`}`);
      return item;
    });
    this.goals.replaceChildren(...items);
    this.verdict.textContent = a.ended ? `Verdict: ${a.check.verdict}` : '';
    this.classroom.fitAgain();
  }

  // ---- Locks ----
  // The locked controls shown locked, on every build of the window.
  markLocks() {
    const locks = this.active?.task.locks ?? [];
    for (const control of this.page.controls.list) {
      const locked = locks.includes(control.role);
      // The window's control, and the finger strip's for it (both carry the
      // window's name for it).
      const target = this.page.control(control.role);
      const nodes = new Set([target?.node ?? target, ...document.querySelectorAll(`.touch-slider[data-name="${control.name}"]`)]);
      for (const node of nodes) {
        if (!node?.classList) continue;
        node.classList.toggle('locked', locked);
        if (locked) node.setAttribute('aria-disabled', 'true');
        else node.removeAttribute('aria-disabled');
      }
    }
  }

  refused(role) {
    this.classroom.say(`${role} is locked in this exercise: it does nothing.`);
  }

  // ---- Hand in ----
  download() {
    const a = this.active;
    if (!a) return;
    const finished = a.ended ? '' : ` It was handed in at tick ${this.page.ticks}, before the exercise's end.`;
    const file = a.number ? `${this.list.find((e) => e.number === a.number).name}` : 'EXERCISE';
    const text = this.lab.handIn(this.name.value,
      `A hand-in of the exercise "${a.task.title}" from the Tarnwick page, attempt ${a.attempts}.${finished}\n` +
      `tarnwick-trace --check ${file} THIS-FILE replays it and checks every goal.`);
    const who = this.name.value.trim().replace(/[^A-Za-z0-9._-]+/g, '-').replace(/^-+|-+$/g, '');
    const name = `tarnwick-${a.source.replace(/[^A-Za-z0-9._-]+/g, '-')}${who ? `-${who}` : ''}.txt`;
    const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    const link = element('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
}
