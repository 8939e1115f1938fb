#!/usr/bin/env bash
# Builds the suite with its tests and benchmarks and runs every test: the
# release build in build/, then the AddressSanitizer + UndefinedBehaviorSanitizer
# build in build-sanitize/, each followed by the fuzz check of the programs
# (scripts/fuzz.py). One line per stage (build, tests, fuzz) with its
# elapsed time; build output goes to build*/build.log, test output to
# build*/ctest.log; the last line sums up both builds (read by CI: keep its
# form). SUITE_JOBS=N sets the parallel jobs (default: every core). Exit
# status 0 when everything passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests || exit $?
jobs=${SUITE_JOBS:-$(nproc)}  # SUITE_JOBS=6 to share the machine
summary=()
failed=0

# "NAME: STAGE ... " now, its elapsed time and outcome when it ends: one line
# per stage, so a long stage (the sanitizer tests) shows what runs.
stage_start() {
  printf '%s: %s ... ' "$1" "$2"
  stage_t0=$SECONDS
}
stage_end() {
  echo "$((SECONDS - stage_t0)) s${1:+, $1}"
}

# one build: DIR, then cmake options; runs its tests and the fuzz check
build_and_test() {
  local dir=$1 name=$2 runs=$3 timeout=$4
  shift 4
  mkdir -p "$dir"
  stage_start "$name" build
  if ! { cmake -S . -B "$dir" -DSUITE_TESTS=ON "$@" && cmake --build "$dir" -j "$jobs"; } > "$dir/build.log" 2>&1; then
    stage_end "FAILED (log: $dir/build.log)"
    tail -n 40 "$dir/build.log"
    summary+=("$name: build failed")
    failed=1
    return
  fi
  stage_end "log: $dir/build.log"
  local out="$dir/ctest.log" tests fails
  stage_start "$name" tests
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure > "$out" 2>&1
  local rc=$?
  local passed
  passed=$(grep -E '^[0-9]+% tests passed' "$out")
  stage_end "${passed:-no test summary (log: $out)}"
  [ -n "$passed" ] || tail -n 20 "$out"
  tests=$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "$out")
  fails=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$out")
  if [ $rc -ne 0 ]; then
    grep -A200 'The following tests FAILED' "$out" || true
    failed=1
  fi
  local fz fz_rc=0
  stage_start "$name" fuzz
  fz=$(python3 scripts/fuzz.py "$dir/bin" --runs "$runs" --timeout "$timeout" 2>&1) || fz_rc=1
  stage_end "$(echo "$fz" | tail -n 1)"
  if [ $fz_rc -ne 0 ]; then
    echo "$fz"
    failed=1
  fi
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
