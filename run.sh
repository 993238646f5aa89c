#!/usr/bin/env bash
# Installs what is needed, builds Tarnwick in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build >&2
exec build/bin/tarnwick "$@"
