#!/usr/bin/env bash
# End to end: lumenfold writing the page of a generated tree (hidden and
# system items included), against find listing the same tree with sizes and
# times and against the floor walker (listing and details on all cores,
# nothing kept), in the same run.
#   bench/page.sh [FILES [FOLDERS]]        (default 1000000 files, 100000 folders)
# The tree is bench/make_tree.sh's (SEED, SHAPE=skewed: nine tenths of it
# below one subfolder), the same one bench/scan.sh measures; BENCH_TREE
# names another place for it, or an existing folder to measure as it is.
# BUILD_DIR picks the build (default build/), RUNS the number of timed runs
# of each (best kept), COLD=1 drops the page cache before every run (root
# only), CPUS=N runs on N cores only (bench/bench_common.sh). Prints the time
# ratios (goals: warm at most 1.5 x the floor, cold at most 1.1 x),
# lumenfold's peak memory per file beyond the names (goal at most 100 bytes,
# the same figure as bench/scan.sh's), and the page's size per file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export FILES=${1:-${FILES:-1000000}}
export FOLDERS=${2:-${FOLDERS:-100000}}
runs=${RUNS:-3}
source "$here/bench/bench_common.sh"

tree=$(benchmark_tree "${BENCH_TREE:-}")
build_targets lumenfold lumenfold_bench_floor
page="$bench_work/page.html"

# Best wall time (microseconds) and its peak memory (KiB) over the runs.
best() {
  best_us= best_kb=
  for _ in $(seq "$runs"); do
    timed_run "$tree" "$@"
    if [ -z "$best_us" ] || [ "$run_us" -lt "$best_us" ]; then best_us=$run_us best_kb=$run_kb; fi
  done
}

best find "$tree" -printf '%p %s %T@\n'
find_us=$best_us find_kb=$best_kb
best "$build_dir/bin/lumenfold_bench_floor" "$tree" "$(cpu_count)"
floor_us=$best_us
best "$build_dir/bin/lumenfold" "-path:$tree" "-outfile:$page" -hidden -system -silent
lf_us=$best_us lf_kb=$best_kb
[ -s "$page" ] || { echo "lumenfold wrote no page" >&2; exit 1; }

read -r file_count name_bytes < <(tree_counts "$tree")
page_bytes=$(stat -c %s "$page")

echo "machine: $(nproc) cores; run on $(cpu_count); $(cache_mode)"
awk -v fs="$find_us" -v fl="$floor_us" -v cold="$cold" -v ls="$lf_us" -v kb="$lf_kb" -v fkb="$find_kb" \
    -v n="$file_count" -v page="$page_bytes" 'BEGIN {
  printf "tree:      %d files\n", n
  printf "find:      %6.2f s  peak %7.1f MiB\n", fs / 1e6, fkb / 1024
  printf "lumenfold: %6.2f s  peak %7.1f MiB\n", ls / 1e6, kb / 1024
  printf "floor:     %6.2f s\n", fl / 1e6
  printf "time ratio lumenfold/find: %.2f\n", (fs > 0 ? ls / fs : 0)
  printf "time ratio lumenfold/floor: %.2f (goal <= %s)\n", (fl > 0 ? ls / fl : 0), cold ? "1.1" : "1.5"
  printf "page: %.1f MiB, %.1f bytes per file\n", page / 1048576, page / n
}'
memory_line "$lf_kb" "$file_count" "$name_bytes"
