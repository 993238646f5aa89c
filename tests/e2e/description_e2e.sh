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

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 141 190

"$program" >"$shots/program.log" 2>&1 &
app=$!
main=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove "$((X + 400))" "$((Y + 92))" click 1   # DETAIL DESCRIPTION
description=$(timeout 60 xdotool search --sync --name "TARNWICK DEMO FEATURES" | head -n 1)
xdotool windowmove "$description" 300 250
sleep 0.5
import -window root "$shots/both.png"

"$xclose" "$main"
# The main window goes (within a minute, a cap for a hang only); then the
# program must still run, and a moment later too.
for _ in $(seq 300); do
  [ -z "$(xdotool search --onlyvisible --name 'TARNWICK DEMONSTRATION' 2>/dev/null)" ] && break
  sleep 0.2
done
if [ -n "$(xdotool search --onlyvisible --name 'TARNWICK DEMONSTRATION' 2>/dev/null)" ]; then
  echo "FAIL: the main window is still shown"; exit 1
fi
sleep 0.5
if ! kill -0 "$app" 2>/dev/null; then echo "FAIL: the program ended with the description open"; exit 1; fi
echo "ok: main window closed, the program lives on"

"$xclose" "$description"
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done  # a minute, for a hang
if kill -0 "$app" 2>/dev/null; then echo "FAIL: the program did not end"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "ok: the program ended with status 0 when its last window closed"
