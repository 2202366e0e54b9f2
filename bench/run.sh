#!/usr/bin/env bash
# Benchmarks of "tolvane /U" against what a sysop could run instead, and
# against the floors a run cannot go below.
#
# Every command is started the same way, fork and exec with no shell
# between (bench/fork_exec_timer), with its output into a file or
# /dev/null; wall time beside CPU time (user + system) and peak memory.
# The commands of every case run side by side, one repetition of all of
# them after the other, --repeat times;
# each figure is the median (peak memory: the highest). Cores: "all", or
# the first 1 or 2 cores the bench may use (sched_setaffinity in the
# timer, as taskset does). Cache: "warm", the board's files read into the
# page cache as a board's long-lived files are; "cold", each of them
# dropped from it (posix_fadvise DONTNEED, dd iflag=nocache) before the
# run.
#
#   bench/run.sh [--build DIR] [--sizes small|all] [--repeat N] [--work DIR]
#                [--cases "first-1m daily-10m"]
#
# Cases (small: about 5 minutes; all adds the rows marked "all"):
#   first-10k, first-1m, first-1m-2x     a first run over an unmarked
#                                        backlog (1M: also on 1 and 2 cores)
#   first-10m, first-10m-2x, first-10m-10k   the same, 10M lines (all; 10m:
#                                        also on 1 and 2 cores)
#   daily-0, daily-1m, daily-10m          10,000 new lines behind 0, 1M, 10M
#   daily-30m (all)                      harvested lines, 100,000 posters,
#                                        warm and cold (1m: also on 1 and 2
#                                        cores); the board has the note its
#                                        last run left
#   posters-10k, posters-1m              10,000 new lines, TOLVANE.DAT of
#                                        10,000 and 1,000,000 posters
#                                        (100,000: daily-0)
#   fixed-100k                           nothing new, 100,000 posters
# and the export's cases (bench/run_export_bench.sh).
#
# Goals, each checked at the end (MISSED on a miss):
#   first-1m on one core   /U at most 0.5 x mawk on one core
#   first-10m on one core  /U at most 0.4 x mawk on one core (all)
#   daily-10m              /U at most 1.25 x daily-0, warm and cold
#   posters-1m             /U at most 3 x a cat of its TOLVANE.DAT + /U of posters-10k
#   fixed-100k             /U at most 2.5 x its floor (tolvane --version + a
#                          cat of TOLVANE.DAT, SYSOP.DAT and DOOR.CTL), and
#                          fewer than 100 system calls besides data reads and
#                          writes (strace -f -c)
#   threads                no more threads at once than cores, on 1 and 2
#                          cores (first-1m under strace -f)
#   memory                 every /U at most 16 MiB + 3 x TOLVANE.DAT
#   the export's           (bench/run_export_bench.sh)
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
BUILD=$(cd "$BUILD" && pwd)
TOLVANE="$BUILD/tolvane"
GENERATOR="$BUILD/bench/motley_log_generator"
TOTALS="$BUILD/bench/totals_generator"
TIMER="$BUILD/bench/fork_exec_timer"
PROOF_BOARD="$BUILD/tests/proof/proof_board"
for tool in "$TOLVANE" "$GENERATOR" "$TOTALS" "$TIMER" "$PROOF_BOARD"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
for tool in mawk gawk strace bc; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
export LC_ALL=C

#     name           kind     new lines  callers  harvested  posters
cases=(
  "first-10k       first    10000      100      0          0"
  "first-1m        first    1000000    10000    0          0"
  "first-1m-2x     first    1000000    20000    0          0"
  "daily-0         daily    10000      1000     0          100000"
  "daily-1m        daily    10000      1000     1000000    100000"
  "daily-10m       daily    10000      1000     10000000   100000"
  "posters-10k     daily    10000      1000     0          10000"
  "posters-1m      daily    10000      1000     0          1000000"
  "fixed-100k      fixed    0          0        0          100000"
)
if [ "$sizes" = all ]; then
  cases+=(
    "first-10m       first    10000000   100000   0          0"
    "first-10m-2x    first    10000000   200000   0          0"
    "first-10m-10k   first    10000000   10000    0          0"
    "daily-30m       daily    10000      1000     30000000   100000"
  )
fi

