#!/usr/bin/env bash
# Benchmarks of "tolvane /U" against what a sysop could use instead.
#
# For each case a realistic MOTLEY.LOG is generated (motley_log_generator,
# fixed random start), a board with the display type set is made, and in
# the same run, side by side and with the log in the page cache, this is
# timed: tolvane /U in plain mode (the whole chain: harvest, tally, merge,
# ranking, both display files), the awk tally of the same new lines
# (bench/tally.awk) under mawk and under gawk, each called by name, "cat"
# of the log to /dev/null and "cp" of the log. Peak memory comes from
# /usr/bin/time. Each figure is the median of --repeat runs. One more run
# of /U under strace gives the time spent in fsync: the flushing of what
# the run rewrote.
#
#   bench/run.sh [--build DIR] [--sizes small|all] [--repeat N] [--work DIR]
#                [--cases "first-10m daily-10m"]
#
# small: 10,000 and 1,000,000 new lines and the daily case at 1,000,000
# harvested lines (a minute), and the export of 10,000 to 1,000,000 posters
# (bench/run_export_bench.sh, whose goals are checked here too); all: also 10,000,000 new lines (with
# 100,000, 200,000 and 10,000 callers), the daily case at 10,000,000
# harvested lines and a TOLVANE.DAT of 1 GiB whose sentinel is record 13
# (about 5 minutes and 5 GB of disk).
#
# Targets (checked at the end): every first-10m case at most 0.5 x mawk,
# first-1m and first-1m-2x at most 0.7 x mawk, daily-10m at most 2.5 x
# cat and daily-1m at most 3 x cat, peak memory at most 16 MiB plus three
# times TOLVANE.DAT (for stale-1g: three times the listed records, since
# memory must not grow with the records behind the sentinel).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$here/bench_lib.sh"
BUILD="$here/../build"
sizes=small
repeat=3
work=""
only=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    --work) work=$2; shift ;;
    --cases) only=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# Absolute: the runs of /U are started inside each case's board.
BUILD=$(cd "$BUILD" && pwd)
TOLVANE="$BUILD/tolvane"
GENERATOR="$BUILD/bench/motley_log_generator"
PROOF_BOARD="$BUILD/tests/proof/proof_board"
for tool in "$TOLVANE" "$GENERATOR" "$PROOF_BOARD" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
for tool in mawk gawk; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
have_strace=0
command -v strace >/dev/null && have_strace=1
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

#     name          new lines  callers  harvested  stale MiB
cases=(
  "first-10k      10000      100      0          0"
  "first-1m       1000000    10000    0          0"
  "first-1m-2x    1000000    20000    0          0"
  "daily-1m       10000      10000    1000000    0"
)
if [ "$sizes" = all ]; then
  cases+=(
    "first-10m      10000000   100000   0          0"
    "first-10m-2x   10000000   200000   0          0"
    "first-10m-10k  10000000   10000    0          0"
    "daily-10m      10000      100000   10000000   0"
    "stale-1g       10000      100      0          1024"
  )
fi

now() { date +%s.%N; }
ratio() { echo "$1 / $2" | bc -l; }

# make_board DIR RUNDIR: a board with the display type set and a fresh
# TOLVANE.DAT, to be copied to RUNDIR and run there (DisplayDir is
# RUNDIR/disp).
make_board() {
  rm -rf "$1"
  "$PROOF_BOARD" fixture fresh "$1" "$2/disp"
  rm -rf "$2"
}

# fresh_run BASE RUN: a copy of the board to run in, written to disk
# first: a board's log has long been on disk when the update runs, and a
# flush must not pay for the copy.
fresh_run() {
  rm -rf "$2"
  cp -a "$1" "$2"
  mkdir -p "$2/disp"
  sync
  reread "$2/MOTLEY.LOG"
}

# reread FILE: drops FILE from the page cache and reads it back in, as
# the log of a board would be: read from the disk, not just written. The
# kernel keeps pages read in in larger pieces than pages just copied, and
# reading those is markedly faster; cat and tolvane must see the same.
reread() {
  dd if="$1" iflag=nocache count=0 status=none
  cat "$1" >/dev/null
}

# time_command OUTFILE CMD...: appends "seconds peak-KiB" of one run;
# fails as CMD does.
time_command() {
  local out=$1
  shift
  local start end status=0
  start=$(now)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" || status=$?
  end=$(now)
  echo "$(echo "$end - $start" | bc -l) $(tail -n 1 "$work/rss")" >>"$out"
  return $status
}

