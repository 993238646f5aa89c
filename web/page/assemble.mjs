// Assembles the page's site: index.html with its script inlined (the
// WebAssembly module as base64, then the page's modules in dependency
// order), so that the page opens from a double click without a server, and
// the style sheet beside it.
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

// The modules as one module script: their imports of each other dropped,
// their exports made plain declarations.
const modules = ['model.js', 'pixels.js', 'widgets.js', 'lab.js', 'clock.js', 'lessons.js', 'classroom.js', 'page.js'].map((name) =>
  `// ---- ${name} ----\n` +
  read(name)
    .split('\n')
    .filter((line) => !/^import .* from '\.\/[a-z_]+\.js';$/.test(line))
    .map((line) => line.replace(/^export /, ''))
    .join('\n'));
const wasm = fs.readFileSync(wasmPath).toString('base64');
const script = `<script type="module">\nconst WASM_BASE64 = "${wasm}";\n${modules.join('\n')}\n</script>`;
const html = read('index.html');
if (!html.includes('<!-- SCRIPT -->')) throw new Error('index.html has no <!-- SCRIPT --> mark');
fs.mkdirSync(siteDir, { recursive: true });
fs.writeFileSync(path.join(siteDir, 'index.html'), html.replace('<!-- SCRIPT -->', () => script));
fs.copyFileSync(path.join(pageDir, 'style.css'), path.join(siteDir, 'style.css'));
// The classroom strip's style, and the clock's worker (a file of its own:
// a worker runs a script of the site).
for (const name of ['classroom.css', 'clock-worker.js']) fs.copyFileSync(path.join(pageDir, name), path.join(siteDir, name));
fs.copyFileSync(path.join(pageDir, '..', '..', 'assets', 'banner.svg'), path.join(siteDir, 'banner.svg'));
