// The page's unsmoothed lines, pixel by pixel, against pixels worked out by
// hand from the rules the desktop's painter follows (and, for the head
// marker and the trend's set-point pen, read off the desktop window's own
// picture):
// - a thin line steps along its longer axis, left to right or top down
//   whichever way it is drawn, from the pixel its first end rounds to up to
//   but not including the one its last end rounds to, the other coordinate
//   truncated; a square cap adds half a pixel each end;
// - a wider line fills the pixels whose centres it covers; a centre on
//   its edge counts below and right of the line, not above or left.
//
//   node raster_test.mjs
import assert from 'node:assert/strict';
import { ThinLines, CAP_BEGIN, CAP_END, wideLine, wideLineRows, PenFill, roundLine, scrollArrow } from '../../web/page/pixels.js';

const key = ([x, y]) => `${x},${y}`;
const sorted = (pixels) => pixels.map(key).sort();
const row = (y, x0, x1) => Array.from({ length: x1 - x0 + 1 }, (_, k) => [x0 + k, y]);
const column = (x, y0, y1) => Array.from({ length: y1 - y0 + 1 }, (_, k) => [x, y0 + k]);

// [what, lines drawn as one batch [x1, y1, x2, y2, caps], expected pixels,
//  the area's size (1000 x 1000 unless given)]
const THIN = [
  ['the head marker\'s top bar (12960, 9720)-(13200, 9720) twips', [[864, 648, 880, 648, 0]], row(648, 864, 879)],
  ['its upper arrowhead (12960, 9840)-(13080, 9720) twips', [[864, 656, 872, 648, 0]],
    [[864, 656], [865, 655], [866, 654], [867, 653], [868, 652], [869, 651], [870, 650], [871, 649]]],
  ['the same drawn from the other end', [[872, 648, 864, 656, 0]],
    [[864, 656], [865, 655], [866, 654], [867, 653], [868, 652], [869, 651], [870, 650], [871, 649]]],
  ['square caps take both end pixels', [[2, 1, 5, 1, CAP_BEGIN | CAP_END]], row(1, 2, 5)],
  ['a fractional column is truncated', [[10.7, 0, 10.7, 3, 0]], column(10, 0, 2)],
  ['a line turning back along the previous one takes its first pixel', [[0, 0, 0, 3, 0], [1, 3, 1, 0, 0]],
    [...column(0, 0, 2), ...column(1, 0, 3)]],
  ['a line of no length is the pixel it falls in', [[4.5, 6.9, 4.5, 6.9, 0]], [[4, 6]]],
  ['cut off at the left edge', [[-5, 2, 3, 2, 0]], row(2, 0, 2)],
  ['cut off at the right and bottom edges of a 10 x 10 area', [[7, 2, 15, 2, 0], [4, 6, 4, 30, 0]],
    [...row(2, 7, 9), ...column(4, 6, 9)], 10],
  // A line to 1e30 is cut before it is walked (a walk that far would never
  // end); one wholly outside draws nothing.
  ['a line to 1e30 is cut to the area', [[-50, 2.5, 1e30, 2.5, 0]], row(2, 0, 9), 10],
  ['a line far outside draws nothing', [[1e30, -1e30, 2e30, -5e29, 0]], [], 10],
];

for (const [what, lines, expected, size = 1000] of THIN) {
  const got = [];
  const thin = new ThinLines(size, size, (x, y) => got.push([x, y]));
  for (const [x1, y1, x2, y2, caps] of lines) thin.line(x1, y1, x2, y2, caps);
  assert.deepEqual(sorted(got), sorted(expected), what);
}

// [what, x1, y1, x2, y2, width, round ends, expected pixels]
const WIDE = [
  // The set-point pen at 50 % in a trend 205 pixels high, 2 pixels wide.
  ['a flat line 2 wide on a half pixel', 456, 101.5, 461, 101.5, 2, false, [...row(101, 456, 460), ...row(102, 456, 460)]],
  ['a flat line 3 wide on a whole pixel', 10, 20, 13, 20, 3, false, [...row(19, 10, 12), ...row(20, 10, 12), ...row(21, 10, 12)]],
  ['a vertical flat line 3 wide', 20, 10, 20, 12, 3, false, [...column(19, 10, 11), ...column(20, 10, 11), ...column(21, 10, 11)]],
  // A valve stem (480, 1800)-(480, 600) twips in its frame, 5 wide with round ends.
  // Columns 30 to 34 along it (centres 30.5 to 34.5, the last on its right
  // edge); each round end adds two rows, whose rightmost centre lies just
  // beyond the 2.5-pixel radius.
  ['a round-ended line 5 wide', 32, 40, 32, 120, 5, true,
    [...column(30, 38, 121), ...column(31, 38, 121), ...column(32, 38, 121), ...column(33, 38, 121), ...column(34, 40, 119)]],
  ['a wide line to 1e30 is cut to the area', -50, 5, 1e30, 5, 2, false, [...row(4, 0, 9), ...row(5, 0, 9)], 10],
  ['a wide line far outside draws nothing', 1e30, -1e30, 2e30, -5e29, 3, false, [], 10],
];

