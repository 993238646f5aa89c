// A tiny static web server for the page's tests and benchmark: serves
// SITE_DIR on 127.0.0.1 at a free port, as a web host serves it (a page
// opened from file:// cannot start a worker, so the page's clock falls back
// to its own timer there), and under /policy/NAME/ the same files with the
// Content-Security-Policy header NAME stands for. It notes every path asked
// for and the answer's status.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

export const POLICIES = {
  strict: "default-src 'self'",
  wasm: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'",
};
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.woff': 'font/woff', '.txt': 'text/plain; charset=utf-8' };

export async function serve(siteDir) {
  const requests = [];
  const server = http.createServer((request, response) => {
    let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let policy = null;
    const m = /^\/policy\/([a-z]+)(\/.*)$/.exec(url);
    if (m) {
      policy = POLICIES[m[1]];
      url = m[2];
    }
    const file = path.join(siteDir, path.normalize(url.endsWith('/') ? `${url}index.html` : url));
    const ok = file.startsWith(siteDir) && fs.existsSync(file) && fs.statSync(file).isFile();
    requests.push({ url: request.url, status: ok ? 200 : 404 });
    const headers = { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (policy) headers['Content-Security-Policy'] = policy;
    if (!ok) {
      response.writeHead(404, headers);
      response.end('not found');
      return;
    }
    response.writeHead(200, headers);
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: (p) => `http://127.0.0.1:${server.address().port}${p}`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
