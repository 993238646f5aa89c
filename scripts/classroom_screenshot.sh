#!/usr/bin/env bash
# Regenerates docs/classroom-lesson-3.png, the README's picture of the page
# playing lesson 3 in headless Chromium (1280 x 800): opened by its link at
# 8x and taken at tick 2080 (520 s), 40 s after the step with DERIVATIVE 2 s,
# the classroom strip beside the window with the step's caption and the figures of the
# steps before it. About a minute and a half: the lesson plays in real time at 8x.
#
#   scripts/classroom_screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web  # the site as the sources give it now (quick when it is built)
node tests/web/classroom_picture.mjs build-web/site 3 2080 docs/classroom-lesson-3.png 1280x800
echo "docs/classroom-lesson-3.png written"
