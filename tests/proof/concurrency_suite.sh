#!/usr/bin/env bash
# Concurrency suite: the title door (log_appender) appends tagged caller
# visits to MOTLEY.LOG while "tolvane /U" runs again and again; after the
# last run every line the door wrote must be in the log once, in order,
# and every posting action counted exactly once: the board must equal
# one run over everything that was appended. Each write mode of the door
# runs once as it is and once with the race windows widened (strace
# delays every rename and write of the update job). Every mode runs with
# both line ends a door may write: CR LF (a DOS door) and LF alone (a
# door on Linux), whose lines the marker moves over in place as well.
#
#   tests/proof/concurrency_suite.sh [--build DIR] [--runs N] [--fixture NAME]
#                                    [--modes "visit line held seek"]
#                                    [--line-ends "crlf lf"] [--quick]
#
# --fixture starts from another board fixture than "fresh" (for example
# "markers", whose log the first run must write anew).
#
# Exit code 0 when every mode passed, 1 otherwise, 77 when a tool is missing.
here=$(cd "$(dirname "$0")" && pwd)
BUILD="$here/../../build"
runs=100
modes="visit line held seek"
delays="none widened"
line_ends="crlf lf"
fixture=fresh
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$2; shift ;;
    --runs) runs=$2; shift ;;
    --modes) modes=$2; shift ;;
    --line-ends) line_ends=$2; shift ;;
    --quick) runs=15 ;;
    --no-widening) delays="none" ;;
    --fixture) fixture=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# shellcheck source=tests/proof/proof_lib.sh
source "$here/proof_lib.sh"
need_tools strace "$TOLVANE" "$PROOF_BOARD" "$LOG_APPENDER"
make_work

RACE_CALLS="rename,renameat,renameat2,write,pwrite64,writev"
failures=0
board=$WORK/board
initial=$WORK/initial
start=0

for line_end in $line_ends; do
  for mode in $modes; do
    for delay in $delays; do
      start=$((start + 1))
      rm -rf "$board" "$initial" "$WORK/stop"
      "$PROOF_BOARD" fixture "$fixture" "$board" "$board/disp"
      cp -a "$board" "$initial"
      wrapper=()
      if [ "$delay" = widened ]; then
        wrapper=(strace -qq -o /dev/null -e trace="$RACE_CALLS" -e inject="$RACE_CALLS:delay_enter=2ms")
      fi
      appender_options=(--random-start $start)
      [ "$line_end" = lf ] && appender_options+=(--lf)
      "$LOG_APPENDER" "$board/MOTLEY.LOG" "$WORK/record" "$mode" "$WORK/stop" "${appender_options[@]}" \
        2>"$WORK/appender.err" &
      appender=$!
      bad_runs=0
      for ((i = 1; i <= runs; i++)); do
        rc=0
        run_update "$board" "${wrapper[@]}" || rc=$?
        if [ $rc -ne 0 ]; then
          bad_runs=$((bad_runs + 1))
          [ $bad_runs -gt 3 ] || log "  run $i ended with exit code $rc: $(head -c 200 "$board.err")"
        fi
      done
      touch "$WORK/stop"
      appender_rc=0
      wait $appender || appender_rc=$?
      rc=0
      run_update "$board" || rc=$?
      [ $rc -eq 0 ] || bad_runs=$((bad_runs + 1))
      # The checks' exit codes decide: lines that begin with "note: " are
      # remarks, not failures.
      checks_failed=0
      problems=$("$PROOF_BOARD" appended "$initial" "$WORK/record" "$board") || checks_failed=1
      problems+=$("$PROOF_BOARD" clean "$board") || checks_failed=1
      written=$(grep -c '' "$WORK/record" || true)
      status=passed
      if [ $checks_failed -ne 0 ] || [ $bad_runs -ne 0 ] || [ $appender_rc -ne 0 ]; then
        status=FAILED
        failures=$((failures + 1))
      fi
      log "$mode ($line_end), $delay windows: $runs runs, $written lines appended, $bad_runs failed runs: $status"
      [ $appender_rc -eq 0 ] || log "  $(tail -n 1 "$WORK/appender.err")"
      [ -z "$problems" ] || printf '  %s\n' "$problems"
    done
  done
done
log "concurrency suite: $failures failing modes"
[ $failures -eq 0 ]
