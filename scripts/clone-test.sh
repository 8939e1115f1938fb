#!/usr/bin/env bash
# What a new user does, from a fresh clone: clones this repository into a
# temporary folder and runs the README's first command there (the example
# study), checking that it builds no test or benchmark target, so that
# GoogleTest and Google Benchmark are not needed to run a study; then runs
# the README's second command (every test, both builds) end to end.
#   bash scripts/clone-test.sh           both commands
#   bash scripts/clone-test.sh --first   the first command only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/suite-clone.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
git clone -q "$root" "$tmp/suite"
cd "$tmp/suite"

echo "== first command: bash scripts/example.sh"
TMPDIR=$tmp bash scripts/example.sh > "$tmp/example.out" 2>&1 || { cat "$tmp/example.out"; exit 1; }
cat "$tmp/example.out"
grep -q '^SUITE_TESTS:BOOL=OFF' build/CMakeCache.txt
grep -q '^SUITE_BENCHMARKS:BOOL=OFF' build/CMakeCache.txt
if [ -e build/tests ] || [ -e build/bench ] || grep -qi 'gtest\|benchmark::' build/build.log; then
  echo "clone test FAILED: the first command built tests or benchmarks" >&2
  exit 1
fi
lines=$(wc -l < "$tmp/example.out")
grep -q 'Stop - Program terminated.' "$tmp/example.out"
echo "first command: the example ran, no test or benchmark target was built, $lines lines of output"
[ "${1:-}" = "--first" ] && exit 0

echo "== second command: bash scripts/test.sh"
bash scripts/test.sh
