// An exercise in headless Chromium, opened by its link at 8x: played to its
// end with no student action, and again with the gain raised by the keys on
// the window's own slider (and a locked slider tried, which does nothing).
// Each time the page's goal figures and verdict are those of tarnwick-trace
// --check on the page's hand-in, which carries the exercise's title and the
// name typed.
//
//   node exercise_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './site_server.mjs';

const [sourceArgument, siteDir, traceArgument] = process.argv.slice(2);
const [sourceDir, tracePath] = [sourceArgument, traceArgument].map((p) => p && path.resolve(p));
if (!tracePath) throw new Error('usage: exercise_test.mjs SOURCE_DIR SITE_DIR TARNWICK_TRACE');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-exercise-'));

let server, browser;
before(async () => {
  server = await serve(siteDir);
  browser = await Browser.launch({ width: 1400, height: 900 });
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: work, eventsEnabled: true });
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const trace = (args) => execFileSync(tracePath, args, { cwd: work, maxBuffer: 1 << 26 }).toString('utf8');

async function openPage(hash) {
  const page = await browser.open(`${server.url('/index.html')}${hash}`);
  await page.until('window.tarnwickTest !== undefined && document.body.classList.contains("ready")');
  return page;
}

const buttonCentre = (page, name) => page.eval(`(() => {
  const b = [...document.querySelectorAll('#classroom button')].find((n) => n.textContent === ${JSON.stringify(name)});
  if (!b) throw new Error('no button ' + ${JSON.stringify(name)});
  b.scrollIntoView({ block: 'nearest' });
  const r = b.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
})()`);

// The file the button `name` downloads: its name and text.
async function download(page, name) {
  const begun = new Promise((resolve) => {
    const listener = (m) => {
      if (m.method !== 'Browser.downloadWillBegin') return;
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      resolve(m.params);
    };
    browser.listeners.push(listener);
  });
  await page.click(...await buttonCentre(page, name));
  const { guid, suggestedFilename } = await begun;
  const file = path.join(work, guid);
  await new Promise((resolve, reject) => {
    const end = Date.now() + 30000;
    const poll = () => {
      if (fs.existsSync(file) && fs.statSync(file).size > 0) setTimeout(resolve, 100);
      else if (Date.now() > end) reject(new Error(`${name}: no download`));
      else setTimeout(poll, 50);
    };
    poll();
  });
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return { name: suggestedFilename, text };
}

// A key pressed on the window's slider for `role`, focused first.
async function keyOn(page, role, key) {
  await page.eval(`tarnwickTest.page.control(${JSON.stringify(role)}).node.focus()`);
  await page.key(key);
}

const EXERCISE = '1-proportional-offset';
const lastTick = Number(fs.readFileSync(path.join(sourceDir, 'exercises', `${EXERCISE}.txt`), 'utf8')
  .match(/^ticks (\d+)/m)[1]);

describe('an exercise by its link at 8x, checked by tarnwick-trace --check from its hand-in', () => {
  for (const student of [null, 'keys']) {
    test(student ? 'the gain raised with the keys: all goals met' : 'no student action: a goal not met', async () => {
      const page = await openPage('#exercise=1&speed=8');
      try {
        assert.equal(await page.eval('tarnwickTest.page.clock.interval'), 31.25);
        assert.equal(await page.eval('document.getElementById("exercise-choice").value'), '1');
        assert.equal(await page.eval('location.hash'), '#exercise=1&speed=8');
        // The locked sliders are shown locked.
        assert.equal(await page.eval('tarnwickTest.page.control("integral").node.getAttribute("aria-disabled")'), 'true');
        assert.equal(await page.eval('tarnwickTest.page.control("gain").node.getAttribute("aria-disabled")'), null);
        if (student) {
          // After AUTO (tick 241) and before the load (tick 481), the clock held.
          await page.until('tarnwickTest.page.ticks >= 260', 120000);
          await page.eval('tarnwickTest.stop()');
          await keyOn(page, 'gain', 'End');
          assert.equal(await page.eval('tarnwickTest.page.model.tuningPosition(0)'), 100);
          const integral = await page.eval('tarnwickTest.page.model.tuningPosition(1)');
          await keyOn(page, 'integral', 'Home');
          assert.equal(await page.eval('tarnwickTest.page.model.tuningPosition(1)'), integral, 'a locked slider acted');
          await page.eval('tarnwickTest.run()');
        }
        // The exercise pauses at its last tick with the verdict (a hang cap).
        await page.until(`tarnwickTest.page.ticks >= ${lastTick} && !tarnwickTest.page.clock.running`, 600000);
        assert.equal(await page.eval('tarnwickTest.page.ticks'), lastTick);
        const verdict = await page.eval('document.querySelector("#classroom .exercise .verdict").textContent');
        const goal = await page.eval('document.querySelector("#classroom .exercise .goals li").textContent');

        await page.eval('document.getElementById("student-name").value = "Ada Lovelace"');
        const handIn = await download(page, 'Hand in');
        assert.equal(handIn.name, 'tarnwick-exercise-1-Ada-Lovelace.txt');
        assert.match(handIn.text, /^exercise P only: shrink the offset$/m);
        assert.match(handIn.text, /^name Ada Lovelace$/m);
        fs.writeFileSync(path.join(work, handIn.name), handIn.text);

        const csv = trace(['--check=csv', EXERCISE, handIn.name]).trim().split('\n');
        assert.equal(csv[0], 'file,name,goal_1,goal_1_met,passed,reason');
        const [, name, , met, passed, reason] = csv[1].split(',');
        assert.equal(name, 'Ada Lovelace');
        assert.equal(reason, '', 'the hand-in follows the exercise');
        assert.equal(passed, student ? 'yes' : 'no');
        assert.equal(met, passed);
        assert.equal(verdict, student ? 'Verdict: all goals met' : `Verdict: ${verdict.slice(9)}`);
        assert.ok(student || verdict.startsWith('Verdict: not met: goal 1 (481 abs(offset) <= 16, got '), verdict);
        // Figure for figure: the page's goal line holds the table's figure.
        const table = trace(['--check', EXERCISE, handIn.name]);
        const figure = table.match(/Ada Lovelace\s+(\S+) (met|NOT MET)/)[1];
        assert.ok(goal.includes(`: ${figure}, ${student ? 'met' : 'not met'}`), `${goal} / ${figure}`);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.send('Page.close').catch(() => {});
      }
    });
  }
});

