// The page's start, and its one entry, which esbuild bundles with every
// module it imports into the site's tarnwick.js (web/page/CMakeLists.txt):
// the model loaded from the site's WebAssembly file, the page built, the
// finger strip, the classroom strip (with the loop tests), the layout and the test hook installed
// on the page's hooks, then the clock running. The other modules only
// declare; everything they listen to is wired from here. Where the page
// cannot start, it says why in place of the window.
import { loadModel } from './model.js';
import { Hooks } from './hub.js';
import { Page } from './page.js';
import { FingerStrip } from './touch_strip.js';
import { Classroom } from './classroom.js';
import { Exercises } from './exercise.js';
import { LookBack } from './look_back.js';
import { LabTests } from './lab_tests.js';
import { Layout } from './layout.js';
import { installTestHook } from './test_hook.js';
import { followPointer } from './pointer.js';

function base64Bytes(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// What the page shows in place of the window when it cannot start: a
// heading and a sentence, replacing the message that stood while it loaded.
function showFailure(heading, text) {
  document.body.classList.remove('loading');
  document.body.classList.add('failed');
  const message = document.getElementById('message');
  if (!message) return;
  const h = document.createElement('h2');
  h.textContent = heading;
  const p = document.createElement('p');
  p.textContent = text;
  message.replaceChildren(h, p);
}

// A host's Content-Security-Policy without 'wasm-unsafe-eval' refuses to
// compile the model: the browser reports a violation of its script rule
// (blocked "wasm-eval") and the compile fails. Returns whether an error
// was that refusal.
function watchPolicy() {
  let wasmRefused = false;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (event.blockedURI === 'wasm-eval' || /wasm/.test(event.blockedURI ?? '')) wasmRefused = true;
  });
  return (error) => wasmRefused ||
    (error instanceof WebAssembly.CompileError && /Content.Security.Policy|CSP|unsafe-eval/i.test(error.message));
}

async function start() {
  if (typeof WebAssembly !== 'object') throw new Error('this browser has no WebAssembly, which runs the model');
  if (typeof TARNWICK_WASM_BASE64 !== 'string') {
    throw new Error('the model file tarnwick-wasm.js, which belongs beside index.html, did not load');
  }
  // Captions are measured for wrapping on the canvas and the charts draw
  // their texts: the faces must be there first. Every face the style sheet
  // declares is loaded by itself, once the sheet is in (WebKit runs this
  // before it; its document.fonts.load() then resolves without loading the
  // site's face, and the charts were drawn in a fallback).
  if (document.readyState !== 'complete') await new Promise((r) => window.addEventListener('load', r, { once: true }));
  await Promise.all([...document.fonts].map((face) => face.load().catch(() => null)));
  const model = await loadModel(base64Bytes(TARNWICK_WASM_BASE64));
  // The page first, then whoever listens to it, in the order they hear its
  // hooks: the test hook (a tick's time taken first), the finger strip and
  // the classroom strip (both ready before the layout places them).
  const page = new Page(model, new Hooks());
  installTestHook(page);
  const fingers = new FingerStrip(page);
  const classroom = new Classroom(page);
  const exercises = new Exercises(page, classroom);
  new LookBack(page, classroom);
  page.labTests = new LabTests(page, classroom);
  const layout = new Layout(page, { fingers, classroom });
  page.layout = layout;
  page.classroom = classroom;
  page.build();
  page.listen();
  layout.listen();
  exercises.listen();
  classroom.listen();
  exercises.followLink();
  classroom.followLink();
  page.run();
  document.body.classList.remove('loading');
  document.body.classList.add('ready');
}

function main() {
  followPointer();
  const refusedByPolicy = watchPolicy();
  start().catch((error) => {
    if (refusedByPolicy(error)) {
      showFailure('This web host does not allow WebAssembly',
        'Tarnwick\'s model runs as WebAssembly, and this site\'s Content-Security-Policy forbids compiling it. ' +
        'The host must allow it by adding \'wasm-unsafe-eval\' to the policy\'s script-src, for example ' +
        '"Content-Security-Policy: default-src \'self\'; script-src \'self\' \'wasm-unsafe-eval\'" ' +
        '(Safari before 16 needs \'unsafe-eval\' instead). Opened from a folder on this computer, the page runs as it is.');
    } else {
      showFailure('Tarnwick could not start', `${error.message}.`);
    }
    throw error;
  });
}

main();
