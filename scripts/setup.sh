#!/usr/bin/env bash
# Prepares a Debian 12 machine for Tarnwick and builds one of its
# configurations (the presets in CMakePresets.json): installs the Debian
# packages that preset needs and are missing (through sudo when not root),
# configures, then builds what changed. Quick when nothing changed.
#
#   scripts/setup.sh [--log FILE] [PRESET] [extra cmake options...]
#
# PRESET is a build preset: release (default; everything, what ./test.sh
# runs), program (only the tarnwick program, in build/, what ./run.sh
# starts), core-only, sanitize, or web (the browser edition: its module
# and site in build-web/). Each installs only what its build and its tests
# need: program installs no test tools and no browsers. The build is
# configured again, from a fresh cache, whenever the preset, the extra
# options or CMakePresets.json differ from the last configure of that build
# directory, so an option never sticks from an earlier run (program also
# builds in a release configure of the same options, as ./test.sh leaves
# build/). With --log, the output of CMake and the compiler goes to FILE
# instead of the terminal.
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
  release) configure=release build_dir=build ;;
  program) configure=program build_dir=build ;;
  core-only) configure=core-only build_dir=build-core ;;
  sanitize) configure=sanitize build_dir=build-asan ;;
  web) configure=web build_dir=build-web ;;
  *) echo "setup: unknown preset '$preset' (release, program, core-only, sanitize, web)" >&2; exit 2 ;;
esac

# The packages, by what needs them.
build_tools=(cmake ninja-build g++)
program=(
  pkgconf qt6-base-dev qt6-svg-dev libgl-dev  # the window (Qt 6 Widgets, the banner's SVG)
  libxcb1-dev                            # the program's own check that the X display answers
  qt6-qpa-plugins libqt6svg6             # Qt's platform plugins (xcb, offscreen) at run time
  fonts-liberation                       # Liberation Sans Narrow, the captions and texts
  fonts-liberation2                      # Liberation Sans, the chart texts
)
core_tests=(
  libgtest-dev libgmock-dev              # every test
  locales                                # a German locale for the number text test
  gnuplot-nox                            # the README's plotting example, run as the README gives it
  python3-numpy                          # the loop analysis checked by a second computation
)
benchmarks=(libbenchmark-dev)
window_tests=(
  xvfb xauth xdotool imagemagick         # end-to-end tests of the real window
  libx11-dev                             # the end-to-end tests' window closer
)
package_files=(scdoc dpkg-dev)           # the manual pages; the changelog's date
package_test=(
  desktop-file-utils appstream           # validators
  file                                   # used by cpack to find the binaries to scan
  lintian man-db librsvg2-bin            # Debian policy, manual pages, icons
)
web=(
  clang-14 lld-14 wasi-libc              # the browser edition: the core in WebAssembly
  libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  esbuild                                # the page's modules bundled into one script
  python3-fonttools zip                  # its fonts cut to Latin-1, its site as one zip
  fonts-liberation fonts-liberation2     # the faces those fonts are cut from
)
web_tests=(
  chromium                               # the page in a real browser (headless)
  firefox-esr                            # and in Firefox ESR (headless, over Marionette)
  node-acorn                             # the check that the page's script parses in older browsers
  webkit2gtk-driver xvfb xauth           # and in WebKit, Safari's engine (MiniBrowser, under Xvfb)
  imagemagick                            # their screenshots unpacked
)
case $preset in
  program) packages=("${build_tools[@]}" "${program[@]}") ;;
  core-only) packages=("${build_tools[@]}" "${core_tests[@]}" "${benchmarks[@]}") ;;
  # No benchmarks, no package test and no browser edition under the sanitizers.
  sanitize) packages=("${build_tools[@]}" "${program[@]}" "${core_tests[@]}" "${window_tests[@]}"
                      "${package_files[@]}") ;;
  release) packages=("${build_tools[@]}" "${program[@]}" "${core_tests[@]}" "${benchmarks[@]}"
                     "${window_tests[@]}" "${package_files[@]}" "${package_test[@]}" "${web[@]}"
                     "${web_tests[@]}") ;;
  # The WebAssembly build needs cmake and ninja, not g++.
  web) packages=(cmake ninja-build "${web[@]}") ;;
esac
# The browser edition's build and tests run under node; Debian's own only
# where none is there already (a newer one from elsewhere stays).
if [ "$preset" = release ] || [ "$preset" = web ]; then
  command -v node >/dev/null || packages+=(nodejs)
fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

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
# a locale made with localedef alone would vanish at the next one. Only the
# presets with the core's tests need it.
if [[ " ${packages[*]} " == *" locales "* ]] &&
   { ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
     ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; }; then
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
  stamp=$(configure_stamp "$configure" "$@")
  current=$(cat "$stamp_file" 2>/dev/null || true)
  # The program alone builds as well in the release configure (./test.sh's)
  # of the same options: no need to configure afresh for it, and back again.
  if [ "$preset" = program ] && [ "$current" = "$(configure_stamp release "$@")" ]; then
    stamp=$current
  fi
  if [ ! -f "$build_dir/build.ninja" ] || [ "$current" != "$stamp" ]; then
    rm -f "$stamp_file"
    cmake --preset "$configure" --fresh "$@"
    printf '%s\n' "$stamp" >"$stamp_file"
  fi
  cmake --build --preset "$preset"
}
configure_stamp() {
  printf '%s\n' "$@"
  sha256sum CMakePresets.json
}

if [ -n "$log" ]; then
  build "$@" >>"$log" 2>&1
else
  build "$@"
fi
