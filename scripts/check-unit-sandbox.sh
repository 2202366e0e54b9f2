#!/usr/bin/env bash
# Runs /U confined as tolvane@.service confines it, where no systemd runs
# to do that (systemd-run needs a running systemd): each setting of the
# unit is put in place by hand with util-linux and strace, and the run
# must still publish
#   - on a board under /srv, the display directory inside the board, as
#     the board's owner and as root (a drop-in User=root);
#   - with the display directory outside the board, once the drop-in
#     ReadWritePaths= opens it (and not without it);
#   - on a board under /home with the drop-in ProtectHome=read-only.
# Then the system calls of the runs are held against the unit's filters.
#
# What stands for which setting:
#   ProtectSystem=strict    every mount remounted read-only
#   ReadWritePaths=         the board (and a drop-in's path) bound read-write
#   ProtectHome=yes         an empty tmpfs of mode 000 on /home, /root, /run/user
#   ProtectHome=read-only   /home left read-only like the rest
#   PrivateTmp=             fresh tmpfs on /tmp and /var/tmp
#   PrivateDevices=         a tmpfs /dev with null, zero, full, random, urandom, tty
#   ProtectProc=invisible, ProcSubset=pid
#                           a new PID namespace and its proc, hidepid=invisible,subset=pid
#   PrivateNetwork=, PrivateIPC=, ProtectHostname=
#                           new network, IPC and UTS namespaces
#   User=, NoNewPrivileges=, CapabilityBoundingSet=CAP_SETUID CAP_SETGID
#                           setpriv (the board's owner nobody, or root as a
#                           drop-in User=root has it; no new privileges,
#                           that bounding set)
#   UMask=0022, Nice=19, CPUSchedulingPolicy=batch, IOSchedulingClass=idle,
#   StandardInput=null, WorkingDirectory=
#                           umask, nice, chrt -b, ionice -c 3, </dev/null, cd
#   SystemCallFilter=@system-service, RestrictAddressFamilies=AF_UNIX,
#   MemoryDenyWriteExecute=, RestrictRealtime=, RestrictSUIDSGID=,
#   RestrictNamespaces=, LockPersonality=, ProtectClock=, ProtectKernel*=
#                           strace -f: every call the program makes must be
#                           in @system-service, sockets only AF_UNIX, no
#                           mapping both writable and executable, no
#                           realtime scheduling, no set-user/group-ID mode,
#                           no namespace, no personality(), no clock setting,
#                           nothing opened for writing under /proc or /sys
#
# Usage: scripts/check-unit-sandbox.sh [PROGRAM [UNIT]], as root. PROGRAM
# defaults to build/tolvane, UNIT to examples/tolvane@.service; the unit
# must hold every setting listed above.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/tolvane}")
unit=${2:-$root/examples/tolvane@.service}
examples=$root/examples
step() { echo "check-unit-sandbox: $*"; }
fail() { echo "check-unit-sandbox: FAILED: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || fail "run it as root"
for setting in ProtectSystem=strict 'ReadWritePaths=/%I' ProtectHome=yes PrivateTmp=yes \
  PrivateDevices=yes ProtectProc=invisible ProcSubset=pid PrivateNetwork=yes PrivateIPC=yes \
  ProtectHostname=yes NoNewPrivileges=yes 'CapabilityBoundingSet=CAP_SETUID CAP_SETGID' \
  UMask=0022 Nice=19 CPUSchedulingPolicy=batch IOSchedulingClass=idle StandardInput=null \
  SystemCallFilter=@system-service RestrictAddressFamilies=AF_UNIX MemoryDenyWriteExecute=yes \
  RestrictRealtime=yes RestrictSUIDSGID=yes RestrictNamespaces=yes LockPersonality=yes \
  ProtectClock=yes ProtectKernelTunables=yes; do
  grep -qxF "$setting" "$unit" || fail "$unit lacks $setting, which this check stands in for"
done
if grep -q '^PrivateUsers=' "$unit"; then fail "$unit sets PrivateUsers="; fi

owner=nobody
group=$(id -gn "$owner")
work=$(mktemp -d /srv/tolvane-sandbox-XXXXXX)
home_work=$(mktemp -d /home/tolvane-sandbox-XXXXXX)
cleanup() { rm -rf "$work" "$home_work"; }
trap cleanup EXIT
chmod 755 "$work" "$home_work"
mkdir "$work/log" "$work/olddev"

# A board as the README sets it up, owned by the board's user.
make_board() { # BOARD DISPLAY_DIR
  mkdir -p "$1" "$2"
  cp "$examples"/DOOR.CTL "$examples"/MOTLEY.LOG "$examples"/top10.* "$1/"
  (cd "$1" && printf 'C\n1\ntop10\n%s\n0\nsysop\nN\nQ\n' "$2" | "$program" /C >/dev/null &&
    "$program" /S >/dev/null)
  chown -R "$owner:$group" "$1" "$2"
}

# Runs /U in BOARD inside the sandbox; the rest are the read-write paths
# of drop-ins, or "home-read-only". Prints the program's exit code.
sandboxed_update() { # NAME BOARD [EXTRA...]
  local name=$1 board=$2
  shift 2
  local writable=("$board") protect_home=yes user=$owner
  for extra in "$@"; do
    case "$extra" in
      home-read-only) protect_home=read-only ;;
      as-root) user=root ;;
      *) writable+=("$extra") ;;
    esac
  done
  local log=$work/log/$name
  unshare --mount --propagation private --pid --fork --net --ipc --uts -- bash -s \
    "$program" "$board" "$log" "$work/olddev" "$protect_home" "$user" "${writable[@]}" <<'SANDBOX'
