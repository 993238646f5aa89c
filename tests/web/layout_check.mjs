// What a reader sees of the page's layout, measured in the browser from the
// rectangles the page's parts take on screen, the same check for Chromium,
// Firefox and WebKit: LAYOUT_CHECK is a function's source, evaluated in the
// page, that returns { scale, view, boxes, problems }, problems empty where
// - the window, the finger strip (where shown), the classroom strip (where
//   shown), the way back from presentation (where shown) and every control
//   in them lie within the browser window, the page not scrolled;
// - none of them overlaps another, nor any control another part (of a
//   control in a row that scrolls, what shows of it);
// - the window could not be larger: grown by 1 % (from its top left corner,
//   or about its centre across) it would leave the browser window or cover
//   another part;
// - no room is left unused beside the window that a strip could take (300
//   CSS px across its height), nor 60 px above and below it across its width.

// Widest a strip beside the window is, CSS px, and the least room the notes
// could use below or above it.
export const BESIDE = 300;
export const ABOVE = 60;

export const LAYOUT_CHECK = `(() => {
  const W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
  const shownBox = (node) => {
    if (!node || !node.isConnected || node.getClientRects().length === 0) return null;
    const s = getComputedStyle(node);
    if (s.visibility === 'hidden' || s.display === 'none') return null;
    const r = node.getBoundingClientRect();
    if (r.width < 0.5 || r.height < 0.5) return null;
    return { l: r.left + scrollX, t: r.top + scrollY, r: r.right + scrollX, b: r.bottom + scrollY };
  };
  const parts = {
    window: document.getElementById('form1'),
    fingers: document.getElementById('touch-strip'),
    classroom: document.getElementById('classroom'),
    back: document.getElementById('present-back'),
  };
  const boxes = {};
  for (const [name, node] of Object.entries(parts)) { const b = shownBox(node); if (b) boxes[name] = b; }
  const problems = [];
  const text = (b) => [b.l, b.t, b.r, b.b].map((v) => Math.round(v * 10) / 10).join(',');
  const overlap = (a, b) => Math.min(a.r, b.r) - Math.max(a.l, b.l) > 0.5 && Math.min(a.b, b.b) - Math.max(a.t, b.t) > 0.5;
  const inside = (b) => b.l >= -0.5 && b.t >= -0.5 && b.r <= W + 0.5 && b.b <= H + 0.5;
  if (scrollX !== 0 || scrollY !== 0) problems.push('the page is scrolled by ' + scrollX + ',' + scrollY);
  if (!boxes.window) problems.push('no window');
  const names = Object.keys(boxes);
  for (const name of names) if (!inside(boxes[name])) problems.push(name + ' [' + text(boxes[name]) + '] outside ' + W + 'x' + H);
  for (let i = 0; i < names.length; ++i) {
    for (let j = i + 1; j < names.length; ++j) {
      if (overlap(boxes[names[i]], boxes[names[j]])) problems.push(names[i] + ' [' + text(boxes[names[i]]) + '] over ' + names[j] + ' [' + text(boxes[names[j]]) + ']');
    }
  }
  // Every control of a strip: within the browser window and over no other part.
  for (const name of ['fingers', 'classroom', 'back']) {
    if (!boxes[name]) continue;
    const controls = parts[name].matches('button') ? [parts[name]]
      : [...parts[name].querySelectorAll('button, select, .touch-track, output, label')];
    for (const control of controls) {
      let b = shownBox(control);
      // What shows of it: clipped by the boxes it scrolls in (a row of
      // controls that scrolls across shows the rest when scrolled).
      for (let n = control.parentElement; b && n && n !== parts[name].parentElement; n = n.parentElement) {
        if (getComputedStyle(n).overflowX === 'visible' && getComputedStyle(n).overflowY === 'visible') continue;
        const c = shownBox(n);
        b = c && { l: Math.max(b.l, c.l), t: Math.max(b.t, c.t), r: Math.min(b.r, c.r), b: Math.min(b.b, c.b) };
        if (b && (b.r - b.l < 0.5 || b.b - b.t < 0.5)) b = null;
      }
      if (!b) continue;
      const what = name + ' ' + (control.textContent.trim().slice(0, 20) || control.tagName);
      if (!inside(b)) problems.push(what + ' [' + text(b) + '] outside ' + W + 'x' + H);
      for (const other of names) if (other !== name && overlap(b, boxes[other])) problems.push(what + ' over ' + other);
    }
  }
  const win = boxes.window;
  if (win) {
    const others = names.filter((n) => n !== 'window').map((n) => boxes[n]);
    const fits = (b) => inside(b) && !others.some((o) => overlap(b, o));
    const w = win.r - win.l, h = win.b - win.t, g = 0.01;
    const grown = [
      { l: win.l, t: win.t, r: win.r + g * w, b: win.b + g * h },
      { l: win.l - g * w / 2, t: win.t, r: win.r + g * w / 2, b: win.b + g * h },
    ];
    if (grown.every(fits)) problems.push('the window [' + text(win) + '] could be 1 % larger');
    // Free room beside the window across its height, above and below across its width.
    const across = others.filter((o) => o.b > win.t + 0.5 && o.t < win.b - 0.5);
    const left = win.l - Math.max(0, ...across.filter((o) => o.r <= win.l + 0.5).map((o) => o.r));
    const right = Math.min(W, ...across.filter((o) => o.l >= win.r - 0.5).map((o) => o.l)) - win.r;
    if (left + right >= ${BESIDE}) problems.push('room unused beside the window: ' + Math.round(left) + ' + ' + Math.round(right) + ' px');
    const down = others.filter((o) => o.r > win.l + 0.5 && o.l < win.r - 0.5);
    const above = win.t - Math.max(0, ...down.filter((o) => o.b <= win.t + 0.5).map((o) => o.b));
    const below = Math.min(H, ...down.filter((o) => o.t >= win.b - 0.5).map((o) => o.t)) - win.b;
    if (above + below >= ${ABOVE}) problems.push('room unused above and below the window: ' + Math.round(above) + ' + ' + Math.round(below) + ' px');
  }
  const page = window.tarnwickTest && tarnwickTest.page;
  return { scale: page ? page.scale : null, view: [W, H], boxes, problems };
})()`;

