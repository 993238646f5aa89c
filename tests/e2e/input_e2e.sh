#!/usr/bin/env bash
# End to end: input that once broke the real program, under Xvfb.
# - A right click in the middle of a thumb drag on the manual-output slider
#   in AUTO: the drag ends there, with the left button still down, and the
#   next tick puts the thumb back at the controller's output (it once stayed
#   held, frozen for good); no context menu opens.
# - Pasting into the text boxes with an empty clipboard, as on a fresh login
#   (nobody owns the X11 clipboard or the selection): Ctrl+V, Shift+Insert
#   and a middle click into the lag box, a readout and the description's
#   text. The program lives on.
#
#   tests/e2e/input_e2e.sh PATH/TO/tarnwick [SCREENSHOT_DIR]
set -euo pipefail
program=$1
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 241 290

"$program" >"$shots/program.log" 2>&1 &
app=$!
main=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"

# The first tick has run, in MANUAL: the tank, full in the start-up picture,
# shows nearly empty (its body grey above the 0 % mark, window y 649). That
# tick's integral tracking balances the manual output of 0, so AUTO goes on
# from 0 without a bump. AUTO taken before the first tick (on a busy machine
# the window can be up and clicked within the 250 ms before it) would start
# the controller from its zero state: an output of 100 % that fills the
# tank, with the thumb this test drags at the top.
wait_for_pixels "$shots/first-tick.png" 480,646=192,192,192 || { echo "FAIL: no first tick"; exit 1; }
xdotool mousemove "$((X + 68))" "$((Y + 660))" click 1   # AUTO
# The mode box olive: AUTO has been taken.
wait_for_pixels "$shots/auto.png" 72,626=192,192,0 || { echo "FAIL: AUTO not taken"; exit 1; }
# The manual-output slider VScroll1(1) (window x 128..145, y 472..593): with
# the level low and the gain at 2 the output stays near 0, so its thumb
# (light, y 568..580) sits at the bottom above the down arrow; the empty
# track is the button grey 192. The press aims at the thumb where it shows.
wait_for_pixels "$shots/thumb.png" 136,574=239,239,239 136,560=192,192,192 ||
  { echo "FAIL: the manual-output thumb is not at the bottom in AUTO"; exit 1; }
xdotool mousemove "$((X + 136))" "$((Y + 574))" mousedown 1
xdotool mousemove "$((X + 136))" "$((Y + 554))"
xdotool mousemove "$((X + 136))" "$((Y + 530))"
# The thumb is held up there (the track below it shows) before the right click.
wait_for_pixels "$shots/dragged.png" 136,572=192,192,192 || { echo "FAIL: the drag did not take the thumb"; exit 1; }
# The windows the program shows: a context menu would be one more.
windows() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort; }
before=$(windows)
xdotool mousedown 3
xdotool mouseup 3
# The drag has ended with the left button still down: a later tick puts the
# thumb back at the bottom. A drag that the right click left held would keep
# the thumb up here until the left button goes up. A context menu would
# open at the pointer, over the thumb's place: the windows tell which.
differed=
wait_for_pixels "$shots/after-right-click.png" 136,530=192,192,192 136,572=239,239,239 >"$shots/differed" ||
  differed=$(cat "$shots/differed")
menu=$(windows)
[ "$menu" = "$before" ] || xdotool key Escape
xdotool mouseup 1
if [ "$menu" != "$before" ]; then
  echo "FAIL: a right click during the drag opened a context menu"
  exit 1
elif [ -n "$differed" ]; then
  echo "FAIL: a right click during the drag did not end it (the left button still down): $differed"
  exit 1
fi
# The late release of the left button changes nothing: the controller keeps
# the thumb at its output.
if ! differed=$(wait_for_pixels "$shots/after-release.png" 136,530=192,192,192 136,572=239,239,239); then
  echo "FAIL: after the left button went up the thumb left the controller's output: $differed"
  exit 1
fi
echo "ok: a right click ends a drag and the controller moves the thumb again"

alive() {
  sleep 0.3
  if ! kill -0 "$app" 2>/dev/null; then
    echo "FAIL: the program died after $1"
    cat "$shots/program.log"
    exit 1
  fi
}

# Clicks into a box at (x, y) of window geometry X, Y and pastes three ways.
paste_into() {
  local name=$1 x=$2 y=$3
  xdotool mousemove "$x" "$y" click 1
  xdotool key ctrl+v
  alive "Ctrl+V into $name"
  xdotool key shift+Insert
  alive "Shift+Insert into $name"
  xdotool mousemove "$x" "$y" click 2
  alive "a middle click into $name"
  echo "ok: pasting into $name with an empty clipboard"
}

paste_into "the lag box Text22" "$((X + 420))" "$((Y + 216))"   # 5760, 2760 twips; 73 x 65 px
paste_into "the readout Text6" "$((X + 176))" "$((Y + 153))"    # 2400, 2160 twips; 33 x 19 px
xdotool mousemove "$((X + 400))" "$((Y + 92))" click 1           # DETAIL DESCRIPTION
description=$(timeout 60 xdotool search --sync --name "TARNWICK DEMO FEATURES" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$description")"
paste_into "the description" "$((X + 300))" "$((Y + 400))"
import -window root "$shots/after-paste.png"