set -euo pipefail
program=$1 board=$2 log=$3 olddev=$4 protect_home=$5 user=$6
shift 6
mount --bind /dev "$olddev"
# ProtectSystem=strict
findmnt -rno TARGET | sort -u | while read -r target; do
  target=$(printf '%b' "$target")
  mount -o remount,bind,ro "$target" 2>/dev/null || true
done
# PrivateDevices=
mount -t tmpfs -o mode=755,nosuid,noexec tmpfs /dev
for node in null zero full random urandom tty; do
  touch "/dev/$node"
  mount --bind "$olddev/$node" "/dev/$node"
done
umount -l "$olddev"
# ProtectProc=invisible, ProcSubset=pid
mount -t proc -o hidepid=invisible,subset=pid,nosuid,nodev,noexec proc /proc
# PrivateTmp=
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /tmp
[ ! -d /var/tmp ] || mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /var/tmp
# ProtectHome=
if [ "$protect_home" = yes ]; then
  for dir in /home /root /run/user; do
    [ ! -d "$dir" ] || mount -t tmpfs -o mode=000,nosuid,nodev,noexec tmpfs "$dir"
  done
fi
# ReadWritePaths=, and the log of this check
for path in "$@" "$(dirname "$log")"; do
  # A path that a setting above hid: status=226/NAMESPACE under systemd.
  mount --bind "$path" "$path" 2>/dev/null || { echo 226; exit 0; }
  mount -o remount,bind,rw "$path"
done
cd "$board" || { echo 200; exit 0; }  # status=200/CHDIR under systemd
umask 0022
status=0
identity=()
if [ "$user" != root ]; then identity=(--reuid="$user" --regid="$(id -g "$user")" --init-groups); fi
strace -f -qq -o "$log" \
  setpriv "${identity[@]}" --no-new-privs --bounding-set=-all,+setuid,+setgid --inh-caps=-all \
  nice -n 19 chrt -b 0 ionice -c 3 "$program" /U </dev/null >"$log.out" 2>&1 || status=$?
echo "$status"
SANDBOX
}

# Every system call in the named sets of systemd, groups expanded.
allowed_calls() { # SET
  systemd-analyze syscall-filter --no-pager "$1" | sed -n 's/^    \([^#].*\)$/\1/p' |
    while read -r entry; do
      case "$entry" in
        @*) allowed_calls "$entry" ;;
        *) echo "$entry" ;;
      esac
    done
}

