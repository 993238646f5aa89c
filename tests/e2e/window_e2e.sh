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
window=$(timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
[ "$WIDTH" = 992 ] && [ "$HEIGHT" = 734 ] || { echo "client area ${WIDTH}x$HEIGHT, not 992x734"; exit 1; }

failures=0
shot() { import -window root "$shots/$1.png"; }
# Colour of a pixel of the window's client area, as "r,g,b".
probe() {
  convert "$shots/$1.png" -crop "1x1+$((X + $2))+$((Y + $3))" +repage \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}
expect() {  # expect SHOT X Y R,G,B WHAT
  local got
  got=$(probe "$1" "$2" "$3")
  if [ "$got" != "$4" ]; then
    echo "FAIL: $5: pixel ($2, $3) of $1 is $got, expected $4"
    failures=$((failures + 1))
  else
    echo "ok: $5"
  fi
}
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; }

sleep 1.5  # a few ticks
shot start
# The mode box Text4 (Frame2 600,6120 + 420,3120 twips): white on blue in MANUAL.
expect start 72 626 0,0,255 "mode box blue in MANUAL"
# The tank (Frame5 at 6240,5880): nearly empty, so the liquid's top edge lies
# at the 0 % mark, window y 9735 twips = 649 px; the sump below it is green.
expect start 480 646 192,192,192 "tank body above the liquid's top edge"
expect start 480 655 0,192,0 "liquid in the sump below the 0 % mark"
# The trend picture's grid has been drawn: its top row is a yellow grid line.
expect start 600 10 255,255,0 "trend's top grid line yellow"

click 68 660          # AUTO (Command1, Frame2 + 120,3480, 615 x 615)
sleep 0.6
shot auto
expect auto 72 626 192,192,0 "mode box olive in AUTO"

# Drag the set-point thumb (VScroll1(2): window x 48..65, y 472..593) up.
xdotool mousemove "$((X + 56))" "$((Y + 532))" mousedown 1
sleep 0.1
xdotool mousemove "$((X + 56))" "$((Y + 512))"
sleep 0.1
xdotool mousemove "$((X + 56))" "$((Y + 497))"
sleep 0.7             # the tick reads the thumb during the drag
shot drag
# The set-point bar Label8(2) (window x 56..89, right of the slider) has risen.
expect drag 75 525 255,128,0 "set-point bar followed the thumb"
xdotool mouseup 1

click 124 660         # MAN (Command2, Frame2 + 960,3480)
sleep 0.6
shot manual
expect manual 72 626 0,0,255 "mode box blue again in MANUAL"

kill -0 "$app" || { echo "FAIL: the program ended"; failures=$((failures + 1)); }
echo "screenshots in $shots"
exit "$failures"
