// Drawing at device pixels, shared by every surface of the page's windows
// (containers, scroll bars' arrows, pictures): places in twips (15 to a
// window pixel, edges rounded apart as on the desktop), colours as the rows
// give them, and canvases sized to the device pixels they cover.
//
// Every surface is drawn at its size on screen: k device pixels to a window
// pixel (the page's scale times the screen's pixel ratio). Window pixel
// edges map to the device pixel edges they round to, so that what meets at
// scale 1 meets at every scale; at k = 1 the drawing is the window's own.

export const TWIPS_PER_PIXEL = 15;
export const px = (twips) => Math.round(twips / TWIPS_PER_PIXEL);
// A colour of the rows (0x00BBGGRR) as CSS.
export const css = (c) => `rgb(${c & 255},${(c >>> 8) & 255},${(c >>> 16) & 255})`;

// A rectangle in whole pixels whose edges are the rounded twip edges, so
// that adjacent elements meet exactly.
export function pixelRect(left, top, width, height) {
  const x = px(left), y = px(top);
  return { x, y, w: px(left + width) - x, h: px(top + height) - y };
}

// A canvas's backing store at k device pixels to each of its w x h window
// pixels, shown at that size (its CSS size the backing store's over k, so
// that one backing pixel is one device pixel).
export function sizeCanvas(canvas, w, h, k) {
  canvas.width = Math.max(1, Math.round(w * k));
  canvas.height = Math.max(1, Math.round(h * k));
  canvas.style.width = `${canvas.width / k}px`;
  canvas.style.height = `${canvas.height / k}px`;
}

// A surface's 2D context, its pixels kept in memory, not on the graphics
// card: the browser paints it with the window at the device pixels it
// covers. WebKit makes a layer of a card-held canvas, and of every element
// above it, and resamples those layers under the window's scale (the
// charts' texts smeared, the valve chart's axis title read "POSITON %").
export function surfaceContext(canvas, options = {}) {
  return canvas.getContext('2d', { ...options, willReadFrequently: true });
}

// The device pixels of window pixels [x, x + w) x [y, y + h), filled.
export function fillBlock(g, k, x, y, w, h) {
  const x0 = Math.round(x * k), y0 = Math.round(y * k);
  g.fillRect(x0, y0, Math.round((x + w) * k) - x0, Math.round((y + h) * k) - y0);
}

// A line's width in device pixels: its window width scaled, whole, at least one.
export const scaledWidth = (width, k) => Math.max(1, Math.round(width * k));
// A painter's coordinate (a pixel's index names the pixel whose centre is
// half a pixel further on) scaled to device pixels.
export const scaledCoordinate = (v, k) => (k === 1 ? v : (v + 0.5) * k - 0.5);
