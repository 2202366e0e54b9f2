#!/usr/bin/env bash
# Installs what building and testing Tolvane needs on a Debian machine,
# skipping packages that are already there. Run as root (or with sudo).
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev tmux strace util-linux time gawk mawk)
if [ "${TOLVANE_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi
if [ "${TOLVANE_BENCH:-0}" = 1 ]; then packages+=(hyperfine); fi

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
