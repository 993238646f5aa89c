#!/usr/bin/env bash
# End to end: the real program under Xvfb, driven by xdotool, checked by
# pixel probes on ImageMagick screenshots at places taken from the layout
# (twips / 15 = pixels of the window's client area).
#
#   tests/e2e/window_e2e.sh PATH/TO/tarnwick [SCREENSHOT_DIR]
set -euo pipefail
program=$1
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 91 140

"$program" >"$shots/program.log" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
[ "$WIDTH" = 992 ] && [ "$HEIGHT" = 734 ] || { echo "client area ${WIDTH}x$HEIGHT, not 992x734"; exit 1; }

failures=0
# expect SHOT WHAT X,Y=R,G,B...: the pixels have these colours in a
# screenshot $shots/SHOT.png, taken again until they do (wait_for_pixels).
expect() {
  local shot=$1 what=$2 differed
  shift 2
  if differed=$(wait_for_pixels "$shots/$shot.png" "$@"); then
    echo "ok: $what"
  else
    echo "FAIL: $what: $differed in $shot"
    failures=$((failures + 1))
  fi
}
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; }

# The first paint. The mode box Text4 (Frame2 600,6120 + 420,3120 twips):
# white on blue in MANUAL. The tank (Frame5 at 6240,5880): nearly empty, so
# the liquid's top edge lies at the 0 % mark, window y 9735 twips = 649 px;
# the sump below it is green. The trend picture's grid has been drawn: its
# top row is a yellow grid line.
expect start "mode box blue in MANUAL, tank body grey above the liquid's top edge, liquid in the sump, \
the trend's top grid line yellow" 72,626=0,0,255 480,646=192,192,192 480,655=0,192,0 600,10=255,255,0

click 68 660          # AUTO (Command1, Frame2 + 120,3480, 615 x 615)
expect auto "mode box olive in AUTO" 72,626=192,192,0

# Drag the set-point thumb (VScroll1(2): window x 48..65, y 472..593) up.
xdotool mousemove "$((X + 56))" "$((Y + 532))" mousedown 1
xdotool mousemove "$((X + 56))" "$((Y + 512))"
xdotool mousemove "$((X + 56))" "$((Y + 497))"
# The tick reads the thumb during the drag: the set-point bar Label8(2)
# (window x 56..89, right of the slider) rises with it while the button is
# still down.
expect drag "set-point bar followed the thumb" 75,525=255,128,0
xdotool mouseup 1

click 124 660         # MAN (Command2, Frame2 + 960,3480)
expect manual "mode box blue again in MANUAL" 72,626=0,0,255

kill -0 "$app" || { echo "FAIL: the program ended"; failures=$((failures + 1)); }
echo "screenshots in $shots"
exit "$failures"
