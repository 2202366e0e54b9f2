# Shared parts of the benchmark scripts (sourced, not run). A script that
# times commands sets TIMER to bench/fork_exec_timer first.
# shellcheck shell=bash

# median: of lines that each start with a number, the middle one by that
# number (of an even count, the lower of the two middle ones).
median() { sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }

ratio() { echo "$1 / $2" | bc -l; }
fmt() { printf "%.${2:-3}f" "$1"; }
mib() { fmt "$(echo "$1 / $2" | bc -l)" 1; }  # N UNIT: N in MiB, UNIT 1024 (KiB) or 1048576
cores_label() { if [ "$1" = 0 ]; then echo all; else echo "$1"; fi; }

# timed OUT CORES DIR STDOUT CMD...: one run of CMD through $TIMER, fork
# and exec with no shell, in DIR, on CORES cores (0: all), its output into
# the file STDOUT or, with STDOUT "-", into a pipe the timer drains as a
# reader would. Appends "wall cpu peak_kib out_bytes" to OUT; a CMD that
# fails stops the bench.
timed() {
  local out=$1 cores=$2 dir=$3 stdout=$4
  shift 4
  local where=(--cores "$cores" --chdir "$dir")
  [ "$stdout" = - ] || where+=(--stdout "$stdout")
  local wall cpu kib bytes status
  read -r wall cpu kib bytes status < <("$TIMER" "${where[@]}" -- "$@") || true
  if [ "$status" != 0 ]; then
    echo "failed with exit code ${status:-(none)}: $*" >&2
    exit 1
  fi
  echo "$wall $cpu $kib $bytes" >>"$out"
}
median_of() { cut -d' ' -f"$2" "$1" | median; }
highest_of() { cut -d' ' -f"$2" "$1" | sort -n | tail -n 1; }

# figures OUT: of the runs timed into OUT, "wall cpu peak_kib out_bytes":
# the medians of the times, the highest peak and output.
figures() {
  echo "$(median_of "$1" 1) $(median_of "$1" 2) $(highest_of "$1" 3) $(highest_of "$1" 4)"
}

# machine DIR: the machine the figures come from, with the file system
# and disk DIR is on.
machine() {
  local disk model
  disk=$(df --output=source "$1" | tail -n 1)
  model=$(lsblk -dno MODEL "$disk" 2>/dev/null | xargs || true)
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores for the bench, $(free -g | awk '/Mem:/ { print $2 }') GB memory, $(df -T "$1" | awk 'NR == 2 { print $2 }') on ${model:-$disk}, $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg)"
}
