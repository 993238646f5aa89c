// The WebAssembly module as a classic script of the site, tarnwick-wasm.js:
// its bytes as base64 in one global, which the page decodes. A browser gives
// a page opened from a file no fetch of a file beside it, but loads its
// classic scripts.
//
//   node wasm_script.mjs MODULE.wasm OUT.js
import fs from 'node:fs';

const [wasmPath, out] = process.argv.slice(2);
const wasm = fs.readFileSync(wasmPath).toString('base64');
fs.writeFileSync(out, `// The model, compiled to WebAssembly, as base64.\nvar TARNWICK_WASM_BASE64 = "${wasm}";\n`);