# flush_seconds DIR: the seconds one run of /U in DIR spends in fsync.
flush_seconds() {
  (cd "$1" && strace -f --seccomp-bpf -qq -T -e trace=fsync,fdatasync -o "$work/fsync.trace" \
    "$TOLVANE" /U </dev/null >/dev/null 2>&1) || true
  awk -F'<' '{ sub(/>.*/, "", $NF); s += $NF } END { printf "%.3f", s }' "$work/fsync.trace"
}

# awk_agrees NAME OUT POSTERS TOTAL: the tally in OUT counts what tolvane
# counted, POSTERS posters with TOTAL posts (totals stop at 32767).
awk_agrees() {
  local name=$1 out=$2 posters=$3 total=$4 awk_posters awk_total
  awk_posters=$(grep -c '' "$out" || true)
  awk_total=$(awk -F'\t' '{ s += ($2 > 32767 ? 32767 : $2) } END { print s + 0 }' "$out")
  [ "$posters" = "$awk_posters" ] && [ "$total" = "$awk_total" ] ||
    summary+="  DIFFERENT COUNTS: $name: tolvane $posters posters with $total posts, $(basename "$out" .out) $awk_posters with $awk_total"$'\n'
}

printf '%s\n' "| case | new lines | callers | harvested | log MiB | /U s | mawk s | gawk s | cat s | cp s | /U : mawk | /U : gawk | /U : cat | fsync s | peak MiB | TOLVANE.DAT MiB | memory limit MiB |"
printf '%s\n' "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
declare -A seconds
summary=""
for line in "${cases[@]}"; do
  read -r name new callers harvested stale <<<"$line"
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then continue; fi
  dir="$work/$name"
  mkdir -p "$dir"
  log="$dir/MOTLEY.LOG.gen"
  [ -f "$log" ] || "$GENERATOR" --new-lines "$new" --callers "$callers" --harvested "$harvested" \
    --out "$log"
  base="$dir/base"
  make_board "$base" "$dir/run"
  if [ "$harvested" -gt 0 ] || [ "$stale" -gt 0 ]; then
    # The daily case: the board has already counted the harvested part.
    # The stale case: 13 callers counted, then the file grown to STALE
    # MiB behind its sentinel (a sparse file of zero records).
    if [ "$stale" -gt 0 ]; then
      "$GENERATOR" --new-lines 2000 --callers 13 --out "$base/MOTLEY.LOG"
    else
      "$GENERATOR" --new-lines "$harvested" --callers "$callers" --out "$base/MOTLEY.LOG"
    fi
    fresh_run "$base" "$dir/run"
    (cd "$dir/run" && "$TOLVANE" /U </dev/null >/dev/null 2>&1)
    cp "$dir/run/TOLVANE.DAT" "$dir/run/SYSOP.DAT" "$base/"
    [ "$stale" -eq 0 ] || truncate -s "${stale}M" "$base/TOLVANE.DAT"
  fi
  cp "$log" "$base/MOTLEY.LOG"
  reread "$log"
  rm -f "$dir"/t.*
  for ((r = 0; r < repeat; r++)); do
    fresh_run "$base" "$dir/run"
    # cat of the very log tolvane reads next, in the same state.
    time_command "$dir/t.cat" sh -c "cat '$dir/run/MOTLEY.LOG' >/dev/null"
    (cd "$dir/run" && time_command "$dir/t.tolvane" "$TOLVANE" /U </dev/null >"$dir/run.out" 2>&1) ||
      { echo "tolvane /U failed in $name:"; cat "$dir/run.out"; exit 1; }
    for awk in mawk gawk; do
      time_command "$dir/t.$awk" sh -c "LC_ALL=C $awk -f '$here/tally.awk' '$log' >'$dir/$awk.out'"
    done
    rm -f "$dir/copy.log"
    sync
    time_command "$dir/t.cp" cp "$log" "$dir/copy.log"
  done
  t_u=$(cut -d' ' -f1 "$dir/t.tolvane" | median)
  t_mawk=$(cut -d' ' -f1 "$dir/t.mawk" | median)
  t_gawk=$(cut -d' ' -f1 "$dir/t.gawk" | median)
  t_cat=$(cut -d' ' -f1 "$dir/t.cat" | median)
  t_cp=$(cut -d' ' -f1 "$dir/t.cp" | median)
  rss=$(cut -d' ' -f2 "$dir/t.tolvane" | sort -n | tail -n 1)
  dat=$(stat -c %s "$dir/run/TOLVANE.DAT")
  log_size=$(stat -c %s "$log")
  read -r posters total < <("$PROOF_BOARD" totals "$dir/run/TOLVANE.DAT")
  if [ "$stale" -gt 0 ]; then
    limit=$(echo "16 + 3 * ($posters + 1) * 259 / 1048576" | bc -l)
  else
    limit=$(echo "16 + 3 * $dat / 1048576" | bc -l)
  fi
  flush="n/a"
  if [ $have_strace = 1 ]; then
    fresh_run "$base" "$dir/run"
    flush=$(flush_seconds "$dir/run")
  fi
  seconds[$name]=$t_u
  printf '| %s | %s | %s | %s | %.0f | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.1f | %s | %.1f | %.1f | %.1f |\n' \
    "$name" "$new" "$callers" "$harvested" "$(echo "$log_size / 1048576" | bc -l)" "$t_u" "$t_mawk" \
    "$t_gawk" "$t_cat" "$t_cp" "$(ratio "$t_u" "$t_mawk")" "$(ratio "$t_u" "$t_gawk")" \
    "$(ratio "$t_u" "$t_cat")" "$flush" "$(echo "$rss / 1024" | bc -l)" \
    "$(echo "$dat / 1048576" | bc -l)" "$limit"
  # The tallies must agree on the new lines of a first run.
  if [ "$harvested" -eq 0 ] && [ "$stale" -eq 0 ]; then
    awk_agrees "$name" "$dir/mawk.out" "$posters" "$total"
    awk_agrees "$name" "$dir/gawk.out" "$posters" "$total"
  fi
  over=$(echo "$rss / 1024 > $limit" | bc -l)
  [ "$over" = 0 ] || summary+="  MISSED: $name: peak memory $((rss / 1024)) MiB is over the limit of $(printf '%.1f' "$limit") MiB"$'\n'
  target_of_mawk=""
  case $name in
    first-10m*) target_of_mawk=0.5 ;;
    first-1m | first-1m-2x) target_of_mawk=0.7 ;;
  esac
  if [ -n "$target_of_mawk" ] && [ "$(echo "$t_u <= $target_of_mawk * $t_mawk" | bc -l)" != 1 ]; then
    summary+="  MISSED: $name: /U takes $(printf '%.2f' "$(ratio "$t_u" "$t_mawk")") x mawk (target $target_of_mawk)"$'\n'
  fi
  target_of_cat=""
  case $name in
    daily-10m) target_of_cat=2.5 ;;
    daily-1m) target_of_cat=3 ;;
  esac
  if [ -n "$target_of_cat" ] && [ "$(echo "$t_u <= $target_of_cat * $t_cat" | bc -l)" != 1 ]; then
    summary+="  MISSED: $name: /U takes $(printf '%.1f' "$(ratio "$t_u" "$t_cat")") x a cat of the log (target $target_of_cat)"$'\n'
  fi
  rm -rf "$dir/run" "$dir/copy.log"
