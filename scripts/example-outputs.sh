#!/usr/bin/env bash
# Runs every program on its example and keeps what it wrote, so that two
# builds can be compared byte for byte:
#   bash scripts/example-outputs.sh BIN_DIR OUT_DIR
#   diff -r OUT_A OUT_B
# Each example runs in a scratch copy of its folder; OUT_DIR/<program>/ gets
# every file the run left there, the console output (console.txt) and the exit
# status (status.txt). gavrel runs on the series that ondrafel writes.
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/example-outputs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run() {  # run PROGRAM [STDIN]
  local p=$1 input=${2:-} dir="$scratch/$1"
  [ -x "$bin/$p" ] || return 0
  mkdir -p "$dir"
  if [ -d "$root/examples/$p" ]; then
    find "$root/examples/$p" -maxdepth 1 -type f ! -name README.md -exec cp {} "$dir"/ \;
  fi
  [ "$p" = gavrel ] && [ -f "$scratch/ondrafel/series.txt" ] && [ ! -f "$dir/series.txt" ] &&
    cp "$scratch/ondrafel/series.txt" "$dir"/
  local status=0
  (cd "$dir" && printf '%s' "$input" | "$bin/$p" > console.txt 2>&1) || status=$?
  echo "$status" > "$dir/status.txt"
  rm -rf "$out/$p"
  cp -r "$dir" "$out/$p"
}

for p in "$root"/examples/*/; do
  p=$(basename "$p")
  case $p in
    ondrafel) run ondrafel $'\n\n' ;;
    gavrel) ;;  # after ondrafel
    *) run "$p" ;;
  esac
done
run gavrel
echo "example outputs in $out"
