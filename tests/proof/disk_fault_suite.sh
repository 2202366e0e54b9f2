#!/usr/bin/env bash
# Disk-fault suite: faults of the disk at every file-changing system call
# of the jobs that write the board's files (/U on the board fixtures, /R,
# /S, and the configuration program's store of SYSOP.DAT):
#
#   injected  strace makes the call fail (write and open: EIO and ENOSPC;
#             fsync, rename, unlink, truncate: EIO)
#   short     the call writes only half its bytes (short_write_shim)
#   enospc    a small tmpfs that holds the board runs full at every size
#             from no free space up to enough (needs root to mount)
#
# After a fault the run must end with the run-time error report and the
# right number (101 for a failed write or flush), must not have renamed
# anything into place after a failed fsync, and must leave every file
# whole (the old or the new one); a short write must simply be finished.
# A run that ran out of room leaves no scratch file of its own unless its
# journal is left for the next run.
# The next run after the fault clears must leave exactly what an
# undisturbed run leaves. A fault at the configuration program's first
# open of SYSOP.DAT, which is there, must stop it with the file and the
# board as they were: a file that cannot be opened is not a missing one,
# to be made anew over the sysop's settings.
#
#   tests/proof/disk_fault_suite.sh [--build DIR] [--part injected|short|enospc|all]
#                                   [--quick] [--fixtures "a b"]
#
# Exit code 0 when every fault passed, 1 otherwise, 77 when the part
# cannot run here (strace missing, or not root for enospc).
here=$(cd "$(dirname "$0")" && pwd)
BUILD="$here/../../build"
part=all
fixtures=""
quick=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --part) part=$2; shift ;;
    --fixtures) fixtures=$2; shift ;;
    --quick) quick=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# shellcheck source=tests/proof/proof_lib.sh
source "$here/proof_lib.sh"
SHIM="$BUILD/tests/proof/libshort_write_shim.so"
need_tools "$TOLVANE" "$PROOF_BOARD"
case $part in
  injected | all) need_tools strace ;;
esac
if [ "$part" = enospc ] && [ "$(id -u)" != 0 ]; then
  echo "skipped: mounting a tmpfs needs root"
  exit $SKIP
fi
make_work
[ -z "$fixtures" ] || check_fixtures "$fixtures"
can_mount=0
if [ "$(id -u)" = 0 ] && mkdir -p "$WORK/mnt" && mount -t tmpfs -o size=1m tmpfs "$WORK/mnt" 2>/dev/null; then
  umount "$WORK/mnt"
  can_mount=1
fi
if [ "$part" = enospc ] && [ $can_mount = 0 ]; then
  echo "skipped: cannot mount a tmpfs here"
  exit $SKIP
fi
if [ -z "$fixtures" ]; then
  if [ $quick = 1 ]; then fixtures="newnames samedir"; else fixtures=$("$PROOF_BOARD" fixtures); fi
fi

failures=0
faults=0
notes=0
label=""
orig=$WORK/orig
ref=$WORK/ref
run=$WORK/run
# The configuration program's answers: configure, type 1 (ANSI), a file
# name, the display directory, 7 reset days, one excluded name, no more.
config_answers() { printf 'C\n1\nhello1\n%s\n7\nsysop\nN\nQ\n' "$1"; }

fail() {
  failures=$((failures + 1))
  log "FAIL [$label] $*"
}

# The board in $1 differs from $2 only by files $2 does not have.
only_extra_files() {
  local differences
  differences=$(board_diff "$1" "$2") && return 0
  ! grep -v "^Only in $1" <<<"$differences" | grep -q .
}

# run_case DIR JOB [PREFIX...]: runs JOB (U, R, S or C) in DIR.
run_case() {
  local dir=$1 job=$2
  shift 2
  local rc=0
  if [ "$job" = C ]; then
    (cd "$dir" && config_answers "$dir/disp" | "$@" "$TOLVANE" /C >"${IO_PREFIX:-$dir}.out" \
      2>"${IO_PREFIX:-$dir}.err") || rc=$?
  else
    run_job "$dir" "/$job" "$@" || rc=$?
  fi
  return $rc
}

# The errors injected at a call, by its name.
errors_for() {
  case $1 in
    write | pwrite64 | writev | pwritev | pwritev2 | open | openat | creat) echo "EIO ENOSPC" ;;
    *) echo "EIO" ;;
  esac
}

# The exit code a failure of CALL must give, or "" when any report will do.
expected_code() {
  case $1 in
    write | pwrite64 | writev | pwritev | pwritev2 | fsync | fdatasync | ftruncate) echo 101 ;;
    *) echo "" ;;
  esac
}