describe('an exercise file opened with Open scenario', () => {
  const open = async (page, name, text) => {
    const file = path.join(work, name);
    fs.writeFileSync(file, text);
    const { root } = await page.send('DOM.getDocument');
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#classroom input[type=file]' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
  };
  const notice = (page) => page.eval('document.querySelector("#classroom .notice").textContent');
  const heading = (page) => page.eval('document.querySelector("#classroom .exercise .task").textContent');

  test('refused as the runner refuses it; played, restarted as another attempt, and checked', async () => {
    const page = await openPage('#speed=8');
    try {
      // One parser: the runner's message for a goal at no event's tick.
      const bad = 'exercise Short\ngoal 6 iae <= 3\nticks 40\n5 auto\n';
      await open(page, 'bad.txt', bad);
      await page.until('document.querySelector("#classroom .notice").textContent.startsWith("bad.txt:")');
      let refusal = '';
      try {
        execFileSync(tracePath, ['--check', 'bad.txt', 'bad.txt'], { cwd: work, stdio: 'pipe' });
      } catch (error) {
        refusal = error.stderr.toString().trim();
      }
      assert.ok((await notice(page)).startsWith(refusal.replace(/^tarnwick-trace: /, '')), `${await notice(page)} / ${refusal}`);

      const exercise = 'exercise A short step\nlock integral\ngoal 41 overshoot_pct_of_step <= 5\nticks 200\n' +
        '1 slider 0 300\n1 slider 1 500\n1 gain 60\n1 integral 50\n1 auto\n41 slider 2 600\n';
      await open(page, 'short.txt', exercise);
      await page.until('!document.querySelector("#classroom .exercise").hidden');
      assert.match(await heading(page), /^A short step \(attempt 1\)\. Locked: integral\.$/);
      await page.click(...await buttonCentre(page, 'Restart'));
      assert.match(await heading(page), /\(attempt 2\)/);
      await page.until('tarnwickTest.page.ticks >= 200 && !tarnwickTest.page.clock.running', 120000);
      const verdict = await page.eval('document.querySelector("#classroom .exercise .verdict").textContent');
      const handIn = await download(page, 'Hand in');
      fs.writeFileSync(path.join(work, 'hand-in.txt'), handIn.text);
      const row = trace(['--check=csv', 'short.txt', 'hand-in.txt']).trim().split('\n')[1].split(',');
      assert.equal(row[4], verdict === 'Verdict: all goals met' ? 'yes' : 'no', verdict);
      assert.ok(verdict.includes(`got ${Number(row[2]).toFixed(2)})`) || row[4] === 'yes', `${verdict} / ${row}`);
      // None ends the exercise: free play, nothing locked.
      await page.eval(`(() => { const c = document.getElementById('exercise-choice'); c.value = '0'; c.dispatchEvent(new Event('change')); })()`);
      assert.equal(await page.eval('document.querySelector("#classroom .exercise").hidden'), true);
      assert.equal(await page.eval('tarnwickTest.page.control("integral").node.getAttribute("aria-disabled")'), null);
      assert.equal(await page.eval('tarnwickTest.page.ticks < 200'), true, 'free play starts afresh');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.send('Page.close').catch(() => {});
    }
  });

  test('the setup moves a slider the student holds: the thumb is let go first', async () => {
    const page = await openPage('#speed=8');
    try {
      const exercise = 'exercise Held\ngoal 41 iae >= 0\nticks 80\n1 slider 0 300\n41 slider 1 300\n';
      await open(page, 'held.txt', exercise);
      await page.until('!document.querySelector("#classroom .exercise").hidden');
      await page.until('tarnwickTest.page.ticks >= 10');
      await page.eval('tarnwickTest.stop()');
      const [x, y] = await page.eval(`(() => {
        const r = document.querySelector('[data-name="VScroll1(1)"] .thumb').getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
      await page.mouse('mouseMoved', x, y, { buttons: 0, button: 'none' });
      await page.mouse('mousePressed', x, y);
      await page.mouse('mouseMoved', x, y - 10);
      await page.eval('tarnwickTest.run()');
      await page.until('tarnwickTest.page.ticks >= 45');
      await page.mouse('mouseReleased', x, y - 10);
      await page.until('tarnwickTest.page.ticks >= 80 && !tarnwickTest.page.clock.running', 60000);
      assert.equal(await page.eval('tarnwickTest.page.model.sliderPosition(1)'), 300);
      const handIn = await download(page, 'Hand in');
      fs.writeFileSync(path.join(work, 'held-in.txt'), handIn.text);
      const row = trace(['--check=csv', 'held.txt', 'held-in.txt']).trim().split('\n')[1].split(',');
      assert.equal(row.at(-1), '', `the setup's event is in the run: ${handIn.text}`);
      assert.equal(row.at(-2), 'yes');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.send('Page.close').catch(() => {});
    }
  });
});
