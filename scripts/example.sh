#!/usr/bin/env bash
# Runs the bundled example study: builds brevolin alone when needed (no other
# program, no tests, no benchmarks, so a compiler and CMake are enough), runs
# it in a scratch copy of examples/brevolin/ (removed at exit, whatever
# happens), keeps its printout and result files in build/example/ and shows
# the selection cells of the summary. SUITE_JOBS=N sets the build jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
log=$root/build/build.log
mkdir -p build
echo "building brevolin (log: $log) ..."
{
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF
  cmake --build build -j "${SUITE_JOBS:-$(nproc)}" --target brevolin
} > "$log" 2>&1 || { tail -n 40 "$log"; echo "build failed: see $log" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/brevolin-example.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cp examples/brevolin/* "$work"/
echo "running brevolin on examples/brevolin/brevolin.txt (about 10 to 15 seconds) ..."
(cd "$work" && "$root/build/bin/brevolin")
keep=$root/build/example
rm -rf "$keep"
mkdir -p "$keep"
cp "$work"/* "$keep"/
echo "printout and result files in $keep:"
echo "  brevolin.out distances.txt qvalues.txt qqvalues.txt fvalues.txt"
echo "selection cells (delay D, regimes K) and how often each was chosen:"
sed -n 's/\r$//; /^ D  /p' "$keep/brevolin.out"
