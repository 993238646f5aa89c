// WebKit (Safari's engine) driven over WebDriver: WebKitGTK's MiniBrowser
// started with --automation by WebKitWebDriver, on a private Xvfb display.
// WebDriver is plain HTTP with JSON bodies (the W3C protocol); this client
// needs nothing beyond node.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { startXvfb, stopChild } from './xvfb.mjs';

// MiniBrowser of WebKitGTK 4.1, wherever the machine's multiarch puts it.
export function findMiniBrowser() {
  for (const dir of fs.readdirSync('/usr/lib')) {
    const candidate = `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`;
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A free TCP port on the loopback (the driver takes it a moment later).
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class WebKit {
  // A browser session of MiniBrowser, its window `width` x `height`.
  static async launch({ width = 1200, height = 900 } = {}) {
    const binary = findMiniBrowser();
    if (!binary) throw new Error('MiniBrowser of WebKitGTK 4.1 is missing (webkit2gtk-driver)');
    const xvfb = await startXvfb();
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, DISPLAY: xvfb.display },
    });
    const webkit = new WebKit(xvfb.child, driver, `http://127.0.0.1:${port}`);
    const driverFailed = new Promise((resolve) => driver.on('error', resolve));
    driverFailed.then((error) => { webkit.log += `WebKitWebDriver could not start: ${error.message}\n`; });
    driver.stderr.on('data', (d) => { webkit.log = (webkit.log + d).slice(-4000); });
    try {
      for (let i = 0; ; ++i) {  // a cap of a minute, for a hang only
        try {
          await webkit.http('GET', '/status');
          break;
        } catch (error) {
          if (i >= 600 || driver.exitCode !== null || webkit.log.includes('could not start')) {
            throw new Error(`WebKitWebDriver does not answer: ${error.message}\n${webkit.log}`);
          }
          await pause(100);
        }
      }
      const session = await webkit.http('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      });
      webkit.session = `/session/${session.sessionId}`;
      await webkit.command('POST', '/window/rect', { width, height });
    } catch (error) {
      await webkit.close();
      throw error;
    }
    return webkit;
  }

  constructor(xvfb, driver, base) {
    this.xvfb = xvfb;
    this.driver = driver;
    this.base = base;
    this.session = null;
    this.log = '';
  }

  async http(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: body ? { 'Content-Type': 'application/json; charset=utf-8' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const reply = await response.json();
    if (!response.ok || reply.value?.error) {
      throw new Error(`${method} ${path}: ${reply.value?.error ?? response.status} ${reply.value?.message ?? ''}`);
    }
    return reply.value;
  }

  command(method, path, body) {
    return this.http(method, this.session + path, body);
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  // The value of a script's body (`return ...`), given `args`.
  run(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Waits until the expression is true (a generous cap: a hang fails, a slow machine does not).
  async until(expression, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (await this.run(`return Boolean(${expression});`)) return;
      await pause(50);
    }
    throw new Error(`not true within ${timeoutMs} ms: ${expression}`);
  }

  // An element by CSS selector, as WebDriver refers to it.
  element(selector) {
    return this.command('POST', '/element', { using: 'css selector', value: selector });
  }

  // A real mouse click at the centre of the element: pointer actions.
  async click(selector) {
    const element = await this.element(selector);
    await this.command('POST', '/actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: element, x: 0, y: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      }],
    });
    await this.command('DELETE', '/actions');
  }

  // A PNG of the browser window's viewport as it is on screen, one pixel
  // to a device pixel.
  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  async close() {
    if (this.session) {
      try {
        await Promise.race([this.command('DELETE', ''), pause(10000)]);
      } catch {
        // already gone
      }
    }
    await stopChild(this.driver);
    await stopChild(this.xvfb);
  }
}
