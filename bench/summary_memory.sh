#!/bin/bash
# Memory of `tarnwick-trace --summary` against the run's length: the step
# figures keep no per-tick history, so the peak resident set must not grow
# with the number of ticks. Runs the summary for each tick count given
# (default 10^6 and 10^7; 10^8 takes a few minutes) and prints the peak RSS
# of each; fails if a longer run needs more than 1 MiB above the shortest.
#
#   bench/summary_memory.sh [build/bin/tarnwick-trace] [TICKS...]
set -euo pipefail
tool=${1:-build/bin/tarnwick-trace}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000000 10000000)

scenario=$(mktemp)
trap 'rm -f "$scenario" "$scenario.time"' EXIT
# A fill, AUTO with integral action, then a set point step: every figure is
# computed on every tick.
printf '1 slider 0 300\n1 slider 1 170\n241 integral 100\n241 auto\n961 slider 2 600\n' >"$scenario"

first=
for ticks in "${counts[@]}"; do
  /usr/bin/time -f '%M' -o "$scenario.time" "$tool" --summary --ticks "$ticks" "$scenario" >/dev/null
  rss=$(tail -n 1 "$scenario.time")
  echo "summary of $ticks ticks: peak RSS $rss KiB"
  first=${first:-$rss}
  if [ "$rss" -gt $((first + 1024)) ]; then
    echo "summary_memory: the RSS grows with the run ($first KiB -> $rss KiB)" >&2
    exit 1
  fi
done
