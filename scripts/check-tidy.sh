#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over the program's
# sources (src/ and the headers they include), from the compile database
# of a build tree: BUILD (default build), configured when it has none.
# The tests are left out: they would triple the time and their checks
# are the tests themselves.
#
#   scripts/check-tidy.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
log=$(mktemp "${TMPDIR:-/tmp}/tolvane-tidy-XXXXXX.log")
# clang-tidy counts the warnings it hid in the system headers on every
# file; only the findings are shown.
if ! run-clang-tidy -p "$build" -j "$jobs" -quiet "$PWD/src/.*\.cc\$" >"$log" 2>&1; then
  grep -E -A3 '(warning|error): ' "$log" >&2 || cat "$log" >&2
  echo "check-tidy.sh: clang-tidy found the above (full output: $log)" >&2
  exit 1
fi
rm -f "$log"
