#!/usr/bin/env bash
# Benchmarks of --export against its I/O floor: "cat" of the same
# TOLVANE.DAT. Each command is started the same way, fork and exec with
# no shell (bench/fork_exec_timer), its output into a pipe that the timer
# drains as a reader would; wall time, CPU time (user + system) and peak
# memory (maximum resident set size) side by side, the runs of one case
# interleaved, each figure the median of --repeat runs (peak memory: the
# highest).
#
#   bench/run_export_bench.sh [--build DIR] [--sizes small|all] [--repeat N]
#
# Cases (bench/totals_generator): a list of 10,000, 100,000 and 1,000,000
# posters, and with --sizes all a list of 1,000 posters followed by
# 4,145,000 zero records in a hole of the file (1 GiB that takes no disk)
# in front of the sentinel. The 1,000,000 case also runs on one and two
# cores.
#
# Goals (MISSED on a miss): --export csv of 1,000,000 posters at most 3 x
# the cat, and its peak memory at most the names' bytes plus 8 bytes a
# poster above the peak of an export of an empty list (the program's own
# start). Every export's peak memory stays under that bound plus 2 MiB for
# the pieces of fixed size (the read's piece of 1 MiB, the output's of 64
# KiB, the table of the counting sort, a block of the list begun).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$here/bench_lib.sh"
BUILD="$here/../build"
sizes=small
repeat=3
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
BUILD=$(cd "$BUILD" && pwd)
TOLVANE="$BUILD/tolvane"
TIMER="$BUILD/bench/fork_exec_timer"
GENERATOR="$BUILD/bench/totals_generator"
for tool in "$TOLVANE" "$TIMER" "$GENERATOR"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-export-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

#     name          posters  hole records
cases=(
  "export-10k     10000    0"
  "export-100k    100000   0"
  "export-1m      1000000  0"
)
[ "$sizes" = all ] && cases+=("export-holes-1g 1000     4145000")

# timed OUT CORES CMD...: appends "wall cpu peak_kib out_bytes" of one run
# on CORES cores (0: all); fails when CMD does.
timed() {
  local out=$1 cores=$2
  shift 2
  local wall cpu kib bytes status
  read -r wall cpu kib bytes status < <("$TIMER" --cores "$cores" -- "$@")
  [ "$status" = 0 ] || { echo "failed ($status): $*" >&2; exit 1; }
  echo "$wall $cpu $kib $bytes" >>"$out"
}
median_of() { cut -d' ' -f"$2" "$1" | median; }
highest_of() { cut -d' ' -f"$2" "$1" | sort -n | tail -n 1; }

mkdir "$work/empty"
"$GENERATOR" "$work/empty" 0 >/dev/null
for ((r = 0; r < repeat; r++)); do timed "$work/empty.t" 0 "$TOLVANE" --board="$work/empty" --export csv; done
base_kib=$(highest_of "$work/empty.t" 3)

printf '%s\n' "| case | posters | TOLVANE.DAT MiB | command | cores | wall s | CPU s | peak MiB | output MiB | wall : cat | memory limit MiB |"
printf '%s\n' "|---|---|---|---|---|---|---|---|---|---|---|"
summary=""
for line in "${cases[@]}"; do
  read -r name posters holes <<<"$line"
  dir="$work/$name"
  mkdir "$dir"
  read -r listed name_bytes < <("$GENERATOR" "$dir" "$posters" "$holes")
  dat_mib=$(echo "$(stat -c %s "$dir/TOLVANE.DAT") / 1048576" | bc -l)
  bound_kib=$(echo "$base_kib + ($name_bytes + 8 * $listed) / 1024" | bc)
  limit_kib=$((bound_kib + 2048))
  runs=("cat 0" "csv 0" "json 0")
  [ "$name" = export-1m ] && runs+=("cat 1" "csv 1" "cat 2" "csv 2")
  cat "$dir/TOLVANE.DAT" >/dev/null  # into the page cache
  for ((r = 0; r < repeat; r++)); do
    for run in "${runs[@]}"; do
      read -r what cores <<<"$run"
      if [ "$what" = cat ]; then
        timed "$dir/$what.$cores" "$cores" cat "$dir/TOLVANE.DAT"
      else
        timed "$dir/$what.$cores" "$cores" "$TOLVANE" --board="$dir" --export "$what"
      fi
    done
  done
  for run in "${runs[@]}"; do
    read -r what cores <<<"$run"
    t=$(median_of "$dir/$what.$cores" 1)
    cpu=$(median_of "$dir/$what.$cores" 2)
    kib=$(highest_of "$dir/$what.$cores" 3)
    bytes=$(highest_of "$dir/$what.$cores" 4)
    t_cat=$(median_of "$dir/cat.$cores" 1)
    label="tolvane --export $what"
    [ "$what" = cat ] && label="cat TOLVANE.DAT"
    printf '| %s | %s | %.1f | %s | %s | %.3f | %.3f | %.1f | %.1f | %.2f | %s |\n' "$name" "$listed" \
      "$dat_mib" "$label" "$([ "$cores" = 0 ] && echo all || echo "$cores")" "$t" "$cpu" \
      "$(echo "$kib / 1024" | bc -l)" "$(echo "$bytes / 1048576" | bc -l)" \
      "$(echo "$t / $t_cat" | bc -l)" \
      "$([ "$what" = cat ] && echo - || printf '%.1f' "$(echo "$limit_kib / 1024" | bc -l)")"
    [ "$what" = cat ] && continue
    on="on $([ "$cores" = 0 ] && echo all || echo "$cores") cores"
    if [ "$kib" -gt "$limit_kib" ]; then
      summary+="  MISSED: $name: --export $what $on peaks at $((kib / 1024)) MiB, over the limit of $((limit_kib / 1024)) MiB"$'\n'
    fi
    if [ "$name" = export-1m ] && [ "$what" = csv ] && [ "$cores" = 0 ]; then
      [ "$(echo "$t <= 3 * $t_cat" | bc -l)" = 1 ] ||
        summary+="  MISSED: $name: --export csv takes $(printf '%.2f' "$(echo "$t / $t_cat" | bc -l)") x a cat of TOLVANE.DAT into a drained pipe (goal 3)"$'\n'
      [ "$kib" -le "$bound_kib" ] ||
        summary+="  MISSED: $name: --export csv peaks at $((kib / 1024)) MiB, over the names' bytes + 8 bytes a poster + the start ($((bound_kib / 1024)) MiB)"$'\n'
    fi
  done
  rm -rf "$dir"
done
echo
echo "Export memory: the start of an export of an empty list peaks at $(echo "$base_kib / 1024" | bc -l | xargs printf '%.1f') MiB."
echo "Command: bench/run_export_bench.sh --sizes $sizes --repeat $repeat"
if [ -n "$summary" ]; then
  echo
  echo "Export goals:"
  printf '%s' "$summary"
else
  echo "Export goals: all met"
fi
