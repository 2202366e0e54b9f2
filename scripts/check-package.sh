#!/usr/bin/env bash
# Checks the package as a sysop meets it: builds the .deb, lints it and its
# manual page, installs it with dpkg -i, runs the installed program on a
# scratch board made from the installed examples, verifies the systemd
# units for that board, and removes the package. Run as root (or with
# sudo); CI runs it from .ci/run. Leaves no package installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sudo=()
if [ "$(id -u)" != 0 ]; then sudo=(sudo); fi
step() { echo "check-package: $*"; }
fail() { echo "check-package: FAILED: $*" >&2; exit 1; }

scripts/install-deps.sh --package-check
deb=$(scripts/build-package.sh)
[ -f "$deb" ] || fail "no package was built"
version=$(dpkg-deb -f "$deb" Version)
step "built $deb"

step "manual page: groff -ww"
warnings=$(LC_ALL=C.UTF-8 groff -ww -z -mandoc build-deb/packaging/tolvane.1 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page:"$'\n'"$warnings"

step "lintian"
# Errors and warnings fail; the informational tags that remain are listed
# and explained in the README.
status=0
tags=$(lintian --fail-on error,warning --display-level '>=info' "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$tags" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-check-package-XXXXXX")
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then "${sudo[@]}" dpkg -r tolvane >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

step "dpkg -i"
"${sudo[@]}" dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i"; }
installed=1

step "tolvane --version"
[ "$(command -v tolvane)" = /usr/bin/tolvane ] || fail "tolvane is not /usr/bin/tolvane"
[ "$(tolvane --version)" = "tolvane $version" ] || fail "tolvane --version says $(tolvane --version)"

step "man -w tolvane"
[ "$(man -w tolvane)" = /usr/share/man/man1/tolvane.1.gz ] || fail "man -w tolvane: $(man -w tolvane)"

step "one /U on a board made from /usr/share/doc/tolvane/examples"
board="$scratch/srv/bbs"
mkdir -p "$board"
cp /usr/share/doc/tolvane/examples/* "$board/"
mkdir "$board/disp"
(
  cd "$board"
  printf 'C\n1\ntop10\n%s\n0\nsysop\nN\nQ\n' "$board/disp" | tolvane /C >/dev/null
  tolvane /S >/dev/null
  tolvane /U >"$scratch/update.out"
) || fail "the update run on the example board"
grep -q 'NIGHT OWL... 7' "$board/disp/top10.asc" || fail "the published Top-10 lacks NIGHT OWL... 7"
[ -s "$board/disp/top10.ANS" ] || fail "no ANSI display file was published"

step "--preview --png with the console font of the recommended console-data"
[ "$(dpkg-deb -f "$deb" Recommends)" = console-data ] || fail "the package does not recommend console-data"
(cd "$board" && tolvane --preview disp/top10.ANS --png top10.png) || fail "tolvane --preview --png"
[ "$(head -c 8 "$board/top10.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "--png wrote no PNG"

step "the nightly run as the crontab line has it, on a good and on a broken board"
(cd / && tolvane --board="$board" /U >/dev/null) || fail "tolvane --board=$board /U"
broken="$scratch/broken"
cp -r "$board" "$broken"
rm "$broken/DOOR.CTL"
status=0
(cd / && tolvane --board="$broken" /U >/dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "a board without DOOR.CTL ended with $status, not 2"

step "systemd-analyze verify on an instance of both units"
# An instance for the scratch board; no running systemd is needed.
instance=$(systemd-escape --path "$board")
units="$scratch/units"
mkdir "$units"
for unit in service timer; do
  cp "/usr/lib/systemd/system/tolvane@.$unit" "$units/tolvane@$instance.$unit"
done
verify_log="$scratch/verify.log"
if ! systemd-analyze verify "$units/tolvane@$instance.service" "$units/tolvane@$instance.timer" \
  >"$verify_log" 2>&1 || [ -s "$verify_log" ]; then
  cat "$verify_log" >&2
  fail "systemd-analyze verify"
fi

step "dpkg -r"
"${sudo[@]}" dpkg -r tolvane >/dev/null
installed=0
[ ! -e /usr/bin/tolvane ] || fail "/usr/bin/tolvane is still there after dpkg -r"
[ ! -e /usr/lib/systemd/system/tolvane@.service ] || fail "the units are still there after dpkg -r"
step "all checks passed"
