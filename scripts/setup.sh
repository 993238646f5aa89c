#!/usr/bin/env bash
# Prepares a Debian 12 machine for Tarnwick and builds one of its
# configurations (the presets in CMakePresets.json): installs the missing
# Debian packages (through sudo when not root), configures, then builds what
# changed. Quick when nothing changed.
#
#   scripts/setup.sh [--log FILE] [PRESET] [extra cmake options...]
#
# PRESET is a build preset: release (default; everything), program (only the
# tarnwick program, in the release build), core-only or sanitize; or web,
# the browser edition's module and site in build-web/. The build
# is configured again, from a fresh cache, whenever the preset, the extra
# options or CMakePresets.json differ from the last configure of that build
# directory, so an option never sticks from an earlier run. With --log, the
# output of CMake and the compiler goes to FILE instead of the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

log=
if [ "${1:-}" = --log ]; then
  log=$2
  shift 2
fi
preset=${1:-release}
shift || true

# Each build preset's configure preset and its binary directory, as in
# CMakePresets.json.
case $preset in
  release | program) configure=release build_dir=build ;;
  core-only) configure=core-only build_dir=build-core ;;
  sanitize) configure=sanitize build_dir=build-asan ;;
  web) configure=web build_dir=build-web ;;
  *) echo "setup: unknown preset '$preset' (release, program, core-only, sanitize, web)" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++ pkgconf          # build
  qt6-base-dev qt6-svg-dev libgl-dev     # the window (Qt 6 Widgets, the banner's SVG)
  libxcb1-dev                            # the program's own check that the X display answers
  qt6-qpa-plugins libqt6svg6             # Qt's platform plugins (xcb, offscreen) at run time
  fonts-liberation                       # Liberation Sans Narrow, the captions and texts
  fonts-liberation2                      # Liberation Sans, the chart texts
  libgtest-dev libgmock-dev              # tests
  libbenchmark-dev                       # benchmarks
  xvfb xauth xdotool imagemagick         # end-to-end tests of the real window
  libx11-dev                             # the end-to-end tests' window closer
  desktop-file-utils appstream dpkg-dev  # validators and the Debian package's dependencies
  file                                   # used by cpack to find the binaries to scan
  locales                                # a German locale for the number text test
  scdoc                                  # the manual pages, from docs/man/*.scd
  lintian man-db librsvg2-bin            # the package test: Debian policy, manual pages, icons
  gnuplot-nox                            # the README's plotting example, run as the README gives it
  clang-14 lld-14 wasi-libc              # the browser edition: the core in WebAssembly
  libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  esbuild                                # the page's modules bundled into one script
  python3-fonttools zip                  # its fonts cut to Latin-1, its site as one zip
  chromium                               # its tests, in a real browser (headless)
  firefox-esr                            # and in Firefox ESR (headless, over Marionette)
  node-acorn                             # their check that the page's script parses in older browsers
  webkit2gtk-driver                      # and in WebKit, Safari's engine (MiniBrowser, under Xvfb)
)
# The browser tests run under node; Debian's own only where none is there
# already (a newer one from elsewhere stays).
command -v node >/dev/null || packages+=(nodejs)

# One dpkg-query for the whole list: what is not reported installed is missing.
installed=" $(dpkg-query -W -f='${Package}:${db:Status-Status} ' "${packages[@]}" 2>/dev/null || true)"
missing=()
for package in "${packages[@]}"; do
  [[ $installed == *" $package:installed "* ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
  # apt's chatter is shown only when something goes wrong.
  apt_log=$(mktemp)
  if ! { "${sudo[@]}" apt-get update -qq &&
         "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$apt_log" 2>&1; then
    cat "$apt_log" >&2
    rm -f "$apt_log"
    echo "setup: installing the packages failed" >&2
    exit 1
  fi
  rm -f "$apt_log"
fi

# de_DE.UTF-8 writes a decimal comma: the tests show that no readout follows it.
# It is enabled in /etc/locale.gen, which every later locale-gen (run whenever
# the locales package is configured again) rebuilds the locale archive from:
# a locale made with localedef alone would vanish at the next one.
if ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
   ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "setup: enabling and generating the de_DE.UTF-8 locale"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  if grep -qE '^# *de_DE.UTF-8 UTF-8$' /etc/locale.gen 2>/dev/null; then
    "${as_root[@]}" sed -i -E 's/^# *(de_DE.UTF-8 UTF-8)$/\1/' /etc/locale.gen
  elif ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi

# A compiler cache, when the machine has one, makes rebuilds of other
# configurations cheap; CMake reads the launcher from the environment.
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

build() {
  stamp_file=$build_dir/tarnwick-configure.stamp
  stamp=$(printf '%s\n' "$configure" "$@"; sha256sum CMakePresets.json)
  if [ ! -f "$build_dir/build.ninja" ] || [ "$(cat "$stamp_file" 2>/dev/null)" != "$stamp" ]; then
    rm -f "$stamp_file"
    cmake --preset "$configure" --fresh "$@"
    printf '%s\n' "$stamp" >"$stamp_file"
  fi
  cmake --build --preset "$preset"
}

if [ -n "$log" ]; then
  build "$@" >>"$log" 2>&1
else
  build "$@"
fi
