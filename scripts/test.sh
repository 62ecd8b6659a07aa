#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the C++ suites
# under ctest, the Debian package's checks, the page tests in headless
# Chromium, then the Windows build's tests under Wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$PWD/$build_dir"
(cd "$build_dir" && ctest --output-on-failure -j"${JOBS:-$(nproc)}")
package=$(BUILD_DIR="$build_dir" scripts/package.sh)
packaging/test-package.sh "$package"
concurrency=()
scripts/node.sh --test-concurrency=1 -e 0 >/dev/null 2>&1 && concurrency=(--test-concurrency="${JOBS:-$(nproc)}")
LUMENFOLD_BUILD_DIR="$build_dir" scripts/node.sh --test "${concurrency[@]}" tests/browser/
scripts/test-windows.sh
