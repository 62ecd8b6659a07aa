#!/usr/bin/env bash
# Times the scan (walk, sort and details of every file) against find and
# against the floor walker (listing and details on all cores, nothing kept)
# on the same tree in the same run, and reports the memory it holds.
#
#   bench/scan.sh [TREE_DIR]
#
# Environment:
#   RUNS     timed runs of each (default 3; the best counts)
#   COLD=1   drop the page cache before every run (root only; says so and
#            measures warm when it cannot)
#   CPUS=N   run everything on the first N cores only (taskset), to know
#            the figures of a small machine; THREADS=N sets the scan's threads
#   SHAPE    balanced (default) or skewed: nine tenths of the tree below one
#            subfolder, which must scale with the cores as well
#   BUILD_DIR, FILES / FOLDERS / SEED for the generated tree (bench/make_tree.sh)
# Goals: warm at most 2.5 times the floor, cold at most 1.5 times the floor's
# cold time; at most 150 bytes per file beyond the names' own bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$here/$build_dir"
runs=${RUNS:-3}
source "$here/bench/bench_common.sh"

tree=${1:-$(SHAPE=${SHAPE:-balanced} "$here/bench/make_tree.sh")}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target lumenfold_bench_scan lumenfold_bench_floor -j"$(nproc)" >/dev/null
scan="$build_dir/bin/lumenfold_bench_scan"
floor="$build_dir/bin/lumenfold_bench_floor"
scan_args=()
[ -n "${THREADS:-}" ] && scan_args+=(--threads "$THREADS")

# Microseconds of one run of the command, after dropping the cache in cold mode.
time_us() {
  prepare_cache "$tree"
  local start end
  start=$(date +%s%N)
  "$@" > "$bench_out"
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

bench_out=$(mktemp)
trap 'rm -f "$bench_out"' EXIT

best_find= best_floor= best_scan= scan_line=
for _ in $(seq "$runs"); do
  t=$(time_us on_cpus find "$tree" -printf '%p %s %T@\n')
  if [ -z "$best_find" ] || [ "$t" -lt "$best_find" ]; then best_find=$t; fi
  t=$(time_us on_cpus "$floor" "$tree" "$(cpu_count)")
  if [ -z "$best_floor" ] || [ "$t" -lt "$best_floor" ]; then best_floor=$t; fi
  t=$(time_us on_cpus "$scan" "$tree" "${scan_args[@]}")
  if [ -z "$best_scan" ] || [ "$t" -lt "$best_scan" ]; then best_scan=$t; scan_line=$(cat "$bench_out"); fi
done

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$scan_line"; }
files=$(field files)
folders=$(field folders)
name_bytes=$(field name_bytes)
baseline_kb=$(field baseline_kb)
peak_kb=$(field peak_kb)
threads=$(field threads)

# Twenty exclude patterns that match nothing in the tree, names and paths,
# cost what matching costs (goal: at most 5 % slower).
patterns="node_modules;.git;*.tmp;*.o;__pycache__;.cache;*.swp;build-*;target;dist"
patterns+=";photos/cache;a/b/c;src/*/gen;tmp/*;x?y?z;*.pyc;.DS_Store;Thumbs.db;*~;vendor/*/test"
best_excl=
for _ in $(seq "$runs"); do
  t=$(time_us on_cpus "$scan" "$tree" "${scan_args[@]}" --exclude "$patterns")
  if [ -z "$best_excl" ] || [ "$t" -lt "$best_excl" ]; then best_excl=$t; excl_line=$(cat "$bench_out"); fi
done
excl_files=$(sed -n 's/.*files=\([0-9]*\).*/\1/p' <<<"$excl_line")

# Cancel at ten moments spread over the scan: the time until the scan has
# returned with every thread stopped (goal: within 100 ms).
cancel_worst=0
scan_ms=$(( best_scan / 1000 ))
for tenth in 0 1 2 3 4 5 6 7 8 9; do
  prepare_cache "$tree"
  line=$(on_cpus "$scan" "$tree" "${scan_args[@]}" --cancel-at $(( scan_ms * tenth / 10 + 1 )))
  ms=$(sed -n 's/.*cancel_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  cancel_worst=$(awk -v a="$cancel_worst" -v b="$ms" 'BEGIN { print (b > a ? b : a) }')
done

echo "machine: $(nproc) cores; run on $(cpu_count); $(cache_mode); scan threads ${threads:-?}"
awk -v f="$best_find" -v fl="$best_floor" -v s="$best_scan" -v files="$files" -v folders="$folders" \
    -v names="$name_bytes" -v base="$baseline_kb" -v peak="$peak_kb" -v cold="$cold" -v worst="$cancel_worst" -v ex="$best_excl" -v exfiles="$excl_files" 'BEGIN {
  held = (peak - base) * 1024
  printf "tree:    %d folders, %d files in the snapshot\n", folders, files
  printf "find:    %.3f s\n", f / 1e6
  printf "floor:   %.3f s\n", fl / 1e6
  printf "scan:    %.3f s  (%.2f x find, %.2f x floor; goal <= %s x floor)\n", s / 1e6, s / f, s / fl, cold ? "1.5" : "2.5"
  printf "exclude: %.3f s with 20 patterns (%.1f %% slower; goal <= 5), %d files kept\n", ex / 1e6, (ex / s - 1) * 100, exfiles
  printf "cancel:  at most %.0f ms from the cancel to the scan'"'"'s end, every thread stopped (goal <= 100)\n", worst
  printf "memory:  %.1f MB peak above start, %.1f MB of it names and paths\n", held / 1e6, names / 1e6
  printf "         %.1f bytes per file beyond the names (goal <= 150)\n", (held - names) / files
}'
