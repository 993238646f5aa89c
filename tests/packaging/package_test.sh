#!/usr/bin/env bash
# The program installs like a desktop program and packages like a Debian one:
# LICENSE and the package's copyright file give the same licence, the
# desktop entry and the AppStream metadata validate without a hint,
# cmake --install puts every file in its place, the icons are the SVG
# rendered at each size, the manual pages cover what the programs accept and
# write, and the Debian package depends on the libraries the program links
# and on its font, has a description dpkg shows as text and passes lintian
# without an error or a warning. The package is unpacked into a throw-away
# root (no real install happens in CI) and the program in it starts under
# Xvfb and shows its window.
#
#   tests/packaging/package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# The licence: LICENSE at the top of the source and the package's copyright
# file give the same MIT text and the same holder and year.
licence_terms() { sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE"; }
# The copyright file's stand-alone "License: MIT" paragraph: its indented
# lines, unindented, with " ." read as an empty line.
copyright_terms() {
  awk '/^License: MIT$/ { body = 1; next }
       body && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next }
       { body = 0 }' "$source_dir/packaging/copyright"
}
[ -n "$(licence_terms)" ] || fail "LICENSE holds no MIT licence text"
diff <(licence_terms) <(copyright_terms) >"$work/licence.diff" ||
  fail "LICENSE and packaging/copyright give different licence texts: $(cat "$work/licence.diff")"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
copyright_holder=$(awk '/^Files: \*$/ { files = 1; next } files && /^Copyright: / { sub(/^Copyright: /, ""); print; exit }' \
                     "$source_dir/packaging/copyright")
[ -n "$holder" ] && [ "$holder" = "$copyright_holder" ] ||
  fail "LICENSE names '$holder', packaging/copyright '$copyright_holder'"
echo "ok: LICENSE and packaging/copyright give the same MIT licence and holder"

# desktop-file-validate exits 0 on hints (two main categories put the entry
# in two menus): any output at all fails.
hints=$(desktop-file-validate "$source_dir/packaging/org.tarnwick.Tarnwick.desktop" 2>&1) ||
  fail "desktop entry: $hints"
[ -z "$hints" ] || fail "desktop entry: $hints"
appstreamcli validate --no-net "$source_dir/packaging/org.tarnwick.Tarnwick.metainfo.xml"
echo "ok: desktop entry and metainfo validate"

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for file in bin/tarnwick bin/tarnwick-trace share/applications/org.tarnwick.Tarnwick.desktop \
            share/metainfo/org.tarnwick.Tarnwick.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.tarnwick.Tarnwick.svg \
            share/man/man1/tarnwick.1.gz share/man/man1/tarnwick-trace.1.gz \
            share/doc/tarnwick/copyright share/doc/tarnwick/changelog.gz; do
  [ -e "$work/prefix/$file" ] || fail "cmake --install did not install $file"
done
# The installed runner finds the lessons by name, as the README tells a teacher.
for lesson in 1-proportional 2-integral 3-derivative 4-simc; do
  [ -e "$work/prefix/share/tarnwick/lessons/$lesson.txt" ] || fail "lesson $lesson not installed"
done
(cd "$work" && "$work/prefix/bin/tarnwick-trace" --summary 3-derivative >/dev/null) ||
  fail "the installed tarnwick-trace does not find the lesson 3-derivative"
