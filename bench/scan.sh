#!/usr/bin/env bash
# Times the scan (walk, sort and details of every file) against find on the
# same tree in the same run, warm cache, and reports the memory it holds.
#
#   bench/scan.sh [TREE_DIR]
#
# Environment: RUNS (default 3; the best run of each counts), BUILD_DIR,
# and FILES / FOLDERS / SEED for the generated tree (see bench/make_tree.sh).
# Goals: at most 1.5 times find's time, at most 150 bytes per file beyond
# the names' own bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$here/$build_dir"
runs=${RUNS:-3}

tree=${1:-$("$here/bench/make_tree.sh")}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target lumenfold_bench_scan -j"$(nproc)" >/dev/null
scan="$build_dir/bin/lumenfold_bench_scan"

now_ns() { date +%s%N; }
time_find() {
  local start end
  start=$(now_ns)
  find "$tree" -printf '%p %s %T@\n' > /dev/null
  end=$(now_ns)
  echo $(( (end - start) / 1000 ))
}

# Warm the cache with one pass of each.
find "$tree" -printf '%p %s %T@\n' > /dev/null
"$scan" "$tree" > /dev/null

best_find=
best_scan=
scan_line=
for _ in $(seq "$runs"); do
  t=$(time_find)
  if [ -z "$best_find" ] || [ "$t" -lt "$best_find" ]; then best_find=$t; fi
  line=$("$scan" "$tree")
  s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line" | awk '{ printf "%d", $1 * 1000000 }')
  if [ -z "$best_scan" ] || [ "$s" -lt "$best_scan" ]; then best_scan=$s; scan_line=$line; fi
done

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$scan_line"; }
files=$(field files)
folders=$(field folders)
name_bytes=$(field name_bytes)
baseline_kb=$(field baseline_kb)
peak_kb=$(field peak_kb)

awk -v f="$best_find" -v s="$best_scan" -v files="$files" -v folders="$folders" \
    -v names="$name_bytes" -v base="$baseline_kb" -v peak="$peak_kb" 'BEGIN {
  held = (peak - base) * 1024
  printf "tree:    %d folders, %d files in the snapshot\n", folders, files
  printf "find:    %.3f s\n", f / 1e6
  printf "scan:    %.3f s  (%.2f x find; goal <= 1.5)\n", s / 1e6, s / f
  printf "memory:  %.1f MB peak above start, %.1f MB of it names and paths\n", held / 1e6, names / 1e6
  printf "         %.1f bytes per file beyond the names (goal <= 150)\n", (held - names) / files
}'
