#!/usr/bin/env bash
# How the real program starts and refuses to start, as a user sees it on a
# terminal: usage and version, a bad option, a display that is not set, does
# not answer or refuses the connection, a quiet start on a bare X server, and
# Qt's options for the look: -style and QT_STYLE_OVERRIDE, -reverse.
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

# A server that answers but refuses the connection: it admits only clients
# with its cookie, and the program is started without it. One line, which
# says so (libxcb's own line about the authorization is not shown as well).
start_xvfb 341 390 1280x1024x24 "$work/cookies"
expect "DISPLAY refuses the connection" 1 0 "^tarnwick: display $DISPLAY refused the connection: Authorization required" \
  -- -u QT_QPA_PLATFORM XAUTHORITY=/dev/null "$program"
expect "-display refuses the connection" 1 0 "^tarnwick: display $DISPLAY refused the connection: " \
  -- -u QT_QPA_PLATFORM XAUTHORITY=/dev/null DISPLAY=:7391 "$program" -display "$DISPLAY"

# On a bare X server (no session, no XDG_RUNTIME_DIR) the program starts
# without a word on the terminal.
env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err" &
app=$!
if window=$(timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" | head -n 1) && [ -n "$window" ]; then
  # Whatever start-up has to say is said by the window's first paint: the
  # mode box's MANUAL blue.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wait_for_pixels "$work/bare.png" 72,626=0,0,255 || { echo "FAIL: the window was never drawn"; failed=1; }
  if [ -s "$work/err" ] || [ -s "$work/out" ]; then
    echo "FAIL: the program wrote on a bare start:"; cat "$work/out" "$work/err"; failed=1
  else
    echo "ok: a bare start writes nothing"
  fi
else
  echo "FAIL: no window on the bare X server"; cat "$work/err"; failed=1
fi
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=

# look NAME ENV... COMMAND...: starts the program as env would, waits for its
# window's first paint and keeps two parts of it that change with the widget
# style and would change with the direction, but not with the running plant:
# the tuning frames (GAIN, INTEGRAL, DERIVATIVE with their scroll bars,
# window x 128..223, y 120..335) and the faceplate's mode box and buttons
# (x 40..151, y 610..694). Standard error goes to $work/NAME.err.
look() {
  local name=$1 window=
  shift
  env "$@" >/dev/null 2>"$work/$name.err" &
  app=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "TARNWICK DEMONSTRATION" | head -n 1)
  [ -n "$window" ] || { echo "FAIL: $name: no window"; cat "$work/$name.err"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y
  # The first paint reaches the screen as one image: once the mode box
  # (x 72, y 626) shows the blue of MANUAL, the whole window is drawn.
  wait_for_pixels "$work/screen.png" 72,626=0,0,255 || { echo "FAIL: $name: the window was never drawn"; exit 1; }
  convert "$work/screen.png" \( -clone 0 -crop "96x216+$((X + 128))+$((Y + 120))" \) \
    \( -clone 0 -crop "112x85+$((X + 40))+$((Y + 610))" \) -delete 0 +repage +append "$work/$name.png"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  # The next start must not find this window.
  for _ in $(seq 300); do
    [ -z "$(xdotool search --name "TARNWICK DEMONSTRATION" 2>/dev/null)" ] && break
    sleep 0.2
  done
}
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# same_look NAME REFERENCE WHAT / other_look NAME REFERENCE WHAT
same_look() {
  local n
  n=$(differing "$1" "$2")
  if [ "$n" = 0 ]; then echo "ok: $3"; else echo "FAIL: $3: $n pixels differ from $2"; failed=1; fi
}
other_look() {
  local n
  n=$(differing "$1" "$2")
  if [ "$n" != 0 ]; then echo "ok: $3"; else echo "FAIL: $3: the same pixels as $2"; failed=1; fi
}

# The widget style the user names, on the command line or in the
# environment, else the classic look; -reverse changes nothing.
base=(-u QT_QPA_PLATFORM -u QT_STYLE_OVERRIDE)
look classic "${base[@]}" "$program"
look fusion "${base[@]}" "$program" -style Fusion
look fusion-equals "${base[@]}" "$program" -style=fusion
look fusion-environment "${base[@]}" QT_STYLE_OVERRIDE=fusion "$program"
look command-line-first "${base[@]}" QT_STYLE_OVERRIDE=fusion "$program" -style windows
look reverse "${base[@]}" "$program" -reverse
look unknown "${base[@]}" "$program" -style=NoSuchStyle
other_look fusion classic "-style Fusion draws another style"
same_look fusion-equals fusion "-style=fusion draws the same as -style Fusion"
same_look fusion-environment fusion "QT_STYLE_OVERRIDE=fusion draws the same as -style Fusion"
same_look command-line-first classic "-style windows draws the classic look whatever QT_STYLE_OVERRIDE says"
same_look reverse classic "-reverse leaves the window left to right"
same_look unknown classic "an unknown style keeps the classic look"
if [ "$(wc -l <"$work/unknown.err")" = 1 ] && grep -q "^tarnwick: no widget style 'NoSuchStyle'" "$work/unknown.err"; then
  echo "ok: an unknown style is told in one line"
else
  echo "FAIL: an unknown style: standard error:"; cat "$work/unknown.err"; failed=1
fi
exit "$failed"
