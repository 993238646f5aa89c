// The lessons (lessons/*.txt, scenario files with their captions) as a
// module of the page, made by the web build and bundled into tarnwick.js:
// the page plays the same files tarnwick-trace runs.
//
//   node lessons_module.mjs OUT.js LESSON.txt...
import fs from 'node:fs';
import path from 'node:path';

const [out, ...files] = process.argv.slice(2);
// In the order of their file names, as a listing of lessons/ gives them.
const byName = (a, b) => (path.basename(a) < path.basename(b) ? -1 : path.basename(a) > path.basename(b) ? 1 : 0);
const lessons = files.sort(byName)
  .map((file) => ({ name: path.basename(file, '.txt'), text: fs.readFileSync(file, 'utf8') }));
fs.writeFileSync(out, `export const LESSONS = ${JSON.stringify(lessons)};`);
