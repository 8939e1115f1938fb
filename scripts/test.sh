#!/usr/bin/env bash
# Builds the suite with its tests and benchmarks and runs every test: the
# release build in build/, then the AddressSanitizer + UndefinedBehaviorSanitizer
# build in build-sanitize/, each followed by the fuzz check of the programs
# (scripts/fuzz.py). Build output goes to build*/build.log; the last line
# sums up both builds. Exit status 0 when everything passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests || exit $?
jobs=${SUITE_JOBS:-$(nproc)}  # SUITE_JOBS=6 to share the machine
summary=()
failed=0

# one build: DIR, then cmake options; runs its tests and the fuzz check
build_and_test() {
  local dir=$1 name=$2 runs=$3 timeout=$4
  shift 4
  mkdir -p "$dir"
  echo "building $name (log: $dir/build.log) ..."
  if ! { cmake -S . -B "$dir" -DSUITE_TESTS=ON "$@" && cmake --build "$dir" -j "$jobs"; } > "$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log"
    summary+=("$name: build failed")
    failed=1
    return
  fi
  local out="$dir/ctest.log" tests fails
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure > "$out" 2>&1
  local rc=$?
  grep -E '^[0-9]+% tests passed' "$out" || tail -n 20 "$out"
  tests=$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "$out")
  fails=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$out")
  if [ $rc -ne 0 ]; then
    grep -A200 'The following tests FAILED' "$out" || true
    failed=1
  fi
  local fz
  fz=$(python3 scripts/fuzz.py "$dir/bin" --runs "$runs" --timeout "$timeout" 2>&1) || failed=1
  echo "$fz"
  local fuzz_line
  fuzz_line=$(echo "$fz" | tail -n 1 | sed -nE 's/^fuzz: ([0-9]+) runs.*; (.*)$/\1 fuzz runs, \2/p')
  summary+=("$name: ${tests:-?} tests, ${fails:-?} failed; ${fuzz_line:-fuzz check failed to run}")
}

build_and_test build release 2000 20 -DCMAKE_BUILD_TYPE=Release -DSUITE_BENCHMARKS=ON
ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test build-sanitize sanitizer 250 120 -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BENCHMARKS=OFF
echo
echo "summary: $(IFS='|'; echo "${summary[*]}" | sed 's/|/ | /g')"
exit $failed
