#!/usr/bin/env bash
# Installs what is needed, builds Tarnwick in Release and runs the whole test
# suite headless through ctest. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The core must build and pass without Qt: a separate build with only the
# core, its tests, the trace tool and the model benchmarks.
scripts/setup.sh build-core -DTARNWICK_CORE_ONLY=ON
ctest --test-dir build-core --output-on-failure -j "$(nproc)"
