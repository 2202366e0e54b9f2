#!/usr/bin/env bash
# Times build/tolvane /U on the real file system: a big harvest over many
# callers, a log of years with a day's new lines, a first run over an
# unmarked backlog, and an awk tally of the same backlog for comparison.
# Usage: bench/run_update_bench.sh [BUILD_DIR]   (a Release build is meant)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d /tmp/tolvane-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

timed() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%e s wall, %U s user, %S s sys, peak memory %M KiB" "$@"
  else
    time "$@"
  fi
}

case_run() {
  local name=$1; shift
  mkdir "$work/$name"
  "$build/bench/update_bench" "$work/$name" "$@"
  echo "== $name: MOTLEY.LOG $(($(stat -c %s "$work/$name/MOTLEY.LOG") / 1048576)) MiB," \
       "TOLVANE.DAT $(($(stat -c %s "$work/$name/TOLVANE.DAT") / 1048576)) MiB"
  sync
  (cd "$work/$name" && timed "$build/tolvane" /U </dev/null >/dev/null)
}

case_run harvest-1M-lines-100k-callers 100000 1000000 0
case_run log-of-years-a-days-lines 1000 2000 400
case_run unmarked-backlog 100000 0 400 unmarked

echo "== awk tally of the same backlog"
mkdir "$work/awk"
"$build/bench/update_bench" "$work/awk" 100000 0 400 unmarked
sync
timed awk '/posting|reply|add/ { if (name != "") n[name]++; next }
           /read/ { next }
           { name = $0; if (!(name in n)) n[name] = 0 }
           END { for (k in n) c++; print c " callers" }' "$work/awk/MOTLEY.LOG"
