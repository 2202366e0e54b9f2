#!/usr/bin/env bash
# Installs the test tools that are missing, builds Tolvane and runs every
# test. With --sanitize, builds a second tree (build-asan) with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

build=build
flags=(-DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_TESTS=ON)
fi
# CI sets TOLVANE_WERROR=ON: a warning then fails the build.
flags+=(-DTOLVANE_WERROR="${TOLVANE_WERROR:-OFF}")
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
