#!/usr/bin/env bash
# End to end: lumenfold writing the page of a generated tree, against find
# listing the same tree with sizes and times and against the floor walker
# (listing and details on all cores, nothing kept), in the same run.
#   bench/page.sh [FILES [FOLDERS]]        (default 1000000 files, 100000 folders)
# BUILD_DIR picks the build (default build/), BENCH_TREE the tree's place
# (made once, then reused), RUNS the number of timed runs of each (best kept),
# SHAPE=skewed a tree with nine tenths of it below one subfolder, COLD=1 drops
# the page cache before every run (root only), CPUS=N runs on N cores only
# (bench/bench_common.sh). Prints the time ratios (goals: warm at most 2.5 x
# the floor, cold at most 1.5 x), lumenfold's peak memory per file beyond the
# names, and the page's size per file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
files=${1:-1000000}
folders=${2:-100000}
runs=${RUNS:-3}
shape=${SHAPE:-balanced}
suffix=
[ "$shape" = balanced ] || suffix="-$shape"
tree=${BENCH_TREE:-${TMPDIR:-/tmp}/lumenfold-bench-$files-$folders$suffix}
source "$here/bench/bench_common.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target lumenfold lumenfold_bench_tree lumenfold_bench_floor >/dev/null
[ -d "$tree" ] || "$build/bin/lumenfold_bench_tree" "$tree" "$files" "$folders" 1 "$shape"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time (seconds) and its peak memory (KiB) over the runs.
best() {
  local out=$1; shift
  local best_s="" best_kb=""
  for _ in $(seq "$runs"); do
    prepare_cache "$tree"
    on_cpus /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$out" 2>/dev/null
    read -r s kb <"$work/time"
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s best_kb=$kb
    fi
  done
  echo "$best_s $best_kb"
}

read -r find_s find_kb < <(best "$work/find.txt" find "$tree" -printf '%p %s %T@\n')
read -r floor_s floor_kb < <(best /dev/null "$build/bin/lumenfold_bench_floor" "$tree" "$(cpu_count)")
read -r lf_s lf_kb < <(best /dev/null "$build/bin/lumenfold" "-path:$tree" "-outfile:$work/page.html" -silent)
[ -s "$work/page.html" ] || { echo "lumenfold wrote no page" >&2; exit 1; }

items=$(wc -l <"$work/find.txt")
file_count=$(find "$tree" -not -type d | wc -l)
name_bytes=$(( $(find "$tree" -printf '%f\n' | wc -c) - items ))
page_bytes=$(stat -c %s "$work/page.html")

echo "machine: $(nproc) cores; run on $(cpu_count); $(cache_mode)"
awk -v fs="$find_s" -v fl="$floor_s" -v cold="$cold" -v ls="$lf_s" -v kb="$lf_kb" -v fkb="$find_kb" -v n="$file_count" \
    -v names="$name_bytes" -v page="$page_bytes" -v items="$items" 'BEGIN {
  printf "tree: %d files, %d items\n", n, items
  printf "find:      %6.2f s  peak %7.1f MiB\n", fs, fkb / 1024
  printf "lumenfold: %6.2f s  peak %7.1f MiB\n", ls, kb / 1024
  printf "floor:     %6.2f s\n", fl
  printf "time ratio lumenfold/find: %.2f\n", (fs > 0 ? ls / fs : 0)
  printf "time ratio lumenfold/floor: %.2f (goal <= %s)\n", (fl > 0 ? ls / fl : 0), cold ? "1.5" : "2.5"
  printf "peak memory beyond names: %.0f bytes per file (goal <= 150; names %.1f MiB)\n", \
    (kb * 1024 - names) / n, names / 1048576
  printf "page: %.1f MiB, %.1f bytes per file\n", page / 1048576, page / n
}'