# after_fault RC WHAT: the checks after a disturbed run, then the next run.
after_fault() {
  local rc=$1 what=$2 want=${3:-}
  faults=$((faults + 1))
  if [ "$rc" -ne 0 ]; then
    grep -q "Runtime error $rc at" "${IO_PREFIX:-$run}.err" ||
      fail "$what: exit code $rc without its report: $(head -c 200 "${IO_PREFIX:-$run}.err")"
    [ -z "$want" ] || [ "$rc" = "$want" ] || fail "$what: error $rc, expected $want"
  fi
  local problems
  if problems=$("$PROOF_BOARD" stopped "$run" "$orig" "$ref"); then
    if [ -n "$problems" ]; then
      notes=$((notes + 1))
      log "note [$label] $what: after the fault: ${problems//$'\n'/; }"
    fi
  else
    fail "$what: after the fault: $problems"
  fi
  rc=0
  run_case "$run" "$job" || rc=$?
  if [ $rc -ne 0 ]; then
    fail "$what: the next run ended with $rc: $(head -c 200 "${IO_PREFIX:-$run}.err")"
    return
  fi
  same_tree "$run" "$ref" ||
    fail "$what: the next run left another board than an undisturbed run: $(tree_differences "$run" "$ref")"
  problems=$("$PROOF_BOARD" clean "$run") || fail "$what: after the next run: $problems"
}

# prepare FIXTURE JOB BASE: the fixture in BASE as orig, the undisturbed
# run as ref; returns 1 when the job cannot run here.
prepare() {
  local fixture=$1 base=$3
  rm -rf "$orig" "$ref" "$run"
  "$PROOF_BOARD" fixture "$fixture" "$run" "$run/disp"
  cp -a "$run" "$orig"
  local rc=0
  run_case "$run" "$job" || rc=$?
  if [ $rc -ne 0 ]; then
    log "skipped [$label]: the undisturbed run ends with $rc: $(head -c 200 "${IO_PREFIX:-$run}.err")"
    return 1
  fi
  if [ "$job" = U ]; then
    local problems
    problems=$("$PROOF_BOARD" model "$orig" "$run") || fail "the undisturbed run: $problems"
  fi
  if [ "$job" = C ] && cmp -s "$orig/SYSOP.DAT" "$run/SYSOP.DAT"; then
    log "skipped [$label]: the configuration program stored nothing"
    return 1
  fi
  mv "$run" "$ref"
  : "$base"
}

