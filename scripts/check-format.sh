#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of
# it (.clang-format); `clang-format -i FILE` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check-format.sh: every C++ file is formatted"
