#!/usr/bin/env bash
# Regenerates docs/tarnwick.png, the README's picture of the running program:
# Tarnwick under Xvfb, driven by xdotool into a lesson's state (outlet half
# open, integral 10 s, AUTO, a set point step to 60 %), captured after the
# trend has filled.
#
#   scripts/screenshot.sh [PATH/TO/tarnwick]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/bin/tarnwick}
[ -x "$program" ] || scripts/setup.sh program

# shellcheck source=tests/e2e/xvfb.sh
source "tests/e2e/xvfb.sh"
start_xvfb 291 340
"$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; }
keys() { xdotool key --delay 20 $(printf "$1 %.0s" $(seq "$2")); }

click 708 513; keys Page_Up 20   # outlet valve: up arrow, then 20 pages: 50 % open
click 140 244; keys Page_Down 40 # integral: left arrow, then 40 pages down: 9.9 s
sleep 2
click 68 660                     # AUTO
sleep 20
click 56 477; keys Page_Up 4     # set point: up arrow, then 4 pages: 60 %
sleep 28
mkdir -p docs
import -window "$window" docs/tarnwick.png
echo "docs/tarnwick.png written"
