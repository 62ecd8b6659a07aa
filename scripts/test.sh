#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the C++ suites
# under ctest, then the page tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${BUILD_DIR:-build}
(cd "$build_dir" && ctest --output-on-failure -j"$(nproc)")
LUMENFOLD_BUILD_DIR="$PWD/$build_dir" node --test --test-concurrency="$(nproc)" tests/browser/
