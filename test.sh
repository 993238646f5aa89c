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

# The whole suite once more under AddressSanitizer (with leak checking) and
# UndefinedBehaviorSanitizer; any finding fails the run.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
scripts/setup.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_BUILD_BENCH=OFF \
  -DTARNWICK_PACKAGE_TEST=OFF \
  "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
TARNWICK_STORM_MAX_INTERVAL_MS=1000 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# The ten-minute run of the real program is slow: only when asked.
if [ "${TARNWICK_LONG:-0}" = 1 ]; then
  tests/e2e/long_run.sh build/bin/tarnwick
fi
