#!/usr/bin/env bash
# Builds the Debian package tolvane_VERSION_ARCH.deb in build-deb/ and
# prints its path. The tree is configured for /usr with Debian's build
# flags (dpkg-buildflags, all hardening on) and without the tests; cpack
# strips the program, computes Depends with dpkg-shlibdeps and adds the
# gzipped manual page, the docs, the copyright file and the changelog.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
log=build-deb/build-package.log
mkdir -p build-deb
if ! {
  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" &&
    cmake --build build-deb -j "$(nproc 2>/dev/null || echo 2)" &&
    (cd build-deb && cpack -G DEB)
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "build-package.sh: building the package failed (log: $log)" >&2
  exit 1
fi
sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log"
