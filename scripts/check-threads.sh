#!/usr/bin/env bash
# Runs the tests that start threads under ThreadSanitizer: the tally
# pipeline, the plain-line pass and the journal writer's readers, which
# all run inside update_tests. They get a build tree of their own
# (build-tsan, only that binary), as ThreadSanitizer cannot be mixed with
# the other sanitizers; the rest of the tests start no threads.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-tsan
threaded='TallyPipelineTest.*:SkipPlainLinesTest.*:UpdateJournalTest.ABigMoveGivesTheSameJournalOnSeveralThreads'
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_THREAD_SANITIZE=ON \
  -DTOLVANE_TESTS=ON -DTOLVANE_BENCH=OFF -DTOLVANE_WERROR="${TOLVANE_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs" --target update_tests
# halt_on_error: a race fails the run at once instead of only being printed.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$build/tests/update/update_tests" --gtest_filter="$threaded"
