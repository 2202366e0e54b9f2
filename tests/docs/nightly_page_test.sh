#!/usr/bin/env bash
# The crontab line that also makes the board's web page
# (examples/tolvane.crontab, the same as the README's), run as cron runs
# it on the board that the README's "Setting up a board" makes: after a
# good update the page is there; after a failed one there is no page and
# the line reports the failure. The documented paths are replaced by
# scratch ones; the program is the build's, first on PATH.
#   nightly_page_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$(realpath "$1")
program=$2
fail() { echo "nightly_page_test: FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-nightly-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/board" "$scratch/www"
ln -s "$(realpath "$program")" "$scratch/bin/tolvane"
export PATH="$scratch/bin:$PATH"

line=$(sed -n 's/^# \(30 3 \* \* \* .*--html.*\)$/\1/p' "$source_dir/examples/tolvane.crontab")
[ -n "$line" ] || fail "examples/tolvane.crontab has no line with the page"
grep -qxF "$line" "$source_dir/README.md" || fail "the README's line differs from the example's"
# Cron runs what follows the five time fields with sh.
command=${line#30 3 \* \* \* }
command=${command//\/usr\/bin\/tolvane/tolvane}

steps=$("$source_dir/scripts/readme-commands.sh" "Setting up a board" --board "$scratch/board" \
  --examples "$source_dir/examples" --without-sudo)
(cd / && bash -euo pipefail -c "$steps") >"$scratch/setup.out" 2>&1 ||
  { cat "$scratch/setup.out" >&2; fail "the README's set-up failed"; }

run() { # BOARD: runs the line for BOARD, its output in $scratch/cron.out
  local for_board=${command//\/srv\/bbs/$1}
  for_board=${for_board//\/srv\/www\/top10/$scratch/www}
  (cd / && sh -c "$for_board") >"$scratch/cron.out" 2>&1
}

run "$scratch/board" || { cat "$scratch/cron.out" >&2; fail "the line failed on a good board"; }
[ ! -s "$scratch/cron.out" ] || { cat "$scratch/cron.out" >&2; fail "a good run wrote something"; }
grep -q '^<!DOCTYPE html>' "$scratch/www/index.html" || fail "no page after a good run"

rm "$scratch/www/index.html"
cp -r "$scratch/board" "$scratch/broken"
rm "$scratch/broken/DOOR.CTL"
run "$scratch/broken" || true
[ ! -e "$scratch/www/index.html" ] || fail "a failed update published a page"
grep -q "tolvane failed with exit code 2 in $scratch/broken" "$scratch/cron.out" ||
  { cat "$scratch/cron.out" >&2; fail "the failed update was not reported"; }
echo "nightly_page_test: the crontab line makes the page after a good update only"
