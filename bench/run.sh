#!/usr/bin/env bash
# Benchmarks of "tolvane /U" against what a sysop could use instead.
#
# For each case a realistic MOTLEY.LOG is generated (motley_log_generator,
# fixed random start), a board with the display type set is made, and in
# the same run, side by side and with the log in the page cache, this is
# timed: tolvane /U in plain mode (the whole chain: harvest, tally, merge,
# ranking, both display files), an awk tally of the same new lines
# (bench/tally.awk), "cat" of the log to /dev/null and "cp" of the log.
# Peak memory comes from /usr/bin/time. Each figure is the median of
# --repeat runs.
#
#   bench/run.sh [--build DIR] [--sizes small|all] [--repeat N] [--work DIR]
#                [--cases "first-10m daily-10m"]
#
# small: 10,000 and 1,000,000 new lines and the daily case at 1,000,000
# harvested lines (a minute); all: also 10,000,000 new lines (with
# 100,000, 200,000 and 10,000 callers) and the daily case at 10,000,000
# harvested lines (about 5 minutes and 4 GB of disk).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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
TOLVANE="$BUILD/tolvane"
GENERATOR="$BUILD/bench/motley_log_generator"
PROOF_BOARD="$BUILD/tests/proof/proof_board"
for tool in "$TOLVANE" "$GENERATOR" "$PROOF_BOARD" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

#     name          new lines  callers  harvested
cases=(
  "first-10k      10000      100      0"
  "first-1m       1000000    10000    0"
  "first-1m-2x    1000000    20000    0"
  "daily-1m       10000      10000    1000000"
)
if [ "$sizes" = all ]; then
  cases+=(
    "first-10m      10000000   100000   0"
    "first-10m-2x   10000000   200000   0"
    "first-10m-10k  10000000   10000    0"
    "daily-10m      10000      100000   10000000"
  )
fi

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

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

# time_command OUTFILE CMD...: appends "seconds peak-KiB" of one run.
time_command() {
  local out=$1
  shift
  local start end
  start=$(now)
  /usr/bin/time -f "%M" -o "$work/rss" "$@"
  end=$(now)
  echo "$(echo "$end - $start" | bc -l) $(cat "$work/rss")" >>"$out"
}

