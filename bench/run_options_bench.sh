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
# Each figure is the median of --repeat runs (default 3): seconds and peak
# memory (maximum resident set size from /usr/bin/time).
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
tolvane="$BUILD/tolvane"
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-options-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Rows of coloured text with shade blocks, CR LF ended.
LC_ALL=C awk -v rows="$rows" 'BEGIN {
  for (i = 1; i <= rows; i++)
    printf "\033[1;3%dm%7d \333\262\261\260 \033[0;44mthe callers who wrote the most messages\033[0m\r\n", i % 8, i
}' >"$work/big.ans"
mkdir "$work/board"
"$BUILD/bench/update_bench" "$work/board" "$posters" 0 0 >/dev/null

# The median of REPEAT runs of a command: "seconds peak_KiB".
measure() {
  local runs=()
  for _ in $(seq "$repeat"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 ||
      { echo "failed: $*" >&2; exit 1; }
    runs+=("$(tail -1 "$work/time")")
  done
  printf '%s\n' "${runs[@]}" | median
}

row() {
  local label=$1
  shift
  read -r seconds kib < <(measure "$@")
  printf '| %s | %s | %s |\n' "$label" "$seconds" "$(( kib / 1024 ))"
}

size=$(du -m "$work/big.ans" | cut -f1)
cat "$work/big.ans" "$work/board/TOLVANE.DAT" >/dev/null  # into the page cache
echo "display file: $rows rows, $size MiB; TOLVANE.DAT: $posters posters"
echo
echo "| command | s | peak MiB |"
echo "|---|---|---|"
row "tolvane --preview (plain)" "$tolvane" --preview "$work/big.ans"
row "tolvane --preview --png" "$tolvane" --preview "$work/big.ans" --png "$work/big.png"
row "tolvane --preview --html" "$tolvane" --preview "$work/big.ans" --html "$work/big.html"
row "iconv -f CP437 -t UTF-8" iconv -f CP437 -t UTF-8 "$work/big.ans"
row "tolvane --export csv" "$tolvane" --board="$work/board" --export csv
row "tolvane --export json" "$tolvane" --board="$work/board" --export json
row "cat TOLVANE.DAT" cat "$work/board/TOLVANE.DAT"
