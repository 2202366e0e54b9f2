#!/usr/bin/env bash
# Sets everything up and runs the update job on the example board: builds
# the program if needed, makes a scratch board directory from examples/,
# configures it through the configuration program in plain mode, sets up
# the post-count file, runs /U for the ANSI and then for the @-code display
# type, and shows the published ASCII Top-10.
# Needs only what building the program needs; a fresh build tree is made
# without the tests, which scripts/test.sh turns on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ ! -f "$root/build/CMakeCache.txt" ]; then flags+=(-DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF); fi
cmake -S "$root" -B "$root/build" "${flags[@]}" >/dev/null
cmake --build "$root/build" -j "$(nproc 2>/dev/null || echo 2)" --target tolvane >/dev/null
tolvane="$root/build/tolvane"

board=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-demo-XXXXXX")
echo "Scratch board: $board"
mkdir "$board/disp"
cp "$root"/examples/top10.bbs "$root"/examples/top10.ans "$root"/examples/top10.asc \
   "$root"/examples/MOTLEY.LOG "$root"/examples/DOOR.CTL "$board/"
cd "$board"

# Configure: Renegade (1), display file top10 (gets .ANS), the display
# directory, no automatic reset, two names kept off the list.
printf 'C\n1\ntop10\n%s\n0\nsysop\ny\nlocal\nN\nQ\n' "$board/disp" | "$tolvane" /C >/dev/null
"$tolvane" /S
"$tolvane" /U

# Switch to Wildcat! (entry 1 -> 2) under the name top10.bbs (entry 2) and
# publish again: the totals are kept, the log has nothing new.
printf 'E\n1\n2\n2\ntop10.bbs\n\nQ\n' | "$tolvane" /C >/dev/null
"$tolvane" /U

echo
echo "The published ASCII Top-10 ($board/disp/top10.asc):"
echo
iconv -f CP437 -t UTF-8 "$board/disp/top10.asc"
echo
echo "Scratch board:        $board (remove it with rm -r when done)"
echo "ANSI display file:    $board/disp/top10.ANS"
echo "@-code display file:  $board/disp/top10.bbs"
echo "See it as a caller does, or as a picture:"
echo "  $tolvane --preview $board/disp/top10.ANS"
echo "  $tolvane --preview $board/disp/top10.ANS --png top10.png   (with console-data installed)"
