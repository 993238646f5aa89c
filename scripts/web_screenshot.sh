#!/usr/bin/env bash
# Regenerates docs/web-beside-desktop.png, the README's picture of the
# browser edition: the desktop window (docs/tarnwick.png, from
# scripts/screenshot.sh) on the left and the page in headless Chromium on
# the right, in the same lesson's state (outlet half open, integral 9.9 s,
# AUTO, a set point step to 60 %), both at one pixel per window pixel.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || scripts/build_web.sh
scenario=$(mktemp)
page=$(mktemp --suffix=.png)
trap 'rm -f "$scenario" "$page"' EXIT
cat >"$scenario" <<'SCENARIO'
1 slider 0 500
1 integral 99
9 auto
89 slider 2 600
SCENARIO
node tests/web/page_picture.mjs build-web/site "$scenario" 200 "$page"
convert docs/tarnwick.png \( "$page" -gravity west -background '#ffffff' -splice 16x0 \) +append \
  docs/web-beside-desktop.png
echo "docs/web-beside-desktop.png written"
