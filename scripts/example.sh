#!/usr/bin/env bash
# Runs the bundled example study: builds brevolin when needed (the programs
# only: no tests, no benchmarks, so a compiler and CMake are enough), runs it
# in a scratch copy of examples/brevolin/ and shows where the printout and
# the result files are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
log=$root/build/build.log
mkdir -p build
echo "building brevolin (log: $log) ..."
{
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF
  cmake --build build -j "$(nproc)" --target brevolin
} > "$log" 2>&1 || { tail -n 40 "$log"; echo "build failed: see $log" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/brevolin-example.XXXXXX")
cp examples/brevolin/* "$work"/
echo "running brevolin in $work (about 10 to 15 seconds) ..."
(cd "$work" && "$root/build/bin/brevolin")
echo
echo "printout:     $work/brevolin.out"
echo "result files: $work/distances.txt $work/qvalues.txt $work/qqvalues.txt $work/fvalues.txt"
echo
echo "selection cells (delay D, regimes K) and how often each was chosen:"
grep '^ D  ' "$work/brevolin.out"
