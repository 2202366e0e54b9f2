#!/usr/bin/env bash
# Crash suite: stops "tolvane /U" with SIGKILL at every file-changing
# system call of its run (strace's inject=CALL:signal=KILL:when=N, which
# leaves the program as it is) on every board fixture, checks the state
# right after the stop, then runs /U again and checks that the board is
# exactly what one uninterrupted run leaves, with no scratch file; and
# once more with a caller's visit appended to the log before the next
# run, which must then be counted once and kept once. Where a
# stop leaves the update journal behind, the recovering run is stopped at
# each of its own calls as well. For /U every fixture has a second day
# too: the board as the uninterrupted run left it, with its marker's note,
# and a caller's visit appended, so that the stopped runs are ones that
# find the marker from the note (a copied board's note is made to name
# the copy's log: proof_board renote).
#
#   tests/proof/crash_suite.sh [--build DIR] [--quick] [--fixtures "a b"]
#                              [--every K] [--nested-every K] [--no-nested]
#                              [--job U|R|S]
#
# --every K takes every K-th stop point only, --nested-every K every K-th
# point of the recovering runs; --quick is the reduced form CTest runs.
# --job stops another job than /U the same way.
# Exit code 0 when every stop passed, 1 otherwise, 77 when strace or the
# program is missing.
here=$(cd "$(dirname "$0")" && pwd)
BUILD="$here/../../build"
fixtures=""
every=1
nested_every=1
nested=1
job=U
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --fixtures) fixtures=$2; shift ;;
    --every) every=$2; shift ;;
    --nested-every) nested_every=$2; shift ;;
    --no-nested) nested=0 ;;
    --job) job=$2; shift ;;
    --quick) every=4; nested_every=16 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# shellcheck source=tests/proof/proof_lib.sh
source "$here/proof_lib.sh"
need_tools strace "$TOLVANE" "$PROOF_BOARD"
make_work
[ -z "$fixtures" ] || check_fixtures "$fixtures"
[ -n "$fixtures" ] || fixtures=$("$PROOF_BOARD" fixtures)

orig=$WORK/orig
ref=$WORK/ref
run=$WORK/run
stops=0
nested_stops=0
failures=0
notes=0
fixture=""

fail() {
  failures=$((failures + 1))
  log "FAIL [$fixture] $*"
  problems=""
}

# note WHERE PROBLEMS: reports the remarks of a check that passed.
note() {
  [ -n "$2" ] || return 0
  notes=$((notes + 1))
  log "note [$fixture] $1: ${2//$'\n'/; }"
}

# job_succeeds WHAT: runs the job on the board in $run; a run that fails
# is reported as WHAT.
job_succeeds() {
  local rc=0
  run_job "$run" "/$job" || rc=$?
  [ $rc -eq 0 ] && return 0
  fail "$1 ended with exit code $rc: $(head -c 300 "$run.err")"
  return 1
}

# The killed run's last call is the one the stop point names.
stopped_at_expected_call() {
  local expected=$1 trace=$2
  local got
  got=$(grep -v '^+++' "$trace" | tail -n 1)
  got=${got% = *}
  expected=${expected% = *}
  [ "${got:0:60}" = "${expected:0:60}" ]
}

