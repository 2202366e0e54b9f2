#!/usr/bin/env bash
# Benchmarks of --preview and --export against what a sysop could run
# instead, side by side in one run with the files in the page cache:
#
#   --preview of a large ANSI file in plain mode, with --png and with
#   --html, beside "iconv -f CP437 -t UTF-8" of the same file (what the
#   README offered before --preview, text only);
#   --export csv and json of a TOLVANE.DAT of 100,000 posters, beside
#   "cat" of that file.
#
#   bench/run_options_bench.sh [--build DIR] [--rows N] [--posters N] [--repeat N]
#
# Every command is started the same way, fork and exec with no shell
# (bench/fork_exec_timer), its output into a pipe that the timer drains
# as a reader would (the picture and the page into their files), on all
# cores and on the first one and two (the timer sets the affinity, as
# taskset does). One repetition of all the commands runs after the other;
# each figure is the median of --repeat runs (default 3): wall time, CPU
# time (user + system) and peak memory (maximum resident set size, the
# highest), each command's beside iconv's or cat's on as many cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/bench_lib.sh
source "$here/bench_lib.sh"
BUILD="$here/../build"
rows=100000  # the preview's limit
posters=100000
repeat=3
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --rows) rows=$2; shift ;;
    --posters) posters=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
BUILD=$(cd "$BUILD" && pwd)
tolvane="$BUILD/tolvane"
TIMER="$BUILD/bench/fork_exec_timer"
for tool in "$tolvane" "$TIMER" "$BUILD/bench/update_bench"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-options-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Rows of coloured text with shade blocks, CR LF ended.
LC_ALL=C awk -v rows="$rows" 'BEGIN {
  for (i = 1; i <= rows; i++)
    printf "\033[1;3%dm%7d \333\262\261\260 \033[0;44mthe callers who wrote the most messages\033[0m\r\n", i % 8, i
}' >"$work/big.ans"
mkdir "$work/board"
"$BUILD/bench/update_bench" "$work/board" "$posters" 0 0 >/dev/null

# What runs: KEY, its label, and what it is set beside.
commands=(plain png html iconv csv json cat)
declare -A label=(
  [plain]="tolvane --preview (plain)" [png]="tolvane --preview --png" [html]="tolvane --preview --html"
  [iconv]="iconv -f CP437 -t UTF-8" [csv]="tolvane --export csv" [json]="tolvane --export json"
  [cat]="cat TOLVANE.DAT"
)
declare -A beside=([plain]=iconv [png]=iconv [html]=iconv [iconv]=iconv [csv]=cat [json]=cat [cat]=cat)

# run KEY CORES: one timed run of KEY's command.
run() {
  local out="$work/t.$1.$2"
  case $1 in
    plain) timed "$out" "$2" "$work" - "$tolvane" --preview "$work/big.ans" ;;
    png) timed "$out" "$2" "$work" - "$tolvane" --preview "$work/big.ans" --png "$work/big.png" ;;
    html) timed "$out" "$2" "$work" - "$tolvane" --preview "$work/big.ans" --html "$work/big.html" ;;
    iconv) timed "$out" "$2" "$work" - iconv -f CP437 -t UTF-8 "$work/big.ans" ;;
    csv | json) timed "$out" "$2" "$work" - "$tolvane" --board="$work/board" --export "$1" ;;
    cat) timed "$out" "$2" "$work" - cat "$work/board/TOLVANE.DAT" ;;
  esac
}

cat "$work/big.ans" "$work/board/TOLVANE.DAT" >/dev/null  # into the page cache
for ((r = 0; r < repeat; r++)); do
  for key in "${commands[@]}"; do
    for cores in 0 1 2; do run "$key" "$cores"; done
  done
done

echo "display file: $rows rows, $(mib "$(stat -c %s "$work/big.ans")" 1048576) MiB; TOLVANE.DAT: $posters posters, $(mib "$(stat -c %s "$work/board/TOLVANE.DAT")" 1048576) MiB"
echo
echo "| command | cores | wall s | CPU s | peak MiB | output MiB | beside | wall : it | CPU : it |"
echo "|---|---|---|---|---|---|---|---|---|"
for key in "${commands[@]}"; do
  for cores in 0 1 2; do
    read -r t cpu kib bytes < <(figures "$work/t.$key.$cores")
    read -r t_it cpu_it _ _ < <(figures "$work/t.${beside[$key]}.$cores")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${label[$key]}" "$(cores_label "$cores")" \
      "$(fmt "$t")" "$(fmt "$cpu")" "$(mib "$kib" 1024)" "$(mib "$bytes" 1048576)" "${beside[$key]}" \
      "$(fmt "$(ratio "$t" "$t_it")" 2)" "$(fmt "$(ratio "$cpu" "$cpu_it")" 2)"
  done
done
echo
echo "Machine: $(machine "$work")"
echo "Command: bench/run_options_bench.sh --rows $rows --posters $posters --repeat $repeat"
