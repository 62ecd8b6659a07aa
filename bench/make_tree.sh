#!/usr/bin/env bash
# Makes (once) the deterministic benchmark tree and prints its path.
#
#   bench/make_tree.sh [DIR]
#
# Environment: FILES (default 1000000), FOLDERS (100000), SEED (1),
# SHAPE (balanced, or skewed: nine tenths of it below one subfolder),
# BUILD_DIR (build). Without DIR the tree goes to
# ${TMPDIR:-/tmp}/lumenfold-bench-FILES-FOLDERS-SEED[-skewed]. A tree already made with
# the same parameters is reused (a stamp file beside it records them), so
# later benchmarks can call this first and time against the same tree:
#
#   tree=$(bench/make_tree.sh)
#
# Files are sparse (their sizes cost no disk space); names mix spaces,
# hyphens, apostrophes, accents, Chinese, hidden items and a few names that
# are not valid UTF-8.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${FILES:-1000000}
folders=${FOLDERS:-100000}
seed=${SEED:-1}
shape=${SHAPE:-balanced}
suffix=
[ "$shape" = balanced ] || suffix="-$shape"
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$here/$build_dir"
dir=${1:-${TMPDIR:-/tmp}/lumenfold-bench-$files-$folders-$seed$suffix}
stamp="$dir.stamp"
params="files=$files folders=$folders seed=$seed generator=2"
[ "$shape" = balanced ] || params="$params shape=$shape"

if [ -d "$dir" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$params" ]; then
  echo "$dir"
  exit 0
fi
if [ ! -x "$build_dir/bin/lumenfold_bench_tree" ]; then
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target lumenfold_bench_tree -j"$(nproc)" >/dev/null
rm -rf "$dir" "$stamp"
"$build_dir/bin/lumenfold_bench_tree" "$dir" "$files" "$folders" "$seed" "$shape" >&2
echo "$params" > "$stamp"
echo "$dir"
