#!/usr/bin/env bash
# End to end: pasting into the text boxes of the real program under Xvfb
# with an empty clipboard, as on a fresh login (nobody owns the X11
# clipboard or the selection). Ctrl+V, Shift+Insert and a middle click into
# the lag box, a readout and the description's text: the program lives on.
#
#   tests/e2e/paste_e2e.sh PATH/TO/tarnwick [SCREENSHOT_DIR]
set -euo pipefail
program=$1
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 241 290

"$program" >"$shots/program.log" 2>&1 &
app=$!
main=$(timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
sleep 0.5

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
description=$(timeout 20 xdotool search --sync --name "TARNWICK DEMO FEATURES" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$description")"
paste_into "the description" "$((X + 300))" "$((Y + 400))"
import -window root "$shots/after-paste.png"
