#!/usr/bin/env bash
# Installs what is needed, then builds and runs the whole test suite headless
# in three configurations (the presets in CMakePresets.json). Exits non-zero
# on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

# Release: the program, every test, the benchmarks and the package test.
scripts/setup.sh release
ctest --preset release -j "$jobs"

# The core must build and pass without Qt: only the core, its tests, the
# trace tool and the model benchmarks.
scripts/setup.sh core-only
ctest --preset core-only -j "$jobs"

# The whole suite once more under AddressSanitizer (with leak checking) and
# UndefinedBehaviorSanitizer; any finding fails the run.
scripts/setup.sh sanitize
ctest --preset sanitize -j "$jobs"

# The ten-minute run of the real program is slow: only when asked.
if [ "${TARNWICK_LONG:-0}" = 1 ]; then
  tests/e2e/long_run.sh build/bin/tarnwick
fi
