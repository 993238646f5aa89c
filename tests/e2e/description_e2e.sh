#!/usr/bin/env bash
# End to end: the description window's life cycle in the real program under
# Xvfb. Open it from "DETAIL DESCRIPTION", close the main window (the program
# lives on, the description stays), close the description (the program ends
# with status 0).
#
#   tests/e2e/description_e2e.sh PATH/TO/tarnwick PATH/TO/tarnwick-xclose [SCREENSHOT_DIR]
set -euo pipefail
program=$1
xclose=$2
shots=${3:-$(mktemp -d)}
mkdir -p "$shots"

for display in $(seq 141 190); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 200); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start on $DISPLAY"; exit 1; }

"$program" >"$shots/program.log" 2>&1 &
app=$!
main=$(timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove "$((X + 400))" "$((Y + 92))" click 1   # DETAIL DESCRIPTION
description=$(timeout 20 xdotool search --sync --name "TARNWICK DEMO FEATURES" | head -n 1)
xdotool windowmove "$description" 300 250
sleep 0.5
import -window root "$shots/both.png"

"$xclose" "$main"
sleep 1
if ! kill -0 "$app" 2>/dev/null; then echo "FAIL: the program ended with the description open"; exit 1; fi
if [ -n "$(xdotool search --onlyvisible --name 'TARNWICK DEMONSTRATION' 2>/dev/null)" ]; then
  echo "FAIL: the main window is still shown"; exit 1
fi
echo "ok: main window closed, the program lives on"

"$xclose" "$description"
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: the program did not end"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "ok: the program ended with status 0 when its last window closed"