# The board's files in the page cache (warm) or out of it (cold). Dirty
# pages cannot be dropped: the run directory is synced first.
warm() { local f; for f in "$@"; do cat "$f" >/dev/null; done; }
cold() { local f; for f in "$@"; do dd if="$f" iflag=nocache count=0 status=none; done; }
board_files() { find "$1" -maxdepth 2 -type f ! -name '*.gen' ! -name '*.out'; }

# ready_run RUN CACHE: RUN's note made to name its own log, the board on
# disk, and its files dropped from the page cache (cold) or read in (warm).
ready_run() {
  mkdir -p "$1/disp"
  "$PROOF_BOARD" renote "$1"
  sync
  mapfile -t files < <(board_files "$1")
  if [ "$2" = cold ]; then cold "${files[@]}"; else warm "${files[@]}"; fi
}

# fresh_run BASE RUN CACHE: a copy of the board to run in, on disk, its
# marker's note made to name the copy's log as it named the base's.
fresh_run() {
  rm -rf "$2"
  cp -a "$1" "$2"
  ready_run "$2" "$3"
}

# restore_run BASE RUN CACHE: RUN as BASE again after a daily run, without
# copying the whole log: the run moved the marker in place, so only the
# bytes from the marker on changed; the log keeps its inode, so the note
# copied from BASE is renamed to it once more. A log the run replaced is
# copied whole.
restore_run() {
  local log_inode
  log_inode=$(stat -c %i "$2/MOTLEY.LOG" 2>/dev/null || echo none)
  if [ "$log_inode" != "$(cat "$2.inode" 2>/dev/null)" ]; then
    fresh_run "$1" "$2" "$3"
    stat -c %i "$2/MOTLEY.LOG" >"$2.inode"
    return
  fi
  local from
  from=$(cat "$1.marker")
  dd if="$1/MOTLEY.LOG" of="$2/MOTLEY.LOG" bs=1M skip="$from" seek="$from" iflag=skip_bytes \
    oflag=seek_bytes conv=notrunc status=none
  truncate -s "$(stat -c %s "$1/MOTLEY.LOG")" "$2/MOTLEY.LOG"
  find "$2" -mindepth 1 -maxdepth 1 ! -name MOTLEY.LOG ! -name TOLVANE.LCK -exec rm -rf {} +
  find "$1" -mindepth 1 -maxdepth 1 ! -name MOTLEY.LOG -exec cp -a {} "$2/" \;
  ready_run "$2" "$3"
}

# make_board DIR: a board with the display type set (its DisplayDir is
# DIR's run directory's disp).
make_board() {
  rm -rf "$1"
  "$PROOF_BOARD" fixture fresh "$1" "$(dirname "$1")/run/disp"
}

# The rows of the table, and the goals.
rows=""
summary=""
goals=""
declare -A wall cpu peak
row() {  # KEY CASE COMMAND CORES CACHE FILE
  local key=$1 t c k
  t=$(median_of "$6" 1)
  c=$(median_of "$6" 2)
  k=$(highest_of "$6" 3)
  wall[$key]=$t
  cpu[$key]=$c
  peak[$key]=$k
  rows+="| $2 | $3 | $4 | $5 | $(fmt "$t") | $(fmt "$c") | $(fmt "$(echo "$k / 1024" | bc -l)" 1) |"$'\n'
}
goal() {  # TEXT VALUE LIMIT
  if [ "$(echo "$2 <= $3" | bc -l)" = 1 ]; then
    goals+="  met: $1: $(fmt "$2" 2) (goal $(fmt "$3" 2))"$'\n'
  else
    goals+="  MISSED: $1: $(fmt "$2" 2) (goal $(fmt "$3" 2))"$'\n'
  fi
}
wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

