#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with mingw-w64 into build-windows/
# (WINDOWS_BUILD_DIR overrides it; JOBS limits the parallel compiles): the
# platform layer and its test program, which scripts/test-windows.sh runs
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  -DLUMENFOLD_WINDOW=OFF >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
