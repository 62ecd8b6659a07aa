#!/usr/bin/env bash
# The cost of exclude patterns on names: ten thousand distinct unanchored
# patterns (and ten thousand copies of one) against one pattern, over
# names of 245 characters; the goal is at most a few times one pattern.
#
#   bench/exclude.sh [NAMES [PATTERNS [NAME_LENGTH]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake --build "$build_dir" -j"${JOBS:-4}" --target lumenfold_bench_exclude >/dev/null
"$build_dir/bin/lumenfold_bench_exclude" "$@"
