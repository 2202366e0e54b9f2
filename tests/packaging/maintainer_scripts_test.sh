#!/usr/bin/env bash
# prerm and postrm of the package on a system with boards' timers enabled,
# in a mount namespace whose /etc/systemd/system and /run are fresh, with
# deb-systemd-invoke and deb-systemd-helper standing in for the real ones
# (they write what they were asked). Needs root for the namespace and an
# /etc/systemd/system to mount over; skipped (77) otherwise.
#   maintainer_scripts_test.sh PACKAGING_DIR
set -euo pipefail
packaging=$(realpath "$1")
if [ "$(id -u)" != 0 ] || ! unshare --mount true 2>/dev/null || [ ! -d /etc/systemd/system ]; then
  echo "maintainer_scripts_test: skipped: needs root, mount namespaces and /etc/systemd/system"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-maintainer-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for helper in deb-systemd-invoke deb-systemd-helper; do
  printf '#!/bin/sh\necho "%s $*" >>%s/calls\n' "$helper" "$work" >"$work/bin/$helper"
  chmod 755 "$work/bin/$helper"
done

unshare --mount --propagation private bash -euo pipefail -s "$packaging" "$work" <<'TEST'
packaging=$1 work=$2
fail() { echo "maintainer_scripts_test: FAILED: $*" >&2; exit 1; }
export PATH="$work/bin:$PATH"
mount -t tmpfs tmpfs /etc/systemd/system
mount -t tmpfs tmpfs /run
wants=/etc/systemd/system/timers.target.wants
mkdir -p "$wants" /etc/systemd/system/multi-user.target.wants
# Two boards' timers as systemctl enable leaves them, and someone else's.
ln -s /usr/lib/systemd/system/tolvane@.timer "$wants/tolvane@srv-bbs.timer"
ln -s /lib/systemd/system/tolvane@.timer "$wants/tolvane@home-door-bbs.timer"
ln -s /usr/lib/systemd/system/other.timer "$wants/other.timer"

# Without a running systemd prerm stops nothing.
sh "$packaging/prerm" remove
[ ! -e "$work/calls" ] || fail "prerm called $(cat "$work/calls") without a running systemd"

mkdir -p /run/systemd/system
sh "$packaging/prerm" remove
expected="deb-systemd-invoke stop tolvane@home-door-bbs.timer tolvane@home-door-bbs.service"
expected+=" tolvane@srv-bbs.timer tolvane@srv-bbs.service tolvane@*.timer tolvane@*.service"
[ "$(cat "$work/calls")" = "$expected" ] || fail "prerm called: $(cat "$work/calls")"
rm "$work/calls"
sh "$packaging/prerm" upgrade 1.0.0
[ ! -e "$work/calls" ] || fail "prerm stopped the runs for an upgrade"

# dpkg -r: postrm remove keeps every link; purge forgets the boards' ones.
sh "$packaging/postrm" remove
[ -L "$wants/tolvane@srv-bbs.timer" ] || fail "postrm remove took a board's timer link"
sh "$packaging/postrm" purge
[ ! -L "$wants/tolvane@srv-bbs.timer" ] && [ ! -L "$wants/tolvane@home-door-bbs.timer" ] ||
  fail "postrm purge left a board's timer link"
[ -L "$wants/other.timer" ] || fail "postrm purge took another package's link"
expected=$'deb-systemd-helper purge tolvane@home-door-bbs.timer\ndeb-systemd-helper purge tolvane@srv-bbs.timer'
[ "$(cat "$work/calls")" = "$expected" ] || fail "postrm called: $(cat "$work/calls")"
# lintian's rule: no systemctl outside a comment.
if grep -nE '^[^#]*\bsystemctl\b' "$packaging/prerm" "$packaging/postrm"; then
  fail "a maintainer script calls systemctl"
fi
echo "maintainer_scripts_test: prerm stops the boards' runs, postrm purge forgets their timers"
TEST
