# Shared parts of the benchmark scripts (sourced, not run).
# shellcheck shell=bash

# median: of lines that each start with a number, the middle one by that
# number (of an even count, the lower of the two middle ones).
median() { sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'; }