injected() {
  cp -a "$orig" "$run"
  run_case "$run" "$job" strace -qq -y -e trace="$FILE_CALLS" -o "$WORK/trace" || true
  rm -rf "$run"
  # The configuration program's open of the SYSOP.DAT that is there.
  local settings_open=""
  if [ "$job" = C ]; then
    settings_open=$(file_calls "$WORK/trace" "$run" |
      awk 'tolower($0) ~ /^open[a-z]* [0-9]+ .*"sysop\.dat"/ && !/O_CREAT/ { print $1, $2; exit }')
    [ -n "$settings_open" ] || fail "the configuration program's open of SYSOP.DAT was not found"
  fi
  local name n text err
  while read -r name n text; do
    for err in $(errors_for "$name"); do
      rm -rf "$run"
      cp -a "$orig" "$run"
      local rc=0
      run_case "$run" "$job" strace -qq -y -e trace="$FILE_CALLS" \
        -e inject="$name:error=$err:when=$n" -o "$WORK/fault.trace" || rc=$?
      local what="$err at $name #$n ($text)"
      grep -q 'INJECTED' "$WORK/fault.trace" || fail "$what: the call was not reached"
      # A file whose flush failed is never renamed into place.
      awk '
        /^(fsync|fdatasync)\(.*INJECTED/ {
          failed = $0; sub(/^[^<]*</, "", failed); sub(/>.*/, "", failed); sub(/.*\//, "", failed)
          failed = toupper(failed)
        }
        failed != "" && /^rename/ {
          from = $0; sub(/^[^"]*"/, "", from); sub(/".*/, "", from); sub(/.*\//, "", from)
          if (toupper(from) == failed) bad = 1
        }
        END { exit bad }' "$WORK/fault.trace" ||
        fail "$what: the file whose flush failed was renamed into place"
      if [ "$name $n" = "$settings_open" ]; then
        [ $rc -ne 0 ] || fail "$what: the configuration program went on from a SYSOP.DAT it could not open"
        board_diff "$run" "$orig" >/dev/null 2>&1 ||
          fail "$what: the board changed after SYSOP.DAT could not be opened: $(board_diff "$run" "$orig" | head -c 300)"
        ! grep -q "Creating SYSOP.DAT" "${IO_PREFIX:-$run}.out" ||
          fail "$what: SYSOP.DAT, which is there, was taken for a missing one"
      fi
      if [ $rc -eq 0 ] && ! same_tree "$run" "$ref"; then
        # A fault the job passes over by design: a scratch file it could
        # not delete stays, and the next run must clear it. Anything else
        # is a failure reported as success.
        if only_extra_files "$run" "$ref"; then
          notes=$((notes + 1))
          log "note [$label] $what: exit code 0, left $(board_diff "$run" "$ref" | sed 's/^Only in //' | tr '\n' ' ')"
        else
          fail "$what: exit code 0 but the board is not the undisturbed one: $(tree_differences "$run" "$ref")"
        fi
      fi
      after_fault $rc "$what" "$(expected_code "$name")"
    done
  done < <(file_calls "$WORK/trace" "$run")
}

short() {
  # A program built with AddressSanitizer needs its runtime loaded first.
  local preload=$SHIM asan
  asan=$(ldd "$TOLVANE" | awk '/libasan/ { print $3 }')
  [ -z "$asan" ] || preload="$asan $SHIM"
  cp -a "$orig" "$run"
  run_case "$run" "$job" strace -qq -y -e trace="$FILE_CALLS" -o "$WORK/trace" || true
  rm -rf "$run"
  local name n text
  while read -r name n text; do
    case $name in
      pwrite64) ;;
      write | writev | pwritev | pwritev2) log "note [$label]: $name #$n to a board file is not covered by the short-write shim"; continue ;;
      *) continue ;;
    esac
    rm -rf "$run"
    cp -a "$orig" "$run"
    local rc=0
    TOLVANE_SHORT_WRITE="$name:$n" run_case "$run" "$job" env LD_PRELOAD="$preload" || rc=$?
    faults=$((faults + 1))
    if [ $rc -ne 0 ]; then
      fail "short $name #$n ($text): exit code $rc: $(head -c 200 "${IO_PREFIX:-$run}.err")"
    elif ! same_tree "$run" "$ref"; then
      fail "short $name #$n ($text): the board is not the undisturbed one"
    fi
  done < <(file_calls "$WORK/trace" "$run")
}

enospc() {
  local mount=$WORK/mnt
  mkdir -p "$mount"
  if ! mount -t tmpfs -o size=32m tmpfs "$mount" 2>/dev/null; then
    log "skipped [$label]: cannot mount a tmpfs here"
    return
  fi
  # The board must live on the tmpfs, at one path for every run.
  local saved_orig=$orig saved_ref=$ref saved_run=$run
  run=$mount/run
  IO_PREFIX=$WORK/enospc
  rm -rf "$run"
  "$PROOF_BOARD" fixture "$fixture" "$run" "$run/disp"
  rm -rf "$WORK/orig.tmpfs"
  cp -a "$run" "$WORK/orig.tmpfs"
  orig=$WORK/orig.tmpfs
  if ! run_case "$run" "$job"; then
    fail "the undisturbed run on the tmpfs failed"
    umount "$mount"
    unset IO_PREFIX
    orig=$saved_orig ref=$saved_ref run=$saved_run
    return
  fi
  rm -rf "$WORK/ref.tmpfs"
  cp -a "$run" "$WORK/ref.tmpfs"
  ref=$WORK/ref.tmpfs
  local free=0 step=4096 succeeded=0 rc
  while [ $succeeded -lt 2 ] && [ $free -le $((8 * 1024 * 1024)) ]; do
    rm -rf "$run" "$mount/filler"
    cp -a "$orig" "$run"
    local available
    available=$(($(stat -f -c '%a * %S' "$mount")))
    if [ $available -gt $free ]; then
      fallocate -l $((available - free)) "$mount/filler" 2>/dev/null ||
        dd if=/dev/zero of="$mount/filler" bs=4096 count=$(((available - free) / 4096)) status=none 2>/dev/null || true
    fi
    rc=0
    run_case "$run" "$job" || rc=$?
    rm -f "$mount/filler"
    if [ $rc -eq 0 ]; then
      succeeded=$((succeeded + 1))
      faults=$((faults + 1))
      same_tree "$run" "$ref" || fail "$free bytes free: exit code 0 but the board is not the undisturbed one"
    else
      # A run that fails for want of room deletes the scratch files it
      # made, unless its journal is left for the next run to finish.
      if ! has_journal "$run"; then
        local left
        left=$(find "$run" \( -iname 'MOTLEY.NEW' -o -name '*.$$$' \) -printf '%P ')
        [ -z "$left" ] || fail "$free bytes free: the failed run left $left"
      fi
      after_fault $rc "$free bytes free" 101
    fi
    free=$((free + step))
  done
  [ $succeeded -gt 0 ] || fail "no run succeeded with up to 8 MiB free"
  umount "$mount"
  unset IO_PREFIX
  orig=$saved_orig ref=$saved_ref run=$saved_run
}

parts=$part
[ "$part" = all ] && parts="injected short enospc"
for p in $parts; do
  if [ "$p" = enospc ] && [ $can_mount = 0 ]; then
    log "enospc: skipped (cannot mount a tmpfs: not root, or no permission)"
    continue
  fi
  before=$faults
  before_failures=$failures
  cases=()
  for fixture in $fixtures; do cases+=("U $fixture"); done
  cases+=("R newnames" "S newnames" "C newnames")
  for c in "${cases[@]}"; do
    read -r job fixture <<<"$c"
    label="$p /$job $fixture"
    prepare "$fixture" "$job" "$WORK" || continue
    case_faults=$faults
    case_failures=$failures
    "$p"
    log "  $label: $((faults - case_faults)) faults, $((failures - case_failures)) failures"
  done
  log "$p: $((faults - before)) faults, $((failures - before_failures)) failures"
done
log "disk-fault suite: $faults faults, $failures failures, $notes notes"
[ $failures -eq 0 ]