for (const [what, x1, y1, x2, y2, width, round, expected, size = 1000] of WIDE) {
  const got = [];
  const draw = round ? roundLine : wideLine;
  draw(x1, y1, x2, y2, width, size, size, (x, y) => got.push([x, y]));
  assert.deepEqual(sorted(got), sorted(expected), what);
}
// Wide pens put straight into an image (the trend at several device pixels
// to a window pixel): the level and upright segments of a pen are joined
// into blocks before they are filled. Pen by pen, in order, the image must
// be what the same lines give set pixel by pixel. The segments meet end to
// end, overlap, leave a one-pixel gap, are upright, slope, and span the
// area; the second pen crosses the first and must lie over it.
const PENS = [
  [1, 3, [[0, 5, 2.5, 5], [2.5, 5, 5, 5], [4, 5, 6.2, 5], [7.7, 5, 11, 5], [11, 5, 13, 8], [13, 8, 16, 8],
    [20, 0, 20, 3], [20, 3, 20, 6], [20, 7, 20, 9], [-1, 15, 30, 15]]],
  [2, 2, [[1, 4, 9, 4], [9, 4, 14, 4], [3, 0, 3, 12], [15, 2, 18, 12]]],
];
{
  const W = 24, H = 20;
  const joined = new Uint32Array(W * H), bySet = new Uint32Array(W * H);
  const fill = new PenFill(joined, W);
  for (const [colour, width, lines] of PENS) {
    fill.colour = colour;
    for (const [x1, y1, x2, y2] of lines) {
      wideLineRows(x1, y1, x2, y2, width, W, H, fill.run, fill.block);
      wideLine(x1, y1, x2, y2, width, W, H, (x, y) => { bySet[y * W + x] = colour; });
    }
    fill.flush();
  }
  const picture = (pixels) => Array.from({ length: H }, (_, y) => Array.from(pixels.subarray(y * W, (y + 1) * W)).join('')).join('\n');
  assert.equal(picture(joined), picture(bySet), 'pens joined into blocks');
}

console.log(`${THIN.length + WIDE.length} lines drawn on the expected pixels`);

// The scroll bars' arrows in their buttons' own pixels: at rest as read off
// the desktop window's picture (a thin 16 x 9 button of a horizontal bar,
// a full-size 17 x 16 one of a vertical bar); held down, moved a pixel
// right, and down where the face has room (the thin button's 5-pixel
// arrow fills its 5-pixel face, so it stays at the same height).
const ARROWS = [
  ['thin, left', 16, 9, 'left', false, [[6, 4], ...column(7, 3, 5), ...column(8, 2, 6)]],
  ['thin, right', 16, 9, 'right', false, [[8, 4], ...column(7, 3, 5), ...column(6, 2, 6)]],
  ['thin, left, held', 16, 9, 'left', true, [[7, 4], ...column(8, 3, 5), ...column(9, 2, 6)]],
  ['full, up', 17, 16, 'up', false, [[7, 6], ...row(7, 6, 8), ...row(8, 5, 9), ...row(9, 4, 10)]],
  ['full, down', 17, 16, 'down', false, [[7, 9], ...row(8, 6, 8), ...row(7, 5, 9), ...row(6, 4, 10)]],
  ['full, down, held', 17, 16, 'down', true, [[8, 10], ...row(9, 7, 9), ...row(8, 6, 10), ...row(7, 5, 11)]],
];
for (const [what, w, h, direction, pressed, expected] of ARROWS) {
  const got = [];
  for (const [x, y, rw, rh] of scrollArrow(w, h, direction, pressed)) {
    for (let j = 0; j < rh; ++j) for (let i = 0; i < rw; ++i) got.push([x + i, y + j]);
  }
  assert.deepEqual(sorted(got), sorted(expected), `the scroll bar arrow: ${what}`);
}
console.log(`${ARROWS.length} scroll bar arrows drawn on the expected pixels`);
