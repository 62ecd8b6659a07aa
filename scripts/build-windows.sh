#!/usr/bin/env bash
# Cross-builds the Windows program (its Win32 window and its command line)
# with mingw-w64 into build-windows/ (WINDOWS_BUILD_DIR overrides it; JOBS
# limits the parallel compiles). Gives bin/lumenfold.exe with template.html,
# ReadMe.txt and ReadMe.zh_CN.txt beside it, and lumenfold-windows.zip of the
# program and the two read-mes: the program carries the template inside. The test programs are
# built as well (scripts/test-windows.sh runs them under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  -DLUMENFOLD_WINDOW=OFF >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
(cd "$build_dir/bin" && cmake -E tar cf ../lumenfold-windows.zip --format=zip \
  lumenfold.exe ReadMe.txt ReadMe.zh_CN.txt)
echo "build-windows: $build_dir/bin/lumenfold.exe, $build_dir/lumenfold-windows.zip"
