#!/usr/bin/env bash
# Installs what is needed, builds Tarnwick in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
if [ ! -x build/bin/tarnwick ]; then
  echo "Tarnwick's window is not there yet. The model runs headless:"
  echo "  build/bin/tarnwick-trace --ticks 2400 < scenario.txt > response.csv   (see --help)"
  exit 0
fi
exec build/bin/tarnwick "$@"
