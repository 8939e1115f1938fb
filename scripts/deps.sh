#!/usr/bin/env bash
# Checks what the build needs and installs what is missing (Debian and Ubuntu
# packages, with apt-get).
#   bash scripts/deps.sh           the programs: a C++20 compiler and CMake
#   bash scripts/deps.sh --tests   and GoogleTest, Google Benchmark, python3
#                                  (for scripts/test.sh)
# Installing needs root or sudo. Without either, it lists the missing
# packages and the command that installs them, and exits with status 2.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
if [ "${1:-}" = "--tests" ]; then
  [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
  [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  command -v python3 >/dev/null || need+=(python3)
fi
[ ${#need[@]} -eq 0 ] && exit 0
install="apt-get update && apt-get install -y ${need[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null; then
  SUDO="sudo"
else
  echo "missing: ${need[*]}" >&2
  echo "install them as root with:  $install" >&2
  exit 2
fi
if ! command -v apt-get >/dev/null; then
  echo "missing: ${need[*]} (no apt-get here: install them with the system's package manager)" >&2
  exit 2
fi
echo "installing: ${need[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
