// A private Xvfb display for the browser tests that need a real window
// (a visible Chromium, WebKitGTK's MiniBrowser). The server takes the first
// free display number itself (-displayfd: it writes the number to
// descriptor 3 once it listens), so two tests started at once never share
// one. -noreset: by default the server resets when its last client leaves
// and drops a client that connects meanwhile.
import { spawn } from 'node:child_process';

export function startXvfb({ screen = '1280x1024x24' } = {}) {
  const child = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', screen, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve({ child, display: `:${text.trim()}` });
    });
    child.on('error', (error) => reject(new Error(`Xvfb could not start: ${error.message}`)));
    child.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it listened`)));
  });
}

// Ends a child process started by a test (SIGTERM, SIGKILL after 5 s) and
// waits for it; nothing if it has ended already.
export async function stopChild(child) {
  if (!child || child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((r) => child.on('exit', r));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
  await exited;
  clearTimeout(timer);
}