# stop_at START NAME N TEXT DEPTH: copies START to the run directory, runs
# /U killed at the N-th NAME call, checks the state, optionally stops the
# recovering run at its own points, then runs /U to the end and compares.
stop_at() {
  local start=$1 name=$2 n=$3 text=$4 depth=$5
  local where="stop at $name #$n ($text)"
  [ "$depth" = 0 ] || where="recovery stop at $name #$n ($text) after $6"
  rm -rf "$run"
  cp -a "$start" "$run"
  "$PROOF_BOARD" renote "$run"
  local rc=0
  run_job "$run" "/$job" strace -qq -y -e trace="$name" -e inject="$name:signal=KILL:when=$n" \
    -o "$WORK/kill.trace" || rc=$?
  if [ $rc -ne 137 ]; then
    fail "$where: the run was not stopped (exit $rc)"
    return
  fi
  stopped_at_expected_call "$text" "$WORK/kill.trace" ||
    fail "$where: stopped at another call: $(grep -v '^+++' "$WORK/kill.trace" | tail -n 1 | cut -c1-100)"
  local problems
  problems=$("$PROOF_BOARD" stopped "$run" "$orig" "$ref") || fail "$where: right after the stop: $problems"
  note "$where: right after the stop" "$problems"

  local stopped="$WORK/stopped.$depth"
  rm -rf "$stopped"
  cp -a "$run" "$stopped"
  if [ "$depth" = 0 ] && [ "$nested" = 1 ] && has_journal "$run"; then
    run_job "$run" "/$job" strace -qq -y -e trace="$FILE_CALLS" -o "$WORK/recovery.trace" || true
    local index=0 rname rn rtext
    while read -r rname rn rtext; do
      index=$((index + 1))
      [ $((index % nested_every)) -eq 0 ] || continue
      nested_stops=$((nested_stops + 1))
      stop_at "$stopped" "$rname" "$rn" "$rtext" 1 "$name #$n" </dev/null
    done < <(file_calls "$WORK/recovery.trace" "$run")
    rm -rf "$run"
    cp -a "$stopped" "$run"
    "$PROOF_BOARD" renote "$run"
  fi

  job_succeeds "$where: the next run" || return
  same_tree "$run" "$ref" ||
    fail "$where: the board after the next run differs from an uninterrupted run: $(tree_differences "$run" "$ref")"
  problems=$("$PROOF_BOARD" clean "$run") || fail "$where: $problems"

  # The title door may append before the next run: its lines must be
  # neither lost nor doubled, and counted once.
  if [ "$job" = U ]; then
    rm -rf "$run"
    cp -a "$stopped" "$run"
    "$PROOF_BOARD" renote "$run"
    printf 'LATE CALLER 1/9/1997 11:00pm\r\nposting a message 1/9/1997\r\nreply 1/9/1997\r\n' >"$WORK/late"
    cat "$WORK/late" >>"$run/MOTLEY.LOG"
    job_succeeds "$where, lines appended: the next run" || return
    problems=$("$PROOF_BOARD" appended "$orig" "$WORK/late" "$run") ||
      fail "$where, lines appended before the next run: $problems"
    problems=$("$PROOF_BOARD" clean "$run") || fail "$where, lines appended: $problems"
  fi
}

# stop_every_call: the uninterrupted run on $orig into $ref, then a stop
# at each of its file-changing calls.
stop_every_call() {
  rm -rf "$ref" "$run"
  cp -a "$orig" "$run"
  "$PROOF_BOARD" renote "$run"
  job_succeeds "the uninterrupted run" || return 0
  if [ "$job" = U ]; then
    problems=$("$PROOF_BOARD" model "$orig" "$run") || fail "the uninterrupted run: $problems"
  fi
  problems=$("$PROOF_BOARD" clean "$run") || fail "the uninterrupted run: $problems"
  mv "$run" "$ref"

  cp -a "$orig" "$run"
  "$PROOF_BOARD" renote "$run"
  run_job "$run" "/$job" strace -qq -y -e trace="$FILE_CALLS" -o "$WORK/trace" || true
  file_calls "$WORK/trace" "$run" >"$WORK/points"
  points=$(wc -l <"$WORK/points")
  before_failures=$failures
  before_nested=$nested_stops
  index=0
  while read -r name n text; do
    index=$((index + 1))
    [ $((index % every)) -eq 0 ] || [ "$index" -eq "$points" ] || continue
    stops=$((stops + 1))
    stop_at "$orig" "$name" "$n" "$text" 0 </dev/null
  done <"$WORK/points"
  log "$fixture: $points file-changing calls, $((nested_stops - before_nested)) recovery stops, $((failures - before_failures)) failures"
}

for fixture in $fixtures; do
  rm -rf "$orig" "$ref" "$run"
  "$PROOF_BOARD" fixture "$fixture" "$run" "$run/disp"
  mv "$run" "$orig"
  stop_every_call
  [ "$job" = U ] && [ -d "$ref" ] || continue
  # The second day: what the first left, its note and a visit behind it
  # (the first day's history copies aside: they are checked against the
  # first day's board).
  rm -rf "$orig"
  cp -a "$ref" "$orig"
  rm -rf "$orig/history"
  "$PROOF_BOARD" renote "$orig"
  printf 'NEXT DAY 1/10/1997 9:00pm\r\nposting a message 1/10/1997\r\n' >>"$orig/MOTLEY.LOG"
  fixture="$fixture, second day"
  stop_every_call
done

log "crash suite: $stops stops and $nested_stops recovery stops on $(echo "$fixtures" | wc -w) fixtures, $failures failures, $notes notes"
[ $failures -eq 0 ]
