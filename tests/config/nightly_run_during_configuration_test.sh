#!/usr/bin/env bash
# A nightly /U that runs while the sysop sits in /C: the next /C store
# keeps the last-run date and the day counter that the night stored, and
# stores what the sysop typed. The board is the one the README's "Setting
# up a board" makes; /C reads its answers from a FIFO, so /U runs between
# the edit screen's drawing and the store.
#   nightly_run_during_configuration_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$(realpath "$1")
program=$(realpath "$2")
fail() { echo "nightly_run_during_configuration_test: FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-cstore-XXXXXX")
configuration=""
cleanup() {
  [ -z "$configuration" ] || kill "$configuration" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/bin" "$scratch/board"
ln -s "$program" "$scratch/bin/tolvane"
export PATH="$scratch/bin:$PATH"
board=$scratch/board

steps=$("$source_dir/scripts/readme-commands.sh" "Setting up a board" --board "$board" \
  --examples "$source_dir/examples" --without-sudo)
(cd / && bash -euo pipefail -c "$steps") >"$scratch/setup.out" 2>&1 ||
  { cat "$scratch/setup.out" >&2; fail "the README's set-up failed"; }

# An old last-run date, a reset every 7 days and day 3 of the period: the
# night moves the counter on and stores today's date.
printf '\x081/1/2000' | dd of="$board/Sysop.Dat" conv=notrunc status=none
printf '\x07\x00\x03\x00' | dd of="$board/Sysop.Dat" bs=1 seek=256 conv=notrunc status=none

mkfifo "$scratch/keys"
tolvane "--board=$board" /C <"$scratch/keys" >"$scratch/c.out" 2>"$scratch/c.err" &
configuration=$!
exec 3>"$scratch/keys"
printf 'E\n' >&3
for _ in $(seq 100); do
  grep -q 'Command :  ' "$scratch/c.out" && break
  sleep 0.1
done
grep -q 'Command :  ' "$scratch/c.out" || fail "the edit screen was not drawn"

tolvane "--board=$board" /U >"$scratch/u.out" 2>&1 || { cat "$scratch/u.out" >&2; fail "/U failed"; }
night=$(head -c 260 "$board/Sysop.Dat" | od -An -tx1)
[ "$(od -An -tx1 -j256 -N4 "$board/Sysop.Dat" | tr -d ' ')" = 07000400 ] ||
  fail "the night did not move the day counter to 4"

printf '6\nann\n\nQ\n' >&3
exec 3>&-
status=0
wait "$configuration" || status=$?
configuration=""
[ "$status" -eq 0 ] || { cat "$scratch/c.err" >&2; fail "/C ended with $status"; }

[ "$(head -c 260 "$board/Sysop.Dat" | od -An -tx1)" = "$night" ] ||
  fail "the store changed the night's date or day counter: $(head -c 16 "$board/Sysop.Dat" | od -An -c)"
[ "$(dd if="$board/Sysop.Dat" bs=1 skip=1049 count=4 status=none)" = $'\003ANN' ] ||
  fail "the excluded name was not stored"
