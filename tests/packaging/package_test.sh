#!/usr/bin/env bash
# The program installs like a desktop program: the desktop entry and the
# AppStream metadata validate, cmake --install puts every file in its place,
# and the Debian package depends on the libraries the program links and on
# its font. The package is unpacked into a throw-away root (no real install
# happens in CI) and the program in it starts under Xvfb and shows its window.
#
#   tests/packaging/package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$source_dir/packaging/org.tarnwick.Tarnwick.desktop"
appstreamcli validate --no-net "$source_dir/packaging/org.tarnwick.Tarnwick.metainfo.xml"
echo "ok: desktop entry and metainfo validate"

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for file in bin/tarnwick bin/tarnwick-trace share/applications/org.tarnwick.Tarnwick.desktop \
            share/metainfo/org.tarnwick.Tarnwick.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.tarnwick.Tarnwick.svg \
            share/icons/hicolor/64x64/apps/org.tarnwick.Tarnwick.png; do
  [ -e "$work/prefix/$file" ] || { echo "FAIL: cmake --install did not install $file"; exit 1; }
done
echo "ok: cmake --install puts the program, its entry, icons and metainfo in place"

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >/dev/null)
package=$(ls "$work"/tarnwick_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
# Package names alone, each between spaces ("fonts-liberation" is not "fonts-liberation2").
names=" $(echo "$depends" | sed 's/([^)]*)//g; s/[,|]/ /g') "
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 fonts-liberation fonts-liberation2 \
              qt6-qpa-plugins; do
  case "$names" in *" $needed "*) ;; *) echo "FAIL: the package does not depend on $needed"; exit 1 ;; esac
done
root="$work/root"
dpkg-deb -x "$package" "$root"
[ -x "$root/usr/bin/tarnwick" ] || { echo "FAIL: no usr/bin/tarnwick in the package"; exit 1; }

# shellcheck source=tests/e2e/xvfb.sh
source "$source_dir/tests/e2e/xvfb.sh"
trap 'stop_xvfb_and_program; rm -rf "$work"' EXIT
start_xvfb 241 290
"$root/usr/bin/tarnwick" >/dev/null 2>&1 &
app=$!
if timeout 20 xdotool search --sync --name "TARNWICK DEMONSTRATION" >/dev/null; then
  echo "ok: the packaged program starts and shows its window"
else
  echo "FAIL: the packaged program showed no window"; exit 1
fi
