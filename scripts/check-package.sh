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

step "manual page: mandoc -Tlint"
warnings=$(mandoc -Tlint build-deb/packaging/tolvane.1 2>&1) ||
  fail "mandoc -Tlint reports on the manual page:"$'\n'"$warnings"

step "lintian"
# Errors and warnings fail; the informational tags that remain are listed
# and explained in the README.
status=0
tags=$(lintian --fail-on error,warning --display-level '>=info' "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$tags" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings"
# The README lists the notes as lintian prints them.
listed=$(grep '^I: tolvane: ' README.md | sort)
printed=$(grep '^I: tolvane: ' <<<"$tags" | sort || true)
[ "$listed" = "$printed" ] ||
  fail "lintian's notes differ from the README's list:"$'\n'"$(diff <(echo "$listed") <(echo "$printed"))"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-check-package-XXXXXX")
installed=0
link=""
cleanup() {
  if [ "$installed" = 1 ]; then "${sudo[@]}" dpkg -r tolvane >/dev/null || true; fi
  if [ -n "$link" ]; then "${sudo[@]}" rm -f "$link"; fi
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

step "\"Setting up a board\" of the README, as it stands"
# Word for word, sudo -u door included, on /srv/bbs: in a mount namespace
# whose /srv is a fresh tmpfs, so no real board is touched. The user door
# is made for the check when the machine has none.
made_door=0
if ! id door >/dev/null 2>&1; then
  "${sudo[@]}" useradd --system --no-create-home --shell /usr/sbin/nologin door
  made_door=1
fi
setup_steps=$(scripts/readme-commands.sh "Setting up a board")
preview_steps=$(scripts/readme-commands.sh "Previewing the display files" --only "tolvane --preview")
status=0
# shellcheck disable=SC2016 # the commands come in as $1 and $2
"${sudo[@]}" unshare --mount --propagation private bash -euo pipefail -c '
  mount -t tmpfs -o mode=755 tmpfs /srv
  install -d -o door -g door /srv/bbs
  (eval "$1")
  test -s /srv/bbs/disp/top10.ANS && test -s /srv/bbs/disp/top10.asc
  test "$(stat -c %U /srv/bbs/Sysop.Dat /srv/bbs/Tolvane.Dat /srv/bbs/disp/top10.ANS | sort -u)" = door
  cd /srv/bbs && (eval "$2")
' check "$setup_steps" "$preview_steps" >"$scratch/readme.log" 2>&1 || status=$?
if [ "$made_door" = 1 ]; then "${sudo[@]}" userdel door; fi
[ "$status" = 0 ] || { cat "$scratch/readme.log" >&2; fail "the README's set-up steps"; }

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

step "systemd-analyze security --offline=true: an exposure of 3.0 or less"
# Rated for the unit as installed and for a drop-in with User=root, which
# keeps the two capabilities a root run needs to take the board owner's ids.
exposure() { # UNIT
  systemd-analyze security --offline=true --no-pager "$1" 2>&1 |
    sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p'
}
for user in "" root; do
  rm -rf "$units/tolvane@$instance.service.d"
  if [ -n "$user" ]; then
    mkdir "$units/tolvane@$instance.service.d"
    printf '[Service]\nUser=%s\n' "$user" >"$units/tolvane@$instance.service.d/user.conf"
  fi
  level=$(exposure "$units/tolvane@$instance.service")
  [ -n "$level" ] || fail "systemd-analyze security gave no exposure level"
  awk -v level="$level" 'BEGIN { exit !(level <= 3.0) }' ||
    fail "the service's exposure is $level${user:+ with User=$user}, above 3.0"
  step "exposure $level${user:+ with User=$user}"
done
grep -qx 'CapabilityBoundingSet=CAP_SETUID CAP_SETGID' /usr/lib/systemd/system/tolvane@.service ||
  fail "the service does not keep CAP_SETUID and CAP_SETGID for a run as root"
if grep -q '^PrivateUsers=' /usr/lib/systemd/system/tolvane@.service; then
  fail "the service sets PrivateUsers=, which would hide the boards' owners"
fi

step "/U under the service's confinement"
if [ -d /run/systemd/system ]; then
  # A running systemd confines a real instance; the board lies outside
  # /tmp, which the unit makes private.
  sandbox_board=$(mktemp -d /srv/tolvane-check-package-XXXXXX)
  chmod 755 "$sandbox_board"
  cp -r "$board"/. "$sandbox_board/"
  (cd "$sandbox_board" && printf 'E\n3\ndisp\n\nQ\n' | tolvane /C >/dev/null)
  chown -R nobody: "$sandbox_board"
  sandbox_instance=$(systemd-escape --path "$sandbox_board")
  dropin=/run/systemd/system/tolvane@$sandbox_instance.service.d
  mkdir -p "$dropin"
  printf '[Service]\nUser=nobody\n' >"$dropin/check.conf"
  systemctl daemon-reload
  status=0
  systemctl start "tolvane@$sandbox_instance.service" || status=$?
  rm -rf "$dropin"
  systemctl daemon-reload
  [ "$status" = 0 ] || { rm -rf "$sandbox_board"; fail "tolvane@$sandbox_instance.service failed"; }
  grep -q 'NIGHT OWL... 7' "$sandbox_board/disp/top10.asc" || fail "the confined run published nothing"
  rm -rf "$sandbox_board"
elif unshare --mount true 2>/dev/null; then
  # No systemd here: each setting is put in place by hand.
  scripts/check-unit-sandbox.sh /usr/bin/tolvane /usr/lib/systemd/system/tolvane@.service
else
  fail "neither a running systemd nor mount namespaces: the confinement cannot be tried"
fi

step "dpkg -r keeps an enabled timer, a reinstall resumes it, a purge forgets it"
# A board's timer as systemctl enable leaves it.
wants=/etc/systemd/system/timers.target.wants
link="$wants/tolvane@$instance.timer"
made_wants=0
[ -d "$wants" ] || { "${sudo[@]}" mkdir -p "$wants"; made_wants=1; }
"${sudo[@]}" ln -s /usr/lib/systemd/system/tolvane@.timer "$link"
"${sudo[@]}" dpkg -r tolvane >/dev/null
installed=0
[ -L "$link" ] || fail "dpkg -r removed the board's timer link"
"${sudo[@]}" dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i"; }
installed=1
[ -e "$link" ] || fail "the board's timer link does not lead to the reinstalled unit"
"${sudo[@]}" dpkg --purge tolvane >/dev/null
installed=0
[ ! -L "$link" ] || fail "dpkg --purge left the board's timer link"
if [ "$made_wants" = 1 ]; then "${sudo[@]}" rmdir "$wants" 2>/dev/null || true; fi
[ ! -e /usr/bin/tolvane ] || fail "/usr/bin/tolvane is still there after dpkg --purge"
[ ! -e /usr/lib/systemd/system/tolvane@.service ] || fail "the units are still there after dpkg --purge"
step "all checks passed"
