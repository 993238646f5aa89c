#!/usr/bin/env bash
# Installs what the program needs (scripts/setup.sh program: no test tools,
# no browsers), builds the Tarnwick program (only it, in Release) and starts
# it. Arguments go to the program (tarnwick --help lists them). The
# compiler's output goes to build/run-build.log, named when the build fails;
# ./test.sh builds and runs everything else.
#
#   ./run.sh --web [PORT]   builds the browser edition (scripts/setup.sh web:
#                           build-web/site/) and serves it on 127.0.0.1 only
#                           (port 8000 or PORT), naming its address once it
#                           listens
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = --web ]; then
  port=${2:-8000}
  mkdir -p build-web
  log=build-web/run-build.log
  : >"$log"
  echo "Building the browser edition (output in $log)" >&2
  if ! scripts/setup.sh --log "$log" web; then
    echo "run.sh: the build failed; its output is in $log. The last lines:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  # The server binds first and says where it is only then: the address
  # printed is one that answers. Only this machine may connect: it listens on
  # the loopback address.
  exec python3 - "$port" build-web/site <<'SERVER'
import functools, http.server, sys
port, site = sys.argv[1], sys.argv[2]
try:
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', int(port)), functools.partial(http.server.SimpleHTTPRequestHandler, directory=site))
except (ValueError, OverflowError, OSError):
    sys.exit(f'run.sh: port {port} on 127.0.0.1 is taken or not a port; give another: ./run.sh --web PORT')
address = f'http://127.0.0.1:{server.server_address[1]}/'
print(f'Tarnwick in a browser: open {address} (Ctrl+C stops the server).', file=sys.stderr)
print(f'The same page opens without a server: {site}/index.html; build-web/tarnwick-web.zip holds the site.',
      file=sys.stderr, flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
SERVER
fi

# Without a screen the build would be wasted: check first. Only the plain
# start is checked here; with arguments the program decides.
display_answers() {
  [ -n "${QT_QPA_PLATFORM:-}${WAYLAND_DISPLAY:-}" ] && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  case $DISPLAY in
    :* | unix:*)
      # A local X server listens on /tmp/.X11-unix/X<N> (on Linux also
      # under the same abstract name).
      local number=${DISPLAY#*:}
      number=${number%%.*}
      [ -S "/tmp/.X11-unix/X$number" ] || grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null
      ;;
    *) return 0 ;;  # a remote display: the program itself tries it
  esac
}
if [ $# -eq 0 ] && ! display_answers; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY is not set); without a screen run: xvfb-run -a ./run.sh" >&2
  else
    echo "run.sh: no X server answers on display $DISPLAY; without a screen run: xvfb-run -a ./run.sh" >&2
  fi
  exit 1
fi

mkdir -p build
log=build/run-build.log
: >"$log"
if [ -x build/bin/tarnwick ]; then
  echo "Building Tarnwick: only what changed, a few seconds (output in $log)" >&2
else
  echo "Building Tarnwick: the first time takes about 3 minutes on 2 cores (output in $log)" >&2
fi
if ! scripts/setup.sh --log "$log" program; then
  echo "run.sh: the build failed; its output is in $log. The last lines:" >&2
  tail -n 15 "$log" >&2
  exit 1
fi
exec build/bin/tarnwick "$@"
