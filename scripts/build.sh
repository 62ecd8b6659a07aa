#!/usr/bin/env bash
# Configures and builds the Release tree in build/ (BUILD_DIR overrides it;
# JOBS limits the parallel compiles, all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