# The cases' boards first; then every case's commands, repetition by
# repetition, so that the cases a goal compares run side by side; then
# the rows and the goals.
declare -A case_runs
chosen=()
# case_of LINE: the case's fields, its directories and, once chosen, the
# runs it times.
case_of() {
  read -r name kind new callers harvested posters <<<"$1"
  dir="$work/$name"
  base="$dir/base"
  run="$dir/run"
  IFS='|' read -r -a runs <<<"${case_runs[$name]:-}"
}
for line in "${cases[@]}"; do
  case_of "$line"
  wanted "$name" || continue
  chosen+=("$line")
  mkdir -p "$dir"
  make_board "$base"
  if [ "$kind" = first ]; then
    log="$dir/MOTLEY.LOG.gen"
    "$GENERATOR" --new-lines "$new" --callers "$callers" --out "$log"
    cp "$log" "$base/MOTLEY.LOG"
  else
    mkdir -p "$dir/totals"
    "$TOTALS" "$dir/totals" "$posters" >/dev/null
    cp "$dir/totals/TOLVANE.DAT" "$base/TOLVANE.DAT"
    if [ "$harvested" -gt 0 ]; then
      "$GENERATOR" --new-lines 0 --callers 100000 --harvested "$harvested" --out "$base/MOTLEY.LOG"
    else
      printf '\xaf\r\n' >"$base/MOTLEY.LOG"
    fi
    # The last run: it harvests nothing and notes where it left the marker.
    (cd "$base" && "$TOLVANE" /U </dev/null >/dev/null 2>&1)
    rm -rf "$base/disp" "$dir/run"
    # Where the new lines start: the bytes a run may change.
    stat -c %s "$base/MOTLEY.LOG" | awk '{ print ($1 > 3 ? $1 - 3 : 0) }' >"$base.marker"
    if [ "$new" -gt 0 ]; then
      "$GENERATOR" --new-lines "$new" --callers "$callers" --unmarked --random-start 7 \
        --out "$dir/new.gen"
      cat "$dir/new.gen" >>"$base/MOTLEY.LOG"
    fi
  fi
  # What runs in this case: "TOOL CORES CACHE".
  runs=("tolvane 0 warm")
  case $kind in
    first)
      runs+=("mawk 0 warm" "gawk 0 warm" "cat 0 warm")
      if [ "$name" = first-1m ] || [ "$name" = first-10m ]; then
        runs+=("tolvane 1 warm" "mawk 1 warm" "cat 1 warm" "tolvane 2 warm" "mawk 2 warm" "cat 2 warm")
      fi
      ;;
    daily)
      runs+=("tolvane 0 cold")
      [ "$name" != daily-1m ] || runs+=("tolvane 1 warm" "tolvane 2 warm" "tolvane 1 cold" "tolvane 2 cold")
      [ "$name" != posters-1m ] || runs+=("catdat 0 warm")
      ;;
    fixed) runs+=("version 0 warm" "floorcat 0 warm") ;;
  esac
  case_runs[$name]=$(printf '%s|' "${runs[@]}")
  rm -f "$dir"/t.*
done

for ((r = 0; r < repeat; r++)); do
  for line in "${chosen[@]}"; do
    case_of "$line"
    for entry in "${runs[@]}"; do
      read -r tool cores cache <<<"$entry"
      out="$dir/t.$tool.$cores.$cache"
      case $tool in
        tolvane)
          if [ "$kind" = first ]; then fresh_run "$base" "$run" "$cache"; else restore_run "$base" "$run" "$cache"; fi
          timed "$out" "$cores" "$run" /dev/null "$TOLVANE" /U
          ;;
        mawk | gawk) timed "$out" "$cores" "$dir" "$dir/$tool.out" "$tool" -f "$here/tally.awk" "$base/MOTLEY.LOG" ;;
        cat) timed "$out" "$cores" "$dir" /dev/null cat "$base/MOTLEY.LOG" ;;
        catdat) timed "$out" "$cores" "$dir" /dev/null cat "$base/TOLVANE.DAT" ;;
        version) timed "$out" "$cores" "$dir" /dev/null "$TOLVANE" --version ;;
        floorcat) timed "$out" "$cores" "$dir" /dev/null cat "$base/TOLVANE.DAT" "$base/SYSOP.DAT" "$base/DOOR.CTL" ;;
      esac
    done
  done
done

