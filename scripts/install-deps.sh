#!/usr/bin/env bash
# Installs what Tolvane needs on a Debian machine, skipping packages that
# are already there. Run as root or with sudo.
#
#   scripts/install-deps.sh             building the program (cmake, g++, make,
#                                       libpng, zlib)
#   scripts/install-deps.sh --tests     also the tests and benchmarks (with the
#                                       console font of console-data for --png)
#                                       and the checks (clang-format, clang-tidy)
#   scripts/install-deps.sh --fuzz      also the fuzz targets (clang, libFuzzer)
#   scripts/install-deps.sh --package   also building the Debian package
#   scripts/install-deps.sh --package-check
#                                       also checking it (lintian, man, mandoc,
#                                       systemd, strace, sudo,
#                                       the console font)
#
# Also read from the environment: TOLVANE_FUZZ=1 (the same as --fuzz)
# and TOLVANE_BENCH=1 (adds hyperfine). apt's output goes to a log, which
# is shown only when the installation fails.
set -euo pipefail

build=(cmake g++ make libpng-dev zlib1g-dev)
tests=(libgtest-dev libgmock-dev tmux strace util-linux bc gawk mawk chromium fonts-dejavu-core
       fonts-liberation console-data clang-format clang-tidy)
fuzz=(clang libclang-rt-14-dev)
package=(dpkg-dev file)
package_check=(lintian man-db groff-base mandoc systemd console-data strace sudo)

packages=("${build[@]}")
for option in "$@"; do
  case "$option" in
    --tests) packages+=("${tests[@]}") ;;
    --fuzz) packages+=("${fuzz[@]}") ;;
    --package) packages+=("${package[@]}") ;;
    --package-check) packages+=("${package[@]}" "${package_check[@]}") ;;
    # The help is the comment block at the top, up to the first other line.
    -h | --help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "install-deps.sh: unknown option $option (try --help)" >&2; exit 64 ;;
  esac
done
if [ "${TOLVANE_FUZZ:-0}" = 1 ]; then packages+=("${fuzz[@]}"); fi
if [ "${TOLVANE_BENCH:-0}" = 1 ]; then packages+=(hyperfine); fi

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=()
if [ "$(id -u)" != 0 ]; then sudo=(sudo); fi
log=$(mktemp "${TMPDIR:-/tmp}/tolvane-install-deps-XXXXXX.log")
echo "Installing ${missing[*]} (apt's output: $log)"
if ! { "${sudo[@]}" apt-get update -q &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
         apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: installing ${missing[*]} failed; apt's output is above and in $log" >&2
  exit 1
fi
rm -f "$log"
