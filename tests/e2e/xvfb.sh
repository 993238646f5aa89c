# Sourced by the scripts that run the real program: a private Xvfb display,
# and the program on it, both stopped when the script exits.
#
#   start_xvfb FIRST LAST [SCREEN]   exports DISPLAY on the first free number
#                                    of FIRST..LAST and waits until it answers
#   app=...                          the program's pid, killed at exit if set
xvfb_pid=
app=
stop_xvfb_and_program() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_xvfb_and_program EXIT

start_xvfb() {
  local display
  for display in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  export DISPLAY=":$display"
  Xvfb "$DISPLAY" -screen 0 "${3:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: Xvfb did not start on $DISPLAY"
  exit 1
}