# Holds the calls of LOG, from the program's start, against the filters.
check_calls() { # NAME
  local log=$work/log/$1
  local calls=$work/log/$1.calls
  awk -v program="$program" 'index($0, "execve(\"" program "\"") { on = 1 } on' "$log" >"$calls"
  [ -s "$calls" ] || fail "$1: strace saw no start of $program"
  local used
  used=$(sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p; s/^[0-9]* *<\.\.\. \([a-z0-9_]*\) resumed>.*/\1/p' \
    "$calls" | sort -u)
  local outside
  outside=$(comm -23 <(echo "$used") <(allowed_calls @system-service | sort -u))
  [ -z "$outside" ] || fail "$1: calls outside @system-service: $outside"
  if grep -E '^[0-9]+ +socket\(' "$calls" | grep -v 'AF_UNIX'; then
    fail "$1: a socket of another family than AF_UNIX"
  fi
  if grep -E '^[0-9]+ +(mmap|mprotect|pkey_mprotect)\(.*PROT_WRITE\|PROT_EXEC|PROT_EXEC\|PROT_WRITE' \
    "$calls"; then
    fail "$1: a mapping both writable and executable"
  fi
  if grep -E 'SCHED_(FIFO|RR)|S_IS[UG]ID|CLONE_NEW|^[0-9]+ +(personality|unshare|setns|clock_settime|clock_adjtime|settimeofday|adjtimex)\(' \
    "$calls"; then
    fail "$1: realtime scheduling, a set-ID mode, a namespace, personality() or the clock"
  fi
  if grep -E '"/(proc|sys)/[^"]*", O_(WRONLY|RDWR)' "$calls"; then
    fail "$1: a write under /proc or /sys"
  fi
}

expect_published() { # NAME STATUS DISPLAY_DIR
  [ "$2" = 0 ] || { cat "$work/log/$1.out" >&2; fail "$1: /U ended with $2"; }
  grep -q 'NIGHT OWL... 7' "$3/top10.asc" || fail "$1: no Top-10 in $3"
  [ "$(stat -c %U "$3/top10.ANS")" = "$owner" ] || fail "$1: top10.ANS is not the owner's"
  [ "$(stat -c %a "$3/top10.ANS")" = 644 ] || fail "$1: top10.ANS is not 644 (UMask=0022)"
  check_calls "$1"
  step "$1: published; its $(wc -l <"$work/log/$1.calls") system calls within the unit's filters"
}

step "a board under /srv with its display directory inside"
make_board "$work/bbs" "$work/bbs/disp"
expect_published srv "$(sandboxed_update srv "$work/bbs")" "$work/bbs/disp"

step "the same board with the drop-in User=root: the run takes the owner's ids"
expect_published root "$(sandboxed_update root "$work/bbs" as-root)" "$work/bbs/disp"

step "a display directory outside the board"
make_board "$work/outside" "$work/www/top10"
status=$(sandboxed_update refused "$work/outside")
[ "$status" != 0 ] || fail "/U published outside the board without a drop-in"
[ ! -e "$work/www/top10/top10.ANS" ] || fail "top10.ANS was published outside the board"
step "refused without the drop-in: exit $status, $(tail -n 1 "$work/log/refused.out")"
expect_published drop-in "$(sandboxed_update drop-in "$work/outside" "$work/www/top10")" \
  "$work/www/top10"

step "a board under /home with ProtectHome=read-only"
make_board "$home_work/bbs" "$home_work/bbs/disp"
status=$(sandboxed_update home-hidden "$home_work/bbs")
[ "$status" != 0 ] || fail "/U ran on a board under /home that ProtectHome=yes hides"
step "hidden without the drop-in: status $status"
expect_published home "$(sandboxed_update home "$home_work/bbs" home-read-only)" \
  "$home_work/bbs/disp"
step "all checks passed"
