#!/usr/bin/env bash
# How the real program starts and refuses to start, as a user sees it on a
# terminal: usage and version, a bad option, a display that is not set or
# does not answer, and a quiet start on a bare X server.
#
#   tests/e2e/start_e2e.sh PATH/TO/tarnwick
set -euo pipefail
program=$1
work=$(mktemp -d)
# shellcheck source=tests/e2e/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
trap 'stop_xvfb_and_program; rm -rf "$work"' EXIT
failed=0

# expect NAME STATUS STDOUT_LINES STDERR_PATTERN -- ENV... COMMAND...: runs
# the program with the environment given, checks its exit status, the line
# count of its standard output and that standard error is one line matching
# the pattern (or empty, for an empty pattern).
expect() {
  local name=$1 status=$2 out_lines=$3 pattern=$4
  shift 5
  local got=0
  env "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  local lines
  lines=$(wc -l <"$work/out")
  if [ "$got" != "$status" ]; then
    echo "FAIL: $name: exit status $got, expected $status"; failed=1
  elif [ "$lines" != "$out_lines" ]; then
    echo "FAIL: $name: $lines lines on standard output, expected $out_lines"; failed=1
  elif [ -z "$pattern" ] && [ -s "$work/err" ]; then
    echo "FAIL: $name: unexpected standard error:"; cat "$work/err"; failed=1
  elif [ -n "$pattern" ] && { [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q -- "$pattern" "$work/err"; }; then
    echo "FAIL: $name: standard error is not one line matching '$pattern':"; cat "$work/err"; failed=1
  else
    echo "ok: $name"
  fi
}

usage_lines=$("$program" --help | wc -l)
[ "$usage_lines" -gt 5 ] || { echo "FAIL: --help printed $usage_lines lines"; failed=1; }
expect "--help" 0 "$usage_lines" "" -- -u DISPLAY "$program" --help
expect "-h" 0 "$usage_lines" "" -- -u DISPLAY "$program" -h
expect "--version" 0 1 "" -- -u DISPLAY "$program" --version
grep -qx "tarnwick [0-9][0-9.]*" "$work/out" || { echo "FAIL: --version printed: $(cat "$work/out")"; failed=1; }
# A usage error is reported in two lines: what is wrong, and where to look.
for bad in --bogus -x stray -platform; do
  env -u DISPLAY "$program" "$bad" >"$work/out" 2>"$work/err" && status=0 || status=$?
  if [ "$status" = 2 ] && [ ! -s "$work/out" ] && head -n 1 "$work/err" | grep -q "^tarnwick: .*'$bad'" &&
     grep -q -- "--help" "$work/err"; then
    echo "ok: $bad is a usage error"
  else
    echo "FAIL: $bad: status $status, standard error:"; cat "$work/err"; failed=1
  fi
done

expect "no DISPLAY" 1 0 "^tarnwick: no display (DISPLAY is not set)" -- -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
# A display number nobody serves: a stale DISPLAY after a logout, a typo.
expect "DISPLAY without a server" 1 0 "^tarnwick: cannot open display :7391 " -- -u QT_QPA_PLATFORM DISPLAY=:7391 "$program"
expect "-display without a server" 1 0 "^tarnwick: cannot open display :7391 " -- -u QT_QPA_PLATFORM "$program" -display :7391

# On a bare X server (no session, no XDG_RUNTIME_DIR) the program starts
# without a word on the terminal.
start_xvfb 341 390
env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err" &
app=$!
if timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" >/dev/null; then
  sleep 1
  if [ -s "$work/err" ] || [ -s "$work/out" ]; then
    echo "FAIL: the program wrote on a bare start:"; cat "$work/out" "$work/err"; failed=1
  else
    echo "ok: a bare start writes nothing"
  fi
else
  echo "FAIL: no window on the bare X server"; cat "$work/err"; failed=1
fi
exit "$failed"
