// Firefox driven over Marionette, its built-in remote protocol (no driver
// to download): Firefox started headless with -marionette and a fresh
// profile listens on a port it picks (marionette.port 0) and names in the
// profile's MarionetteActivePort. Each message is its length in bytes, a
// colon, then JSON: commands [0, id, name, parameters], replies [1, id,
// error, result]. The commands are WebDriver's.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Firefox {
  static async launch({ width = 1400, height = 900 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-firefox-'));
    fs.writeFileSync(path.join(profile, 'user.js'), [
      'user_pref("marionette.port", 0);',
      'user_pref("browser.shell.checkDefaultBrowser", false);',
      'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
      'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
      'user_pref("app.update.disabledForTesting", true);',
      'user_pref("browser.startup.homepage_override.mstone", "ignore");',
    ].join('\n'));
    const binary = process.env.FIREFOX ?? 'firefox-esr';
    const child = spawn(binary, ['-marionette', '-headless', '-no-remote', '-profile', profile,
      `--width=${width}`, `--height=${height}`, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    // The port, once Firefox has written it (a minute's cap ends a hang).
    const portFile = path.join(profile, 'MarionetteActivePort');
    const end = Date.now() + 60000;
    while (!fs.existsSync(portFile) || fs.readFileSync(portFile, 'utf8').trim() === '') {
      if (child.exitCode !== null) throw new Error(`firefox exited\n${stderr}`);
      if (Date.now() > end) {
        child.kill('SIGKILL');
        throw new Error(`firefox did not open Marionette\n${stderr}`);
      }
      await sleep(100);
    }
    const port = Number(fs.readFileSync(portFile, 'utf8').trim());
    const firefox = new Firefox(child, profile, exited);
    await firefox.connect(port);
    await firefox.command('WebDriver:NewSession', { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
    return firefox;
  }

  constructor(child, profile, exited) {
    this.child = child;
    this.profile = profile;
    this.exited = exited;
    this.nextId = 1;
    this.pending = new Map();
  }

  connect(port) {
    return new Promise((resolve, reject) => {
      let buffer = Buffer.alloc(0);
      let greeted = false;
      this.socket = net.connect(port, '127.0.0.1');
      this.socket.on('error', reject);
      this.socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        for (;;) {
          const colon = buffer.indexOf(':');
          if (colon < 0) return;
          const length = Number(buffer.subarray(0, colon).toString());
          if (buffer.length < colon + 1 + length) return;
          const message = JSON.parse(buffer.subarray(colon + 1, colon + 1 + length).toString('utf8'));
          buffer = buffer.subarray(colon + 1 + length);
          if (!greeted) {
            greeted = true;  // {"applicationType":"gecko","marionetteProtocol":3}
            resolve();
            continue;
          }
          const [, id, error, result] = message;
          const waiter = this.pending.get(id);
          this.pending.delete(id);
          if (!waiter) continue;
          if (error) waiter.reject(new Error(`${waiter.name}: ${error.error}: ${error.message}`));
          else waiter.resolve(result);
        }
      });
    });
  }

  command(name, parameters = {}) {
    const id = this.nextId++;
    const text = JSON.stringify([0, id, name, parameters]);
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, name });
      this.socket.write(`${Buffer.byteLength(text)}:${text}`);
    });
  }

  navigate(url) {
    return this.command('WebDriver:Navigate', { url });
  }

  // The value of a function body in the page ("return ...").
  async eval(body) {
    return (await this.command('WebDriver:ExecuteScript', { script: body, args: [] })).value;
  }

  async until(body, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (await this.eval(`return Boolean(${body});`)) return;
      await sleep(50);
    }
    throw new Error(`not true within ${timeoutMs} ms: ${body}`);
  }

  // A real click at the centre of the element the selector finds.
  async click(selector) {
    const { value } = await this.command('WebDriver:FindElement', { using: 'css selector', value: selector });
    const id = Object.values(value)[0];
    await this.command('WebDriver:ElementClick', { id });
  }

  async close() {
    try {
      await Promise.race([this.command('Marionette:Quit', {}), sleep(5000)]);
    } catch {
      // already gone
    }
    this.socket?.destroy();
    const timeout = setTimeout(() => this.child.kill('SIGKILL'), 10000);
    await this.exited;
    clearTimeout(timeout);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}
