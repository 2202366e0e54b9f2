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
# in front of the sentinel. Every case runs on all cores and on the first
# one and two (the timer sets the affinity, as taskset does).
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

mkdir "$work/empty"
"$GENERATOR" "$work/empty" 0 >/dev/null
for ((r = 0; r < repeat; r++)); do timed "$work/empty.t" 0 "$work" - "$TOLVANE" --board="$work/empty" --export csv; done
base_kib=$(highest_of "$work/empty.t" 3)

printf '%s\n' "| case | posters | TOLVANE.DAT MiB | command | cores | wall s | CPU s | peak MiB | output MiB | wall : cat | CPU : cat | memory limit MiB |"
printf '%s\n' "|---|---|---|---|---|---|---|---|---|---|---|---|"
summary=""
for line in "${cases[@]}"; do
  read -r name posters holes <<<"$line"
  dir="$work/$name"
  mkdir "$dir"
  read -r listed name_bytes < <("$GENERATOR" "$dir" "$posters" "$holes")
  dat_mib=$(mib "$(stat -c %s "$dir/TOLVANE.DAT")" 1048576)
  bound_kib=$(echo "$base_kib + ($name_bytes + 8 * $listed) / 1024" | bc)
  limit_kib=$((bound_kib + 2048))
  runs=()
  for cores in 0 1 2; do runs+=("cat $cores" "csv $cores" "json $cores"); done
  cat "$dir/TOLVANE.DAT" >/dev/null  # into the page cache
  for ((r = 0; r < repeat; r++)); do
    for run in "${runs[@]}"; do
      read -r what cores <<<"$run"
      if [ "$what" = cat ]; then
        timed "$dir/$what.$cores" "$cores" "$dir" - cat "$dir/TOLVANE.DAT"
      else
        timed "$dir/$what.$cores" "$cores" "$dir" - "$TOLVANE" --board="$dir" --export "$what"
      fi
    done
  done
  for run in "${runs[@]}"; do
    read -r what cores <<<"$run"
    read -r t cpu kib bytes < <(figures "$dir/$what.$cores")
    read -r t_cat cpu_cat _ _ < <(figures "$dir/cat.$cores")
    label="tolvane --export $what"
    limit=$(mib "$limit_kib" 1024)
    [ "$what" != cat ] || { label="cat TOLVANE.DAT"; limit=-; }
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$listed" "$dat_mib" \
      "$label" "$(cores_label "$cores")" "$(fmt "$t")" "$(fmt "$cpu")" "$(mib "$kib" 1024)" \
      "$(mib "$bytes" 1048576)" "$(fmt "$(ratio "$t" "$t_cat")" 2)" "$(fmt "$(ratio "$cpu" "$cpu_cat")" 2)" "$limit"
    [ "$what" = cat ] && continue
    if [ "$kib" -gt "$limit_kib" ]; then
      summary+="  MISSED: $name: --export $what on $(cores_label "$cores") cores peaks at $((kib / 1024)) MiB, over the limit of $((limit_kib / 1024)) MiB"$'\n'
    fi
    if [ "$name" = export-1m ] && [ "$what" = csv ] && [ "$cores" = 0 ]; then
      [ "$(echo "$t <= 3 * $t_cat" | bc -l)" = 1 ] ||
        summary+="  MISSED: $name: --export csv takes $(fmt "$(ratio "$t" "$t_cat")" 2) x a cat of TOLVANE.DAT into a drained pipe (goal 3; CPU $(fmt "$(ratio "$cpu" "$cpu_cat")" 2) x)"$'\n'
      [ "$kib" -le "$bound_kib" ] ||
        summary+="  MISSED: $name: --export csv peaks at $((kib / 1024)) MiB, over the names' bytes + 8 bytes a poster + the start ($((bound_kib / 1024)) MiB)"$'\n'
    fi
  done
  rm -rf "$dir"
done
echo
echo "Export memory: the start of an export of an empty list peaks at $(mib "$base_kib" 1024) MiB."
echo "Machine: $(machine "$work")"
echo "Command: bench/run_export_bench.sh --sizes $sizes --repeat $repeat"
if [ -n "$summary" ]; then
  echo
  echo "Export goals:"
  printf '%s' "$summary"
else
  echo "Export goals: all met"
fi
