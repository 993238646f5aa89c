#!/usr/bin/env bash
# End to end: the real program saves what the operator did. Started with
# --save-run, AUTO clicked, Ctrl+S pressed (the files appear while it runs),
# the window closed: the scenario and its CSV are there, and tarnwick-trace
# writes the same CSV from the scenario, byte for byte.
#
#   tests/e2e/save_run_e2e.sh PATH/TO/tarnwick PATH/TO/tarnwick-xclose PATH/TO/tarnwick-trace [DIR]
set -euo pipefail
program=$1
xclose=$2
trace=$3
dir=${4:-$(mktemp -d)}
mkdir -p "$dir"
rm -f "$dir/run.txt" "$dir/run.csv"

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 391 440

"$program" --save-run "$dir/run.txt" >"$dir/program.log" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
sleep 1
xdotool mousemove "$((X + 68))" "$((Y + 660))" click 1   # AUTO (Command1)
sleep 1
xdotool key ctrl+s
# The files come while the program runs (a minute's cap, for a hang only).
for _ in $(seq 600); do [ -s "$dir/run.csv" ] && [ -s "$dir/run.txt" ] && break; sleep 0.1; done
[ -s "$dir/run.txt" ] || { echo "FAIL: Ctrl+S saved nothing"; exit 1; }
echo "ok: Ctrl+S saved the run while it runs"
sleep 1
"$xclose" "$window"
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: the program did not end"; exit 1; fi
status=0
wait "$app" || status=$?
app=
[ "$status" = 0 ] || { echo "FAIL: the program ended with status $status"; cat "$dir/program.log"; exit 1; }

grep -qE '^[0-9]+ auto$' "$dir/run.txt" || { echo "FAIL: the saved scenario holds no AUTO"; cat "$dir/run.txt"; exit 1; }
ticks=$(sed -n 's/^ticks //p' "$dir/run.txt")
[ "$ticks" -ge 8 ] || { echo "FAIL: only $ticks ticks saved at the close"; exit 1; }
"$trace" "$dir/run.txt" >"$dir/replayed.csv"
cmp "$dir/replayed.csv" "$dir/run.csv" || { echo "FAIL: tarnwick-trace writes another CSV from the saved scenario"; exit 1; }
echo "ok: $ticks ticks saved at the close; tarnwick-trace replays them to the saved CSV"
