#!/usr/bin/env bash
# The README's "Setting up a board", run as it stands on a fresh scratch
# board, then its preview examples there, and the manual page's set-up
# example on another: the documents and the program cannot drift apart. Only the documented paths are replaced (/srv/bbs by
# the scratch board, the installed examples by examples/), and
# "sudo -u door" is left out unless the test runs as root with a user
# door. The program is the build's, first on PATH.
#   readme_setup_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1
program=$2
fail() { echo "readme_setup_test: FAILED: $*" >&2; exit 1; }

board=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-readme-XXXXXX")
trap 'rm -rf "$board"' EXIT
options=(--board "$board" --examples "$source_dir/examples")
if [ "$(id -u)" = 0 ] && id door >/dev/null 2>&1 && command -v sudo >/dev/null; then
  chown door: "$board"
else
  options+=(--without-sudo)
fi
bin=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-readme-bin-XXXXXX")
trap 'rm -rf "$board" "$bin"' EXIT
ln -s "$(realpath "$program")" "$bin/tolvane"
chmod 755 "$bin" "$board"
export PATH="$bin:$PATH"

steps=$("$source_dir/scripts/readme-commands.sh" "Setting up a board" "${options[@]}")
echo "$steps"
(cd / && bash -euo pipefail -c "$steps") >"$bin/setup.out" 2>&1 ||
  { cat "$bin/setup.out" >&2; fail "a step of \"Setting up a board\" failed"; }
for published in disp/top10.ANS disp/top10.asc; do
  [ -s "$board/$published" ] || fail "the set-up published no $published"
done
grep -qx 'Done\.\.\.' "$bin/setup.out" || fail "the first /U did not write Done..."

previews=$("$source_dir/scripts/readme-commands.sh" "Previewing the display files" \
  --only "tolvane --preview")
echo "$previews"
(cd "$board" && bash -euo pipefail -c "$previews") >"$bin/previews.out" 2>&1 ||
  { cat "$bin/previews.out" >&2; fail "a preview example of the README failed on the board"; }
if [ ! -s "$board/top10.png" ] || [ ! -s "$board/top10.html" ]; then
  fail "the previews wrote no picture or page"
fi
# The manual page's first example, the same set-up, on a board of its own:
# the lines between .nf and .fi after .SH EXAMPLES, unescaped.
man_board=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-man-XXXXXX")
trap 'rm -rf "$board" "$bin" "$man_board"' EXIT
chmod 755 "$man_board"
man_steps=$(awk '/^\.SH EXAMPLES/ { on = 1 } on && /^\.nf/ { block = 1; next }
  block && /^\.fi/ { exit } block' "$source_dir/man/tolvane.1.in" |
  sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\e/\\/g' \
    -e "s|@TOLVANE_FULL_DOCDIR@/examples|$source_dir/examples|g" -e "s|/srv/bbs|$man_board|g")
if [[ " ${options[*]} " == *" --without-sudo "* ]]; then
  man_steps=${man_steps//sudo -u door /}
else
  chown door: "$man_board"
fi
echo "$man_steps"
(cd / && bash -euo pipefail -c "$man_steps") >"$bin/man.out" 2>&1 ||
  { cat "$bin/man.out" >&2; fail "a step of the manual page's set-up example failed"; }
[ -s "$man_board/disp/top10.ANS" ] || fail "the manual page's example published no disp/top10.ANS"
echo "readme_setup_test: the README's set-up and previews and the manual page's example work"
