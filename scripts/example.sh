#!/usr/bin/env bash
# Runs the bundled example study: builds the suite when needed, runs
# build/bin/brevolin in a scratch copy of examples/brevolin/ and shows where
# the printout and the result files are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build
cmake --build build -j "$(nproc)"
work=$(mktemp -d "${TMPDIR:-/tmp}/brevolin-example.XXXXXX")
cp examples/brevolin/* "$work"/
echo "running brevolin in $work (about 20 seconds) ..."
(cd "$work" && "$root/build/bin/brevolin")
echo
echo "printout:     $work/brevolin.out"
echo "result files: $work/distances.txt $work/qvalues.txt $work/qqvalues.txt $work/fvalues.txt"
echo
echo "selection cells (delay D, regimes K) and how often each was chosen:"
grep '^ D  ' "$work/brevolin.out"