done

echo
echo "Growth:"
growth() {
  local a=$1 b=$2 what=$3
  [ -n "${seconds[$a]:-}" ] && [ -n "${seconds[$b]:-}" ] || return 0
  printf '  %s -> %s (%s): time x %.2f\n' "$a" "$b" "$what" "$(ratio "${seconds[$b]}" "${seconds[$a]}")"
}
growth first-10k first-1m "100 x the lines, 100 x the callers"
growth first-1m first-10m "10 x the lines, 10 x the callers"
growth first-1m first-10m-10k "10 x the lines, the same callers"
growth first-1m first-1m-2x "2 x the callers"
growth first-10m first-10m-2x "2 x the callers"
# The export's cases and goals (bench/run_export_bench.sh), unless
# --cases names none of them.
if [ -z "$only" ] || [[ " $only " == *" export"* ]]; then
  echo
  echo "Export (bench/run_export_bench.sh):"
  export_table=$("$here/run_export_bench.sh" --build "$BUILD" --sizes "$sizes" --repeat "$repeat")
  printf '%s\n' "$export_table"
  missed=$(printf '%s\n' "$export_table" | grep '^  MISSED' || true)
  [ -z "$missed" ] || summary+="$missed"$'\n'
fi
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/ { print $2 }') GB, $(uname -sr), $(df -T "$work" | awk 'NR == 2 { print $2 }') file system, $(mawk -W version 2>&1 | head -n 1 | cut -d' ' -f1-2), $(gawk --version | head -n 1 | cut -d, -f1), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Command: bench/run.sh --sizes $sizes --repeat $repeat${only:+ --cases \"$only\"}"
if [ -n "$summary" ]; then
  echo
  echo "Targets:"
  printf '%s' "$summary"
else
  echo "Targets: all met"
fi
