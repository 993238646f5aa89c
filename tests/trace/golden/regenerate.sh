#!/usr/bin/env bash
# Rewrites the stored output of every golden scenario from the current
# model. Run it only after a deliberate change to the model's arithmetic,
# then review the diff of the .csv files before committing them.
#
#   tests/trace/golden/regenerate.sh [path/to/tarnwick-trace]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
trace=${1:-$here/../../../build/bin/tarnwick-trace}
for scenario in "$here"/*.txt; do
  "$trace" "$scenario" > "${scenario%.txt}.csv"
  echo "regenerated ${scenario%.txt}.csv"
done
