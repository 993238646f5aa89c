#!/usr/bin/env bash
# Builds the browser edition: the core, the window rows and the page's
# binding compiled to WebAssembly with clang 14 for wasm32-wasi (Debian's
# wasi-libc and libc++), then one folder build-web/site/ that opens from a
# double click (the module is inlined in the page) and can be copied to any
# static web host, and the same folder as build-web/tarnwick-web.zip.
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
         lab/csv_row.cpp lab/scenario.cpp lab/step_summary.cpp lab/trace_run.cpp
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

# The page: the module inlined as base64 into the page's script, so that
# index.html needs no server.
node "$root/web/page/assemble.mjs" "$root/web/page" "$out/tarnwick.wasm" "$out/site"

# The fonts the desktop window uses, cut down to the Latin-1 characters the
# windows show and packed as WOFF (a tenth of the full faces), each with its
# licence: Liberation Sans (2.x) is under the SIL Open Font License, the
# Narrow face (only in 1.07) under the GPL 2 with the font exception.
fonts=(liberation/LiberationSansNarrow-Regular liberation2/LiberationSans-Regular
       liberation2/LiberationSans-Bold)
for font in "${fonts[@]}"; do
  source_font=/usr/share/fonts/truetype/$font.ttf
  [ -f "$source_font" ] || { echo "build_web.sh: $source_font is missing (run scripts/setup.sh)" >&2; exit 1; }
  target="$out/site/fonts/$(basename "$font").woff"
  if [ ! -f "$target" ] || [ "$source_font" -nt "$target" ]; then
    /usr/bin/python3 -m fontTools.subset "$source_font" --unicodes=U+0020-007E,U+00A0-00FF \
      --flavor=woff --output-file="$target" 2>/dev/null
  fi
done
rm -f "$out/site/fonts/LICENSE-Liberation.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$out/site/fonts/LICENSE-LiberationSans.txt"
cp /usr/share/doc/fonts-liberation/copyright "$out/site/fonts/LICENSE-LiberationSansNarrow.txt"

rm -f "$out/tarnwick-web.zip"
(cd "$out/site" && zip -qr "../tarnwick-web.zip" .)
echo "build_web.sh: $out/site ($(du -sb "$out/site" | cut -f1) bytes), $out/tarnwick-web.zip"
