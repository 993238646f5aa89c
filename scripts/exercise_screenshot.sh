#!/usr/bin/env bash
# Regenerates docs/classroom-exercise-3.png, the README's picture of the page
# at the end of exercise 3 in headless Chromium (1280 x 800): opened by its
# link at 8x, DERIVATIVE set to 3 s at tick 300 through the window's own
# slider, played to its end, where the page pauses with the goals met and
# the verdict. About forty seconds: the exercise plays in real time at 8x.
#
#   scripts/exercise_screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web  # the site as the sources give it now (quick when it is built)
node tests/web/exercise_picture.mjs build-web/site 3 derivative 30 docs/classroom-exercise-3.png 1280x800
echo "docs/classroom-exercise-3.png written"
