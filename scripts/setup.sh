#!/usr/bin/env bash
# Prepares a Debian 12 machine for Tarnwick and builds it in Release:
# installs the missing Debian packages (through sudo when not root),
# configures once, then builds what changed. Quick when nothing changed.
#
#   scripts/setup.sh [BUILD_DIR] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
shift || true

packages=(
  cmake ninja-build g++ pkgconf          # build
  qt6-base-dev qt6-svg-dev libgl-dev     # the window (Qt 6 Widgets, the banner's SVG)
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
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# de_DE.UTF-8 writes a decimal comma: the tests show that no readout follows it.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  if [ "$(id -u)" -ne 0 ]; then sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
  else localedef -i de_DE -f UTF-8 de_DE.UTF-8; fi
fi

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$build_dir"
