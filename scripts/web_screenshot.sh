#!/usr/bin/env bash
# Regenerates docs/web-beside-desktop.png, the README's picture of the
# browser edition: the desktop window on the left and the page in headless
# Chromium on the right, in the same state: the same scenario played to the
# same tick on both (outlet valve 50 % open and INTEGRAL 9.9 s at the start,
# AUTO at 2 s, the set point stepped to 60 % at 22 s, shown after 200 ticks,
# 50 s), both at one pixel per window pixel.
#
#   scripts/web_screenshot.sh [PATH/TO/tarnwick-window-picture]
set -euo pipefail
cd "$(dirname "$0")/.."
picture=${1:-build/bin/tarnwick-window-picture}
if [ ! -x "$picture" ]; then
  [ -d build ] || cmake --preset release
  cmake --build --preset release -j2 --target tarnwick-window-picture
fi
scripts/setup.sh web  # the site as the sources give it now (quick when it is built)
scenario=$(mktemp)
desktop=$(mktemp --suffix=.png)
page=$(mktemp --suffix=.png)
trap 'rm -f "$scenario" "$desktop" "$page"' EXIT
cat >"$scenario" <<'SCENARIO'
ticks 200
1 slider 0 500
1 integral 99
9 auto
89 slider 2 600
SCENARIO
"$picture" "$scenario" 200 "$desktop"
node tests/web/page_picture.mjs build-web/site "$scenario" 200 "$page"
convert "$desktop" \( "$page" -gravity west -background '#ffffff' -splice 16x0 \) +append \
  -strip docs/web-beside-desktop.png
echo "docs/web-beside-desktop.png written"