printf '%s\n' "| case | new lines | callers | harvested | log MiB | tolvane /U s | awk s | cat s | cp s | /U : awk | /U : cat | peak MiB | TOLVANE.DAT MiB | memory limit MiB |"
printf '%s\n' "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
declare -A seconds
summary=""
for line in "${cases[@]}"; do
  read -r name new callers harvested <<<"$line"
  if [ -n "$only" ] && ! grep -qw -- "$name" <<<"$only"; then continue; fi
  dir="$work/$name"
  mkdir -p "$dir"
  log="$dir/MOTLEY.LOG.gen"
  [ -f "$log" ] || "$GENERATOR" --new-lines "$new" --callers "$callers" --harvested "$harvested" \
    --out "$log"
  base="$dir/base"
  make_board "$base" "$dir/run"
  if [ "$harvested" -gt 0 ]; then
    # The daily case: the board has already counted the harvested part.
    "$GENERATOR" --new-lines "$harvested" --callers "$callers" --out "$base/MOTLEY.LOG"
    fresh_run "$base" "$dir/run"
    (cd "$dir/run" && "$TOLVANE" /U </dev/null >/dev/null 2>&1)
    cp "$dir/run/TOLVANE.DAT" "$dir/run/SYSOP.DAT" "$base/"
  fi
  cp "$log" "$base/MOTLEY.LOG"
  reread "$log"
  rm -f "$dir/t.tolvane" "$dir/t.awk" "$dir/t.cat" "$dir/t.cp"
  for ((r = 0; r < repeat; r++)); do
    fresh_run "$base" "$dir/run"
    # cat of the very log tolvane reads next, in the same state.
    time_command "$dir/t.cat" sh -c "cat '$dir/run/MOTLEY.LOG' >/dev/null"
    (cd "$dir/run" && time_command "$dir/t.tolvane" "$TOLVANE" /U </dev/null >"$dir/run.out" 2>&1) ||
      { echo "tolvane /U failed in $name:"; cat "$dir/run.out"; exit 1; }
    time_command "$dir/t.awk" sh -c "LC_ALL=C awk -f '$here/tally.awk' '$log' >'$dir/awk.out'"
    rm -f "$dir/copy.log"
    sync
    time_command "$dir/t.cp" cp "$log" "$dir/copy.log"
  done
  t_u=$(cut -d' ' -f1 "$dir/t.tolvane" | median)
  t_awk=$(cut -d' ' -f1 "$dir/t.awk" | median)
  t_cat=$(cut -d' ' -f1 "$dir/t.cat" | median)
  t_cp=$(cut -d' ' -f1 "$dir/t.cp" | median)
  rss=$(cut -d' ' -f2 "$dir/t.tolvane" | sort -n | tail -n 1)
  dat=$(stat -c %s "$dir/run/TOLVANE.DAT")
  log_size=$(stat -c %s "$log")
  limit=$(echo "16 + 3 * $dat / 1048576" | bc -l)
  seconds[$name]=$t_u
  printf '| %s | %s | %s | %s | %.0f | %.3f | %.3f | %.3f | %.3f | %.2f | %.1f | %.1f | %.1f | %.1f |\n' \
    "$name" "$new" "$callers" "$harvested" "$(echo "$log_size / 1048576" | bc -l)" "$t_u" "$t_awk" \
    "$t_cat" "$t_cp" "$(echo "$t_u / $t_awk" | bc -l)" "$(echo "$t_u / $t_cat" | bc -l)" \
    "$(echo "$rss / 1024" | bc -l)" "$(echo "$dat / 1048576" | bc -l)" "$limit"
  # Both tallies must agree on the new lines of a first run.
  if [ "$harvested" -eq 0 ]; then
    read -r posters total < <("$PROOF_BOARD" totals "$dir/run/TOLVANE.DAT")
    awk_posters=$(grep -c '' "$dir/awk.out" || true)
    awk_total=$(awk -F'\t' '{ s += ($2 > 32767 ? 32767 : $2) } END { print s + 0 }' "$dir/awk.out")  # totals stop at 32767
    [ "$posters" = "$awk_posters" ] && [ "$total" = "$awk_total" ] ||
      summary+="  DIFFERENT COUNTS: $name: tolvane $posters posters with $total posts, awk $awk_posters with $awk_total"$'\n'
  fi
  over=$(echo "$rss / 1024 > $limit" | bc -l)
  [ "$over" = 0 ] || summary+="  MISSED: $name: peak memory $((rss / 1024)) MiB is over the limit of $(printf '%.1f' "$limit") MiB"$'\n'
  case $name in
    first-1m | first-10m)
      [ "$(echo "$t_u <= $t_awk" | bc -l)" = 1 ] ||
        summary+="  MISSED: $name: /U takes $(printf '%.2f' "$(echo "$t_u / $t_awk" | bc -l)") x the awk tally"$'\n' ;;
    daily-10m)
      [ "$(echo "$t_u <= 5 * $t_cat" | bc -l)" = 1 ] ||
        summary+="  MISSED: $name: /U takes $(printf '%.1f' "$(echo "$t_u / $t_cat" | bc -l)") x a cat of the log"$'\n' ;;
  esac
  rm -rf "$dir/run" "$dir/copy.log"
done

echo
echo "Growth:"
growth() {
  local a=$1 b=$2 what=$3
  [ -n "${seconds[$a]:-}" ] && [ -n "${seconds[$b]:-}" ] || return 0
  printf '  %s -> %s (%s): time x %.2f\n' "$a" "$b" "$what" "$(echo "${seconds[$b]} / ${seconds[$a]}" | bc -l)"
}
growth first-10k first-1m "100 x the lines, 100 x the callers"
growth first-1m first-10m "10 x the lines, 10 x the callers"
growth first-1m first-10m-10k "10 x the lines, the same callers"
growth first-1m first-1m-2x "2 x the callers"
growth first-10m first-10m-2x "2 x the callers"
for pair in "first-1m first-1m-2x" "first-10m first-10m-2x"; do
  read -r a b <<<"$pair"
  [ -n "${seconds[$a]:-}" ] && [ -n "${seconds[$b]:-}" ] || continue
  [ "$(echo "${seconds[$b]} < 1.25 * ${seconds[$a]}" | bc -l)" = 1 ] ||
    summary+="  MISSED: doubling the callers ($a -> $b) adds $(printf '%.0f' "$(echo "(${seconds[$b]} / ${seconds[$a]} - 1) * 100" | bc -l)") % to the time"$'\n'
done
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/ { print $2 }') GB, $(uname -sr), $(df -T "$work" | awk 'NR == 2 { print $2 }') file system, awk: $(readlink -f "$(command -v awk)")"
echo "Command: bench/run.sh --sizes $sizes --repeat $repeat${only:+ --cases \"$only\"}"
if [ -n "$summary" ]; then
  echo
  echo "Targets:"
  printf '%s' "$summary"
else
  echo "Targets: all met"
fi
