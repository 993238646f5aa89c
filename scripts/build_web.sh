#!/usr/bin/env bash
# Builds the browser edition: the core, the window rows and the page's
# binding compiled to WebAssembly with clang 14 for wasm32-wasi (Debian's
# wasi-libc and libc++), then one folder build-web/site/ that opens from a
# double click (its scripts are classic scripts, the module among them as
# base64) and can be copied to any static web host, even one with a strict
# Content-Security-Policy, and the same folder as build-web/tarnwick-web.zip.
#
#   scripts/build_web.sh [build folder, default build-web]
#
# The model must stay bit for bit the desktop's: -ffp-contract=off, no
# fast-math, no host-specific code, as in the native build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}
mkdir -p "$out/obj" "$out/site/fonts"

cxx=${TARNWICK_WASM_CXX:-clang++-14}
launcher=()
if command -v ccache >/dev/null; then launcher=(ccache); fi
for tool in "$cxx" wasm-ld-14 node; do
  command -v "$tool" >/dev/null || { echo "build_web.sh: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
[ -f /usr/lib/wasm32-wasi/libc.a ] || { echo "build_web.sh: wasi-libc is missing (run scripts/setup.sh)" >&2; exit 1; }

flags=(--target=wasm32-wasi --sysroot=/usr -std=c++20 -O2 -fno-exceptions
       -ffp-contract=off -fno-fast-math -Wall -Wextra -Wpedantic -Wshadow -I"$root")
sources=(base/number_text.cpp base/operator_panel.cpp
         sim/controller.cpp sim/operator_handlers.cpp sim/supply_line.cpp sim/tank.cpp
         trend/*.cpp charts/*.cpp tick/*.cpp rows/*.cpp web/*.cpp
         # the lab the page uses: the run's scenario, step figures, step test and picture
         lab/csv_row.cpp lab/live_run.cpp lab/scenario.cpp lab/step_summary.cpp lab/trace_run.cpp
         lab/svg_canvas.cpp lab/identify.cpp lab/fit.cpp lab/simc.cpp)

# Compile (two at a time: the machines we share are small), then link a
# reactor module: no main, the page calls the exported functions.
cd "$root"
objects=()
for source in "${sources[@]}"; do
  for file in $source; do objects+=("$out/obj/${file//\//_}.o"); done
done
printf '%s\n' "${sources[@]}" | xargs -n1 sh -c 'for f in $0; do echo "$f"; done' |
  xargs -P2 -I{} sh -c 'o="'"$out"'/obj/$(echo {} | tr / _).o"; '"${launcher[*]:-} $cxx ${flags[*]}"' -c {} -o "$o"'
"$cxx" --target=wasm32-wasi --sysroot=/usr -mexec-model=reactor -O2 -fno-exceptions \
  "${objects[@]}" -o "$out/tarnwick.wasm" -Wl,--strip-all -Wl,--export=malloc -Wl,--export=free

# The page: index.html, its style sheet and its two scripts (the page's
# modules in one, the model as base64 in the other), so that index.html needs
# no server.
node "$root/web/page/assemble.mjs" "$root/web/page" "$out/tarnwick.wasm" "$out/site"

# The fonts the desktop window uses, cut down to the Latin-1 characters the
# windows show and packed as WOFF (a tenth of the full faces). Cut down, they
# are modified versions, so they are renamed Tarnwick Sans (from Liberation
# Sans 2.x, SIL Open Font License, which reserves the name "Liberation") and
# Tarnwick Sans Narrow (from Liberation Sans Narrow 1.07, only in 1.07, GPL 2
# with the font exception; "Liberation" is Red Hat's trademark), their name
# table's copyright, trademark and licence records kept. Beside them: each
# licence, the GPL 2's text, and the Narrow face's source as it came.
fonts=("liberation/LiberationSansNarrow-Regular Liberation_Sans_Narrow Tarnwick_Sans_Narrow"
       "liberation2/LiberationSans-Regular Liberation_Sans Tarnwick_Sans"
       "liberation2/LiberationSans-Bold Liberation_Sans Tarnwick_Sans")
rm -f "$out"/site/fonts/Liberation*.woff
for entry in "${fonts[@]}"; do
  read -r font old new <<<"$entry"
  old=${old//_/ } new=${new//_/ }
  source_font=/usr/share/fonts/truetype/$font.ttf
  [ -f "$source_font" ] || { echo "build_web.sh: $source_font is missing (run scripts/setup.sh)" >&2; exit 1; }
  name=$(basename "$font")
  target="$out/site/fonts/${name/Liberation/Tarnwick}.woff"
  if [ ! -f "$target" ] || [ "$source_font" -nt "$target" ] || [ "$root/scripts/web_font.py" -nt "$target" ]; then
    /usr/bin/python3 "$root/scripts/web_font.py" "$source_font" "$target" "$old" "$new"
  fi
done
rm -f "$out/site/fonts/LICENSE-Liberation.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$out/site/fonts/LICENSE-TarnwickSans.txt"
cp /usr/share/doc/fonts-liberation/copyright "$out/site/fonts/LICENSE-TarnwickSansNarrow.txt"
cp /usr/share/common-licenses/GPL-2 "$out/site/fonts/GPL-2.txt"
mkdir -p "$out/site/fonts/source"
cp /usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf "$out/site/fonts/source/"
cp "$root/web/page/FONTS.txt" "$out/site/fonts/README.txt"
rm -f "$out/site/fonts/LICENSE-LiberationSans.txt" "$out/site/fonts/LICENSE-LiberationSansNarrow.txt"

rm -f "$out/tarnwick-web.zip"
(cd "$out/site" && zip -qr "../tarnwick-web.zip" .)
echo "build_web.sh: $out/site ($(du -sb "$out/site" | cut -f1) bytes), $out/tarnwick-web.zip"