for line in "${chosen[@]}"; do
  case_of "$line"
  for entry in "${runs[@]}"; do
    read -r tool cores cache <<<"$entry"
    case $tool in
      tolvane) label="tolvane /U" ;;
      mawk | gawk) label="$tool -f tally.awk" ;;
      cat) label="cat MOTLEY.LOG" ;;
      catdat) label="cat TOLVANE.DAT" ;;
      version) label="tolvane --version" ;;
      floorcat) label="cat TOLVANE.DAT SYSOP.DAT DOOR.CTL" ;;
    esac
    row "$name.$tool.$cores.$cache" "$name" "$label" "$([ "$cores" = 0 ] && echo all || echo "$cores")" \
      "$cache" "$dir/t.$tool.$cores.$cache"
  done
  # Memory: 16 MiB + 3 x TOLVANE.DAT, for every run of /U.
  dat=$(stat -c %s "$base/TOLVANE.DAT")
  fresh_run "$base" "$run" warm
  (cd "$run" && "$TOLVANE" /U </dev/null >/dev/null 2>&1)
  dat=$(( $(stat -c %s "$run/TOLVANE.DAT") > dat ? $(stat -c %s "$run/TOLVANE.DAT") : dat ))
  goal "$name: /U peak memory in MiB, at most 16 + 3 x TOLVANE.DAT" \
    "$(echo "${peak[$name.tolvane.0.warm]} / 1024" | bc -l)" "$(echo "16 + 3 * $dat / 1048576" | bc -l)"
  # The tallies must agree on what a first run counts.
  if [ "$kind" = first ]; then
    read -r counted total < <("$PROOF_BOARD" totals "$run/TOLVANE.DAT")
    for awk in mawk gawk; do
      awk_posters=$(grep -c '' "$dir/$awk.out" || true)
      awk_total=$(awk -F'\t' '{ s += ($2 > 32767 ? 32767 : $2) } END { print s + 0 }' "$dir/$awk.out")
      [ "$counted" = "$awk_posters" ] && [ "$total" = "$awk_total" ] ||
        summary+="  DIFFERENT COUNTS: $name: tolvane $counted posters with $total posts, $awk $awk_posters with $awk_total"$'\n'
    done
  fi
  if [ "$name" = first-1m ]; then
    # Threads at once, on one and two cores: the most alive together.
    for cores in 1 2; do
      fresh_run "$base" "$run" warm
      # The timer's fork starts the program: every clone after it is
      # one more thread of the program, every exit one fewer.
      strace -f -q -e trace=clone,clone3 -o "$dir/threads.trace" \
        "$TIMER" --cores "$cores" --chdir "$run" --stdout /dev/null -- "$TOLVANE" /U >/dev/null
      threads=$(awk '/clone3?\(/ && / = [0-9]+$/ { live++; if (live > most) most = live }
                     /\+\+\+ exited/ { if (live > 0) live-- }
                     END { print most + 0 }' "$dir/threads.trace")
      goal "threads of /U at once on $cores core(s), its main thread included" "$threads" "$cores"
    done
    goal "first-1m on one core: /U : mawk, wall (CPU $(fmt "$(ratio "${cpu[first-1m.tolvane.1.warm]}" "${cpu[first-1m.mawk.1.warm]}")" 2))" \
      "$(ratio "${wall[first-1m.tolvane.1.warm]}" "${wall[first-1m.mawk.1.warm]}")" 0.5
  fi
  if [ "$name" = first-10m ]; then
    goal "first-10m on one core: /U : mawk, wall (CPU $(fmt "$(ratio "${cpu[first-10m.tolvane.1.warm]}" "${cpu[first-10m.mawk.1.warm]}")" 2))" \
      "$(ratio "${wall[first-10m.tolvane.1.warm]}" "${wall[first-10m.mawk.1.warm]}")" 0.4
  fi
  if [ "$name" = fixed-100k ]; then
    floor=$(echo "${wall[$name.version.0.warm]} + ${wall[$name.floorcat.0.warm]}" | bc -l)
    goal "fixed-100k: /U : its floor (tolvane --version + cat of TOLVANE.DAT, SYSOP.DAT, DOOR.CTL)" \
      "$(ratio "${wall[$name.tolvane.0.warm]}" "$floor")" 2.5
    fresh_run "$base" "$run" warm
    (cd "$run" && strace -f -c -o "$dir/calls" "$TOLVANE" /U </dev/null >/dev/null 2>&1)
    # strace -c: % time, seconds, usecs/call, calls, [errors,] syscall.
    data='^(read|pread64|readv|preadv|write|pwrite64|writev|pwritev)$'
    count_calls() {
      awk -v data="$data" '$1 ~ /^[0-9.]+$/ && $NF != "total" && $NF !~ data { n += $4 }
                           END { print n + 0 }' "$1"
    }
    calls=$(count_calls "$dir/calls")
    # What the floor's own commands make, counted the same way: the
    # loader's share of /U's count is in tolvane --version's.
    strace -f -c -o "$dir/calls.version" "$TOLVANE" --version >/dev/null 2>&1
    (cd "$run" && strace -f -c -o "$dir/calls.cat" cat TOLVANE.DAT SYSOP.DAT DOOR.CTL >/dev/null)
    callsout=$(awk -v data="$data" '$1 ~ /^[0-9.]+$/ && $NF != "total" && $NF !~ data { printf "%s %s, ", $NF, $4 }' \
      "$dir/calls")
    goal "fixed-100k: system calls besides data reads and writes (strace -f -c)" "$calls" 99
    summary+="  fixed-100k system calls: $callsout"$'\n'
    summary+="  fixed-100k system calls of the floor, counted the same way: tolvane --version $(count_calls "$dir/calls.version"), cat of TOLVANE.DAT, SYSOP.DAT, DOOR.CTL $(count_calls "$dir/calls.cat")"$'\n'
  fi
  rm -rf "$run" "$run.inode"
done

# The goals across cases.
if [ -n "${wall[daily-10m.tolvane.0.warm]:-}" ] && [ -n "${wall[daily-0.tolvane.0.warm]:-}" ]; then
  for cache in warm cold; do
    goal "daily-10m : daily-0, $cache" \
      "$(ratio "${wall[daily-10m.tolvane.0.$cache]}" "${wall[daily-0.tolvane.0.$cache]}")" 1.25
  done
fi
if [ -n "${wall[posters-1m.tolvane.0.warm]:-}" ] && [ -n "${wall[posters-10k.tolvane.0.warm]:-}" ]; then
  goal "posters-1m: /U in s, at most 3 x cat of its TOLVANE.DAT + /U of posters-10k" \
    "${wall[posters-1m.tolvane.0.warm]}" \
    "$(echo "3 * ${wall[posters-1m.catdat.0.warm]} + ${wall[posters-10k.tolvane.0.warm]}" | bc -l)"
fi

echo "| case | command | cores | cache | wall s | CPU s | peak MiB |"
echo "|---|---|---|---|---|---|---|"
printf '%s' "$rows"

# The export's cases and goals (bench/run_export_bench.sh), unless
# --cases names none of them.
if [ -z "$only" ] || [[ " $only " == *" export"* ]]; then
  echo
  echo "Export (bench/run_export_bench.sh):"
  # A failure of the export's bench must not end this one silently with
  # an empty table: its report is shown and counts as a miss.
  export_status=0
  export_table=$("$here/run_export_bench.sh" --build "$BUILD" --sizes "$sizes" --repeat "$repeat" \
    2>"$work/export.err") || export_status=$?
  printf '%s\n' "$export_table"
  cat "$work/export.err" >&2
  missed=$(printf '%s\n' "$export_table" | grep '^  MISSED' || true)
  [ -z "$missed" ] || goals+="$missed"$'\n'
  export_rows=$(printf '%s\n' "$export_table" | grep -c '^| export-' || true)
  if [ "$export_status" != 0 ] || [ "$export_rows" = 0 ]; then
    goals+="  MISSED: the export's bench (exit $export_status, $export_rows rows): $(tail -n 2 "$work/export.err" | tr '\n' ' ')"$'\n'
  fi
fi
echo
echo "Machine: $(machine "$work"), $(mawk -W version 2>&1 | head -n 1 | cut -d' ' -f1-2), $(gawk --version | head -n 1 | cut -d, -f1)"
echo "Command: bench/run.sh --sizes $sizes --repeat $repeat${only:+ --cases \"$only\"}"
[ -z "$summary" ] || { echo; printf '%s' "$summary"; }
echo
echo "Goals:"
printf '%s' "$goals"
if grep -q MISSED <<<"$goals" || grep -q 'DIFFERENT' <<<"$summary"; then
  echo "Goals: some MISSED"
else
  echo "Goals: all met"
fi
