#!/usr/bin/env bash
# The three lists of exit codes that a sysop's scripts are written from
# (the README's table, the manual page's EXIT STATUS and --help) name the
# same codes: a code added to one and forgotten in another is caught here.
#   exit_codes_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$(realpath "$1")
program=$2
fail() { echo "exit_codes_test: FAILED: $*" >&2; exit 1; }

# Each list as one code a line, sorted as numbers.
codes() { tr ',' '\n' | tr -d ' ' | grep -v '^$' | sort -n | tr '\n' ' '; }

help=$("$program" --help | awk '/^Exit codes:$/ { on = 1; next } on && /^  [0-9]/ {
  line = $0; sub(/^  /, "", line)
  # The label ends where the text column starts (or at the line end).
  if (match(line, /^[0-9, ]*[0-9]/)) print substr(line, 1, RLENGTH) }' | codes)
manual=$(awk '/^\.SH "EXIT STATUS"/ { on = 1; next } on && /^\.SH/ { exit }
  on && previous == ".TP" && /^\.B / { sub(/^\.B /, ""); print } { previous = $0 }' \
  "$source_dir/man/tolvane.1.in" | codes)
readme=$(awk '/^\*\*The exit codes to watch\.\*\*/ { on = 1; next } on && /^$/ && seen { exit }
  on && /^\| [0-9]/ { seen = 1; split($0, cell, "|"); print cell[2] }' "$source_dir/README.md" |
  codes)

[ -n "$help" ] || fail "--help lists no exit code"
[ "$help" = "$manual" ] || fail "--help lists $help, the manual page $manual"
[ "$help" = "$readme" ] || fail "--help lists $help, the README $readme"
echo "exit codes: $help"
