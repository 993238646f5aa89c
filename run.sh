#!/usr/bin/env bash
# Installs what is needed, builds the Tarnwick program (only it, in Release)
# and starts it. Arguments go to the program (tarnwick --help lists them).
# The compiler's output goes to build/run-build.log, named when the build
# fails; ./test.sh builds and runs everything else.
set -euo pipefail
cd "$(dirname "$0")"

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
