# Shared parts of the proof suites (sourced, not run).
#
# Expects BUILD (the build directory) to be set; finds the program and the
# proof tools in it. Every suite works in a scratch directory WORK that it
# removes at the end unless KEEP=1.

set -euo pipefail

BUILD=$(cd "$BUILD" && pwd)
TOLVANE="$BUILD/tolvane"
PROOF_BOARD="$BUILD/tests/proof/proof_board"
LOG_APPENDER="$BUILD/tests/proof/log_appender"

# The system calls that change files; a crash or a fault is put at each.
FILE_CALLS="openat,open,creat,write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,link,linkat,mkdir,rmdir,fallocate"

# LeakSanitizer cannot run under ptrace; in a sanitizer build the suites
# check everything else (the unit tests look for leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Skip code CTest takes as "skipped" (SKIP_RETURN_CODE).
SKIP=77

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "$tool" ]; then
      echo "skipped: $tool is not available"
      exit $SKIP
    fi
  done
}

make_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-proof-XXXXXX")
  if [ "${KEEP:-0}" = 1 ]; then
    echo "working in $WORK (kept)"
  else
    trap 'rm -rf "$WORK"' EXIT
  fi
}

# counted_only RC ERR: whether an update run that ended with RC and wrote
# the file ERR ended as a board without a display type ends a good run:
# exit code 13 and its one line, the posts counted, nothing published.
counted_only() {
  [ "$1" -eq 13 ] && [ "$(cat "$2")" = "tolvane: SYSOP.DAT names no display type: the posts were counted, nothing was published (tolvane /C sets it)" ]
}

# run_update DIR [PREFIX...]: runs "tolvane /U" in DIR in plain mode
# (stdin and stdout not a terminal), optionally under a wrapper such as
# strace; stdout and stderr go to DIR.out / DIR.err beside DIR (or to
# $IO_PREFIX.out / .err when IO_PREFIX is set). Returns the exit code, 0
# for the good end of a board without a display type (counted_only).
run_update() {
  local dir=$1
  shift
  local rc=0
  # The outer subshell takes the shell's "Killed" notice of a stopped run.
  ( (cd "$dir" && exec "$@" "$TOLVANE" /U </dev/null >"${IO_PREFIX:-$dir}.out" 2>"${IO_PREFIX:-$dir}.err"); exit $? ) 2>/dev/null || rc=$?
  if counted_only $rc "${IO_PREFIX:-$dir}.err"; then rc=0; fi
  return $rc
}

# run_job DIR SWITCH [PREFIX...]: the same for another switch.
run_job() {
  local dir=$1 switch=$2
  shift 2
  local rc=0
  ( (cd "$dir" && exec "$@" "$TOLVANE" "$switch" </dev/null >"${IO_PREFIX:-$dir}.out" 2>"${IO_PREFIX:-$dir}.err"); exit $? ) 2>/dev/null || rc=$?
  if [ "$switch" = /U ] && counted_only $rc "${IO_PREFIX:-$dir}.err"; then rc=0; fi
  return $rc
}

# file_calls TRACE RUNDIR: the file-changing calls of a strace -y log, one
# a line as "NAME N TEXT", where N counts NAME's calls from the program's
# start (the count strace's when= uses). Writes count only when they go to
# a file under RUNDIR; opens only when they open for writing.
file_calls() {
  awk -v run="$2/" '
    /^[a-z_0-9]+\(/ {
      name = $0; sub(/\(.*/, "", name)
      n = ++count[name]
      if (name ~ /^open/ && $0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
      if (name ~ /^(write|pwrite64|writev|pwritev|pwritev2)$/) {
        first = $0; sub(/^[^(]*\(/, "", first); sub(/>.*/, "", first)
        if (index(first, run) == 0) next
      }
      text = $0; if (length(text) > 140) text = substr(text, 1, 140) "..."
      print name, n, text
    }' "$1"
}

# board_diff A B: diff -rq of two boards, the lock file, the history
# copies and the marker's note aside (the note names the log's inode,
# which differs from board to board; proof_board clean checks it).
board_diff() { diff -rq --exclude=TOLVANE.LCK --exclude=TOLVANE.MRK --exclude=history "$1" "$2"; }

# same_tree A B: the two board trees hold the same files with the same
# bytes (the lock file aside). The copies in the history folder are
# checked against the board the suite started from ($orig) instead: a
# stopped job and its rerun may each keep one.
same_tree() {
  board_diff "$1" "$2" >/dev/null 2>&1 || return 1
  [ -z "${orig:-}" ] || "$PROOF_BOARD" history "$1" "$2" "$orig" >/dev/null
}

# tree_differences A B: what same_tree found, on one line.
tree_differences() {
  { board_diff "$1" "$2" | head -n 3
    [ -z "${orig:-}" ] || "$PROOF_BOARD" history "$1" "$2" "$orig"; } | tr '\n' ' '
}

# A journal or scratch file of the update run is left in DIR.
has_journal() {
  find "$1" -maxdepth 1 -iname 'TOLVANE.JNL' | grep -q .
}

log() { printf '%s\n' "$*"; }

# check_fixtures NAMES: every name is a fixture of proof_board.
check_fixtures() {
  local known name
  known=$("$PROOF_BOARD" fixtures)
  for name in $1; do
    grep -qx "$name" <<<"$known" || { echo "no fixture $name (there are: $(echo $known))" >&2; exit 2; }
  done
}
