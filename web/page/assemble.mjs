// Assembles the page's site: index.html with its style sheet and two
// classic scripts beside it, each a file of the site and nothing inline, so
// that the page opens from a double click (a browser loads classic scripts
// from file://, not module scripts, and fetch fails there) and runs under a
// host's `Content-Security-Policy: default-src 'self'`:
// - tarnwick-wasm.js: the WebAssembly module as base64 in one global;
// - tarnwick.js: the page's modules in dependency order, their imports of
//   each other dropped and their exports made plain declarations, in one
//   function so that nothing but that function's effects leaks out.
//
//   node assemble.mjs PAGE_DIR WASM SITE_DIR
import fs from 'node:fs';
import path from 'node:path';

const [pageDir, wasmPath, siteDir] = process.argv.slice(2);
// lessons.js is made here: the lesson files of lessons/, built into the page.
const lessonsDir = path.join(pageDir, '..', '..', 'lessons');
const lessonsModule = () => `export const LESSONS = ${JSON.stringify(fs.readdirSync(lessonsDir)
  .filter((name) => name.endsWith('.txt')).sort()
  .map((name) => ({ name: name.replace(/\.txt$/, ''), text: fs.readFileSync(path.join(lessonsDir, name), 'utf8') })))};`;
const read = (name) => (name === 'lessons.js' ? lessonsModule() : fs.readFileSync(path.join(pageDir, name), 'utf8'));
const assets = path.join(pageDir, '..', '..', 'assets');

// Each module after the modules it imports; main.js, the page's entry, last.
const modules = ['model.js', 'pixels.js', 'surface.js', 'scroll_bar.js', 'widgets.js', 'pictures.js', 'hub.js',
  'controls.js', 'pointer.js', 'description.js', 'clock.js', 'page.js', 'touch_strip.js', 'lab.js', 'lessons.js',
  'classroom.js', 'layout.js', 'test_hook.js', 'main.js'].map((name) =>
  `// ---- ${name} ----\n` +
  read(name)
    .split('\n')
    .filter((line) => !/^import .* from '\.\/[a-z_]+\.js';$/.test(line))
    .map((line) => line.replace(/^export /, ''))
    .join('\n'));
const script = `// TARNWICK DEMONSTRATION: the browser edition's page (built from web/page/).\n` +
  `(function () {\n'use strict';\n${modules.join('\n')}\n})();\n`;
const wasm = fs.readFileSync(wasmPath).toString('base64');
const wasmScript = `// The model, compiled to WebAssembly, as base64.\nvar TARNWICK_WASM_BASE64 = "${wasm}";\n`;

fs.mkdirSync(siteDir, { recursive: true });
fs.writeFileSync(path.join(siteDir, 'tarnwick.js'), script);
fs.writeFileSync(path.join(siteDir, 'tarnwick-wasm.js'), wasmScript);
for (const name of ['index.html', 'style.css']) fs.copyFileSync(path.join(pageDir, name), path.join(siteDir, name));
fs.copyFileSync(path.join(assets, 'banner.svg'), path.join(siteDir, 'banner.svg'));
fs.copyFileSync(path.join(assets, 'tarnwick.svg'), path.join(siteDir, 'favicon.svg'));
fs.copyFileSync(path.join(assets, 'tarnwick-32.png'), path.join(siteDir, 'favicon.png'));
// The classroom strip's style, and the clock's worker (a file of its own:
// a worker runs a script of the site).
for (const name of ['classroom.css', 'clock-worker.js']) fs.copyFileSync(path.join(pageDir, name), path.join(siteDir, name));
