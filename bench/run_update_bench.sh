#!/usr/bin/env bash
# Times build/tolvane /U on the real file system, beside what a sysop
# could run instead on the same log: the awk tally (bench/tally.awk under
# mawk, the fastest awk) and a bare cat of MOTLEY.LOG. Cases
# (bench/update_bench): a big harvest over many callers, a log of years
# with a day's new lines, a first run over an unmarked backlog.
#
#   bench/run_update_bench.sh [BUILD_DIR] [--repeat N]   (a Release build is meant)
#
# Every command is started the same way, fork and exec with no shell
# (bench/fork_exec_timer), its output into /dev/null (the tally's into a
# file), on all cores and on the first one and two (the timer sets the
# affinity, as taskset does). One repetition of a case's commands runs
# after the other; each figure is the median of --repeat runs (default
# 3): wall time, CPU time (user + system) and peak memory (maximum
# resident set size, the highest). Before each run of /U the board is put
# back as it was made, its files in the page cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$here/bench_lib.sh"
build=build
repeat=3
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) repeat=$2; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "$build" && pwd)
TIMER="$build/bench/fork_exec_timer"
for tool in "$build/tolvane" "$build/bench/update_bench" "$TIMER"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
command -v mawk >/dev/null || { echo "missing mawk (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d /tmp/tolvane-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
# The tally counts behind the marker line; in front of a log without one
# it reads this marker first.
printf '\xaf\r\n' >"$work/marker"

# restore BASE RUN: RUN's board as BASE's again. The log is rewritten
# only from the first byte the run changed, so that no copy of hundreds
# of megabytes is written beside each timed run.
restore() {
  local changed
  if ! cmp -s "$1/MOTLEY.LOG" "$2/MOTLEY.LOG"; then
    changed=$(cmp "$1/MOTLEY.LOG" "$2/MOTLEY.LOG" 2>&1 | grep -o 'byte [0-9]*' | head -n 1 | cut -d' ' -f2 || true)
    changed=$((${changed:-1} - 1))
    dd if="$1/MOTLEY.LOG" of="$2/MOTLEY.LOG" bs=1M skip="$changed" seek="$changed" \
      iflag=skip_bytes oflag=seek_bytes conv=notrunc status=none
    truncate -s "$(stat -c %s "$1/MOTLEY.LOG")" "$2/MOTLEY.LOG"
  fi
  find "$2" -mindepth 1 -maxdepth 1 ! -name MOTLEY.LOG -exec rm -rf {} +
  find "$1" -mindepth 1 -maxdepth 1 ! -name MOTLEY.LOG -exec cp -a {} "$2/" \;
  sync
}

#     name                            callers  new lines  harvested MB  log
cases=(
  "harvest-1M-lines-100k-callers    100000   1000000    0             marked"
  "log-of-years-a-days-lines        1000     2000       400           marked"
  "unmarked-backlog                 100000   0          400           unmarked"
)
echo "| case | MOTLEY.LOG MiB | TOLVANE.DAT MiB | command | cores | wall s | CPU s | peak MiB | wall : mawk | CPU : mawk | wall : cat |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for line in "${cases[@]}"; do
  read -r name callers new harvested log <<<"$line"
  dir="$work/$name"
  mkdir -p "$dir/base"
  "$build/bench/update_bench" "$dir/base" "$callers" "$new" "$harvested" "$log"
  cp -a "$dir/base" "$dir/run"
  tally=("$here/tally.awk" "$dir/base/MOTLEY.LOG")
  [ "$log" = marked ] || tally=("$here/tally.awk" "$work/marker" "$dir/base/MOTLEY.LOG")
  sync
  for ((r = 0; r < repeat; r++)); do
    for cores in 0 1 2; do
      restore "$dir/base" "$dir/run"
      timed "$dir/t.tolvane.$cores" "$cores" "$dir/run" /dev/null "$build/tolvane" /U
      timed "$dir/t.mawk.$cores" "$cores" "$dir" "$dir/mawk.out" mawk -f "${tally[@]}"
      timed "$dir/t.cat.$cores" "$cores" "$dir" /dev/null cat "$dir/base/MOTLEY.LOG"
    done
  done
  for tool in tolvane mawk cat; do
    for cores in 0 1 2; do
      read -r t cpu kib _ < <(figures "$dir/t.$tool.$cores")
      read -r t_mawk cpu_mawk _ _ < <(figures "$dir/t.mawk.$cores")
      read -r t_cat _ _ _ < <(figures "$dir/t.cat.$cores")
      case $tool in
        tolvane) what="tolvane /U" ;;
        mawk) what="mawk -f tally.awk" ;;
        cat) what="cat MOTLEY.LOG" ;;
      esac
      printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" \
        "$(mib "$(stat -c %s "$dir/base/MOTLEY.LOG")" 1048576)" \
        "$(mib "$(stat -c %s "$dir/base/TOLVANE.DAT")" 1048576)" "$what" "$(cores_label "$cores")" \
        "$(fmt "$t")" "$(fmt "$cpu")" "$(mib "$kib" 1024)" "$(fmt "$(ratio "$t" "$t_mawk")" 2)" \
        "$(fmt "$(ratio "$cpu" "$cpu_mawk")" 2)" "$(fmt "$(ratio "$t" "$t_cat")" 2)"
    done
  done
  rm -rf "$dir"
done
echo
echo "Machine: $(machine "$work"), $(mawk -W version 2>&1 | head -n 1 | cut -d' ' -f1-2)"
echo "Command: bench/run_update_bench.sh ${build#"$PWD"/} --repeat $repeat"
