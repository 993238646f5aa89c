// The page's start: the entry esbuild bundles into the site's tarnwick.js
// (web/page/CMakeLists.txt). Importing the page runs it.
import './page.js';