# The built-in exercises lie beside them and --check finds them by name: the
# exercise itself, played with no student action, is checked (and fails).
for exercise in "$source_dir"/exercises/*.txt; do
  name=$(basename "$exercise" .txt)
  [ -e "$work/prefix/share/tarnwick/exercises/$name.txt" ] || fail "exercise $name not installed"
done
(cd "$work" && "$work/prefix/bin/tarnwick-trace" --check=csv 1-proportional-offset \
  "$source_dir/exercises/1-proportional-offset.txt" | grep -q ',no,$') ||
  fail "the installed tarnwick-trace does not check the exercise 1-proportional-offset"
echo "ok: cmake --install puts the programs, their manual pages, lessons, exercises, entry, icons and metainfo in place"

# Each PNG is the SVG as librsvg (the desktop's own renderer) draws it at
# that size: strokes stay strokes, fills stay fills.
for size in 16 22 24 32 48 64 128 256; do
  png=$work/prefix/share/icons/hicolor/${size}x${size}/apps/org.tarnwick.Tarnwick.png
  [ -e "$png" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format %wx%h "$png")"
  rsvg-convert --width "$size" --height "$size" --output "$work/reference.png" "$source_dir/assets/tarnwick.svg"
  differing=$(compare -metric AE -fuzz 2% "$png" "$work/reference.png" null: 2>&1) || true
  [ "$differing" = 0 ] || fail "the ${size}x${size} icon differs from the SVG in $differing pixels (scripts/render_icons.sh renders them)"
done
echo "ok: the icons at every hicolor size match the SVG"

# The manual pages name every option the programs' --help lists and every
# column tarnwick-trace writes, so that they cannot fall behind unnoticed.
man_text() { MANWIDTH=200 man -l "$work/prefix/share/man/man1/$1.1.gz" 2>/dev/null; }
for program in tarnwick tarnwick-trace; do
  text=$(man_text "$program")
  case $text in *NAME*"$program - "*SYNOPSIS*"EXIT STATUS"*) ;; *) fail "man $program: no NAME, SYNOPSIS or EXIT STATUS" ;; esac
  for option in $("$build_dir/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "man $program does not describe $option"
  done
done
text=$(man_text tarnwick-trace)
for column in $("$build_dir/bin/tarnwick-trace" --ticks 0 </dev/null | tr , ' '); do
  grep -qw -- "$column" <<<"$text" || fail "man tarnwick-trace does not describe the column $column"
done
for column in $("$build_dir/bin/tarnwick-trace" --summary=csv --ticks 0 </dev/null | tr , ' '); do
  grep -qw -- "$column" <<<"$text" || fail "man tarnwick-trace does not describe the summary column $column"
done
echo "ok: the manual pages describe every option, every CSV column and every summary column"

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >/dev/null)
package=$(ls "$work"/tarnwick_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
# Package names alone, each between spaces ("fonts-liberation" is not "fonts-liberation2").
names=" $(echo "$depends" | sed 's/([^)]*)//g; s/[,|]/ /g') "
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 fonts-liberation fonts-liberation2 \
              qt6-qpa-plugins; do
  case "$names" in *" $needed "*) ;; *) fail "the package does not depend on $needed" ;; esac
done
# Continuation lines of the description start with one space; a second one
# makes dpkg show the line verbatim instead of as flowing text.
if dpkg-deb -f "$package" Description | tail -n +2 | grep -q '^  '; then
  fail "the package description has lines dpkg shows verbatim"
fi
# Debian's own checks of a binary package: no error, no warning.
lintian --fail-on error,warning --no-tag-display-limit "$package" 2>/dev/null ||
  fail "lintian reports errors or warnings on the package"
echo "ok: the package description reads as text, lintian finds no error or warning"
root="$work/root"
dpkg-deb -x "$package" "$root"
[ -x "$root/usr/bin/tarnwick" ] || fail "no usr/bin/tarnwick in the package"
[ -e "$root/usr/share/tarnwick/exercises/1-proportional-offset.txt" ] ||
  fail "no built-in exercises in the package"

# shellcheck source=tests/e2e/xvfb.sh
source "$source_dir/tests/e2e/xvfb.sh"
trap 'stop_xvfb_and_program; rm -rf "$work"' EXIT
start_xvfb 241 290
"$root/usr/bin/tarnwick" >/dev/null 2>&1 &
app=$!
if timeout 60 xdotool search --sync --name "TARNWICK DEMONSTRATION" >/dev/null; then
  echo "ok: the packaged program starts and shows its window"
else
  echo "FAIL: the packaged program showed no window"; exit 1
fi
