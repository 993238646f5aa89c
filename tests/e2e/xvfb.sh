# Sourced by the scripts that run the real program: a private Xvfb display,
# and the program on it, both stopped when the script exits.
#
#   start_xvfb FIRST LAST [SCREEN] [COOKIES]
#                    exports DISPLAY on the first free number of FIRST..LAST
#                    once its server is ready. With COOKIES (a file), the
#                    server admits only clients with the cookie written
#                    there, and XAUTHORITY names that file.
#   app=...          the program's pid, killed at exit if set
xvfb_pid=
app=
stop_xvfb_and_program() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_xvfb_and_program EXIT

start_xvfb() {
  local first=$1 last=$2 screen=${3:-1280x1024x24} cookies=${4:-} display ready cookie
  local access=()
  if [ -n "$cookies" ]; then
    cookie=$(mcookie)
    : >>"$cookies"
    access=(-auth "$cookies")
  fi
  ready=$(mktemp)
  for display in $(seq "$first" "$last"); do
    { [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; } && continue
    [ -z "$cookies" ] || xauth -q -f "$cookies" add ":$display" . "$cookie"
    : >"$ready"
    # Xvfb writes the display number to descriptor 3 once it listens, and
    # ends at once if another server (a test started at the same moment)
    # holds the number: only then is the number ours. -noreset: by default
    # the server resets when its last client leaves (the program killed
    # between two starts, a short-lived xdotool) and drops a client that
    # connects meanwhile, whose XOpenDisplay then fails ("Can't open
    # display"), on a busy machine now and then.
    Xvfb ":$display" -displayfd 3 -noreset "${access[@]}" -screen 0 "$screen" -nolisten tcp \
      3>"$ready" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 600); do  # a cap of a minute, for a hang only
      [ -s "$ready" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
      sleep 0.1
    done
    if [ -s "$ready" ]; then
      rm -f "$ready"
      export DISPLAY=":$display"
      [ -z "$cookies" ] || export XAUTHORITY=$cookies
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  rm -f "$ready"
  echo "FAIL: no Xvfb started on a free display of :$first..:$last"
  exit 1
}

# Colour of a pixel of a screenshot, as "r,g,b".
pixel() {  # pixel PNG X Y
  convert "$1" -crop "1x1+$2+$3" +repage \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# wait_for_pixels PNG X,Y=R,G,B...: takes screenshots into PNG until every
# pixel listed (in the window's client area, whose origin is $X, $Y) has its
# colour. The program on a busy machine may be slow, never wrong: the cap
# of a minute only ends a hang. Then it says which pixel differed and
# returns 1.
wait_for_pixels() {
  local png=$1 probe at want got differed end=$((SECONDS + 60))
  shift
  while :; do
    import -window root "$png"
    differed=
    for probe in "$@"; do
      at=${probe%=*} want=${probe#*=}
      got=$(pixel "$png" "$((X + ${at%,*}))" "$((Y + ${at#*,}))")
      [ "$got" = "$want" ] || { differed="pixel ($at) is $got, expected $want"; break; }
    done
    [ -z "$differed" ] && return 0
    [ "$SECONDS" -lt "$end" ] || { echo "$differed"; return 1; }
    sleep 0.2
  done
}