// The screens a class has: CSS width, height, and whether the pointer is a finger.
export const SCREENS = [
  [360, 640, true], [375, 667, true], [390, 844, true], [844, 390, true], [768, 1024, true],
  [1024, 768, true], [1280, 720, false], [1366, 768, false], [1920, 1080, false],
];

// The check at every screen, in a browser driven from outside: `resize(w, h)`
// makes the browser window's viewport w x h CSS px (as near as it can) and
// `run(body)` gives the value of a function body in the page. At each: the
// check in free play, then with a lesson's first caption (58 words) shown,
// whose scale must be free play's. Returns the problems, each named by its
// screen.
export async function checkEveryScreen(resize, run) {
  const problems = [];
  for (const [width, height] of SCREENS) {
    const view = await resize(width, height);
    const at = `${view[0]}x${view[1]} (for ${width}x${height})`;
    const free = await run(`tarnwickTest.page.classroom.freePlay(); tarnwickTest.stop(); return ${LAYOUT_CHECK};`);
    const lesson = await run(`tarnwickTest.page.classroom.startLesson(3); tarnwickTest.stop(); tarnwickTest.page.step();
      return ${LAYOUT_CHECK};`);
    for (const p of free.problems) problems.push(`${at}, free play: ${p}`);
    for (const p of lesson.problems) problems.push(`${at}, a caption: ${p}`);
    if (lesson.scale !== free.scale) problems.push(`${at}: scale ${free.scale} in free play, ${lesson.scale} with a caption`);
    console.log(`# ${at}: scale ${free.scale.toFixed(3)}, ${free.boxes.fingers ? 'with' : 'without'} the finger strip`);
  }
  return problems;
}

// The same, for a browser whose window cannot be made as small as a phone
// (Firefox's and WebKit's stop near 450-500 CSS px): the page in a frame of
// each size, the frame in a page of the same origin (`pageUrl`, the site's
// index.html; the frame's holder is a text file of the site, made empty). `run(body)` gives the value of a function body in the top page;
// `navigate(url)` opens a URL there.
export async function checkEveryScreenInFrame(pageUrl, navigate, run) {
  await navigate(new URL('fonts/README.txt', pageUrl).href);
  await run(`document.documentElement.innerHTML = '<body style="margin:0"></body>';
    const f = document.createElement('iframe');
    f.id = 'screen';
    f.style.cssText = 'border: 0; display: block; width: 360px; height: 640px';
    f.src = ${JSON.stringify(pageUrl)};
    document.body.append(f);
    return true;`);
  const frame = 'document.getElementById("screen")';
  const inFrame = (body) => run(`return ${frame}.contentWindow.eval(${JSON.stringify(`(function () { ${body} })()`)});`);
  for (let i = 0; i < 600; ++i) {  // a hang cap of a minute
    if (await run(`const w = ${frame}.contentWindow; return Boolean(w.tarnwickTest && w.document.body.classList.contains('ready'));`)) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  const resize = async (width, height) => {
    await run(`const f = ${frame}; f.style.width = '${width}px'; f.style.height = '${height}px'; return true;`);
    await inFrame('return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));');
    return inFrame('return [document.documentElement.clientWidth, document.documentElement.clientHeight];');
  };
  return checkEveryScreen(resize, inFrame);
}
