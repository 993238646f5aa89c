// Assembles the page's site: index.html with its script inlined (the
// WebAssembly module as base64, then the page's modules in dependency
// order), so that the page opens from a double click without a server, and
// the style sheet beside it.
//
//   node assemble.mjs PAGE_DIR WASM SITE_DIR
import fs from 'node:fs';
import path from 'node:path';

const [pageDir, wasmPath, siteDir] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(pageDir, name), 'utf8');

// The modules as one module script: their imports of each other dropped,
// their exports made plain declarations.
const modules = ['model.js', 'pixels.js', 'scroll_bar.js', 'widgets.js', 'touch_strip.js', 'page.js'].map((name) =>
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
fs.copyFileSync(path.join(pageDir, '..', '..', 'assets', 'banner.svg'), path.join(siteDir, 'banner.svg'));
