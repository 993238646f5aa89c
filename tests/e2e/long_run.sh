#!/usr/bin/env bash
# A lesson's worth of abuse: the real program under Xvfb for ten minutes
# with a steady storm of xdotool actions. Passes when the program lives
# through it, its resident memory grows by less than 2 MB after the first
# minute, and it ends with status 0 when its windows close.
#
#   tests/e2e/long_run.sh PATH/TO/tarnwick [SECONDS]   (run by ./test.sh with TARNWICK_LONG=1)
set -euo pipefail
program=$1
seconds=${2:-600}
xclose=$(dirname "$program")/tarnwick-xclose

# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb 191 240 1280x1280x24

"$program" >/dev/null 2>&1 &
app=$!
main=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1)
rss() { awk '/^VmRSS/ {print $2}' "/proc/$app/status"; }   # kB

# Targets in window pixels: AUTO, MAN, DETAIL DESCRIPTION, the charts, and
# the arrows and tracks of the six sliders.
targets=(
  "68 660" "124 660" "400 92" "880 290" "440 320"
  "56 477" "56 588" "56 520" "88 477" "88 588" "88 540" "708 513" "708 615" "708 560"
  "137 172" "205 172" "170 172" "137 244" "205 244" "170 244" "137 324" "205 324" "170 324"
)
start=$SECONDS
actions=0
baseline=
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  target=${targets[$((RANDOM % ${#targets[@]}))]}
  # shellcheck disable=SC2086
  set -- $target
  if [ $((RANDOM % 10)) -eq 0 ]; then   # a thumb drag on a faceplate slider
    xdotool mousemove "$1" "$2" mousedown 1 mousemove "$1" $(( $2 + RANDOM % 40 - 20 )) mouseup 1
  else
    xdotool mousemove "$1" "$2" click 1
  fi
  actions=$((actions + 1))
  # The description window opens below the main window; now and then closed.
  if description=$(xdotool search --onlyvisible --name "TARNWICK DEMO FEATURES" 2>/dev/null | head -n 1) &&
     [ -n "$description" ]; then
    xdotool windowmove "$description" 0 760 2>/dev/null || true
    [ $((RANDOM % 5)) -eq 0 ] && "$xclose" "$description"
  fi
  if [ -z "$baseline" ] && [ $((SECONDS - start)) -ge 60 ]; then baseline=$(rss); fi
  kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended during the storm"; exit 1; }
done
[ -n "$baseline" ] || baseline=$(rss)
final=$(rss)
growth=$((final - baseline))
echo "long run: $seconds s, $actions actions, RSS ${baseline} kB after the first minute, ${final} kB at the end (${growth} kB growth)"

for window in $(xdotool search --name "TARNWICK DEMO FEATURES" 2>/dev/null) "$main"; do "$xclose" "$window"; done
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done  # a minute, for a hang
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
[ "$growth" -lt 2048 ] || { echo "FAIL: memory grew by $growth kB"; exit 1; }
echo "ok: exit status 0, memory growth under 2 MB"
