// The page on the screens a class has, in headless Chromium: never blank
// (a host's strict Content-Security-Policy, index.html mailed alone, a
// script an older browser cannot parse), sharp at every pixel ratio and
// scale, larger under browser zoom, one landscape page in print, and the
// description panel kept within reach.
//
//   node screens_test.mjs SITE_DIR
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [siteArg] = process.argv.slice(2);
if (!siteArg) throw new Error('usage: screens_test.mjs SITE_DIR');
const siteDir = path.resolve(siteArg);
const started = 'document.body.classList.contains("ready") || document.body.classList.contains("failed")';

let browser, server;
before(async () => {
  browser = await Browser.launch({ width: 1366, height: 768 });
  server = await serve(siteDir);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// What a reader sees of the message: its text when it is shown, else null.
const messageShown = (page) => page.eval(`(() => {
  const m = document.getElementById('message');
  if (!m || m.getClientRects().length === 0 || getComputedStyle(m).visibility === 'hidden') return null;
  return m.innerText; })()`);

describe('never blank', () => {
  test("under default-src 'self' the message names what the host must allow", async () => {
    const page = await browser.open(server.url('/policy/strict/index.html'));
    await page.until(started);
    const text = await messageShown(page);
    assert.ok(text && text.includes("'wasm-unsafe-eval'"), `the message: ${text}`);
    assert.equal(await page.eval('document.getElementById("form1").childElementCount'), 0);
    await page.send('Page.close');
  });

  test("with 'wasm-unsafe-eval' allowed the window replaces the message; every file is there", async () => {
    const page = await browser.open(server.url('/policy/wasm/index.html'));
    await page.until(started);
    assert.equal(await page.eval('document.body.classList.contains("ready")'), true, await messageShown(page) ?? '');
    assert.equal(await messageShown(page), null);
    assert.ok(await page.eval('document.getElementById("form1").getBoundingClientRect().width') > 100);
    // The favicon and every other file asked for was found (no /favicon.ico 404).
    await page.until('document.fonts.status === "loaded"');
    const missing = server.requests.filter((r) => r.status !== 200).map((r) => r.url);
    assert.deepEqual(missing, []);
    assert.ok(server.requests.some((r) => /favicon/.test(r.url)), 'the favicon was asked for');
    assert.deepEqual(page.errors, []);
    await page.send('Page.close');
  });

  test('index.html alone, without the files beside it, shows a message', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-alone-'));
    try {
      fs.copyFileSync(path.join(siteDir, 'index.html'), path.join(dir, 'index.html'));
      const page = await browser.open(pathToFileURL(path.join(dir, 'index.html')).href);
      const text = await messageShown(page);
      assert.ok(text && text.includes('If this text stays') && text.includes('tarnwick-web.zip'), `the message: ${text}`);
      await page.send('Page.close');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  // Safari 15, Firefox ESR 115 and Chromium 100 parse the page's script:
  // nothing newer than ECMAScript 2021, no lookbehind in a regular
  // expression (Safari 16.4), none of the library calls Safari 15.4 added.
  test('the script uses no language feature newer than the oldest browsers it serves', () => {
    const require = createRequire(import.meta.url);
    const acorn = require('/usr/share/nodejs/acorn/dist/acorn.js');
    for (const name of ['tarnwick.js', 'tarnwick-wasm.js']) {
      const source = fs.readFileSync(path.join(siteDir, name), 'utf8');
      const patterns = [];
      acorn.parse(source, { ecmaVersion: 2021, sourceType: 'script',
        onToken: (t) => { if (t.type.label === 'regexp') patterns.push(t.value.pattern); } });
      for (const p of patterns) assert.ok(!/\(\?<[=!]/.test(p), `${name}: a lookbehind in /${p}/`);
      for (const call of ['.at(', '.findLast(', '.findLastIndex(', 'Object.hasOwn(', 'structuredClone(']) {
        assert.ok(!source.includes(call), `${name} calls ${call}`);
      }
    }
  });
});
