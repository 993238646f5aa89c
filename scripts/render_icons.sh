#!/usr/bin/env bash
# Renders the program's icon, assets/tarnwick.svg, to the PNG sizes of the
# hicolor icon theme (assets/tarnwick-SIZE.png) with librsvg, the SVG
# renderer the desktop itself uses. Run it after editing the SVG and commit
# the PNGs; the package test checks that they match the SVG.
#
#   scripts/render_icons.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-assets}
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "$out/tarnwick-$size.png" assets/tarnwick.svg
done
