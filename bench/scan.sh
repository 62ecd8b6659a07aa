#!/usr/bin/env bash
# Times the scan (walk, sort and details of every file, hidden and system
# items included) against find and against the floor walker (listing and
# details on all cores, nothing kept) on the same tree in the same run, and
# reports its peak memory, the cost of exclude patterns and how soon a
# cancel is seen.
#
#   bench/scan.sh [TREE_DIR]     (default: the tree of bench/make_tree.sh)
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
# Goals: warm at most 1.5 times the floor, cold at most 1.1 times the floor's
# cold time; at most 100 bytes per file beyond the names' own bytes (the
# same figure as bench/page.sh's, see bench/bench_common.sh); twenty exclude
# patterns at most 5 % slower; a cancel seen within 100 ms.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
source "$here/bench/bench_common.sh"

tree=$(benchmark_tree "${1:-}")
build_targets lumenfold_bench_scan lumenfold_bench_floor
scan="$build_dir/bin/lumenfold_bench_scan"
floor="$build_dir/bin/lumenfold_bench_floor"
scan_args=(--hidden --system)
[ -n "${THREADS:-}" ] && scan_args+=(--threads "$THREADS")

# Twenty exclude patterns, names and paths, of which none matches an item of
# the benchmark tree (the scan says how many items they left out): what
# they cost is the matching alone.
patterns="node_modules;.git;*.tmp;*.o;__pycache__;.cache;*.swp;CMakeFiles;target;dist"
patterns+=";photos/cache;a/b/c;src/*/gen;tmp/*;x?y?z;*.pyc;.DS_Store;Thumbs.db;*~;vendor/*/test"

field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p" "$bench_out"; }

# Keeps the lower of a best time and a new one (microseconds).
lower() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# The runs of the scan with and without the patterns alternate, one after
# the other in either order, so that a change of the machine's load falls on
# both alike.
best_find= best_floor= best_scan= best_excl= scan_kb= scan_line= excluded=
for run in $(seq "$runs"); do
  timed_run "$tree" find "$tree" -printf '%p %s %T@\n'
  best_find=$(lower "$best_find" "$run_us")
  timed_run "$tree" "$floor" "$tree" "$(cpu_count)"
  best_floor=$(lower "$best_floor" "$run_us")
  for kind in $( ((run % 2)) && echo "plain excluding" || echo "excluding plain"); do
    if [ "$kind" = plain ]; then
      timed_run "$tree" "$scan" "$tree" "${scan_args[@]}"
      if [ -z "$best_scan" ] || [ "$run_us" -lt "$best_scan" ]; then
        best_scan=$run_us scan_kb=$run_kb scan_line=$(cat "$bench_out")
      fi
    else
      timed_run "$tree" "$scan" "$tree" "${scan_args[@]}" --exclude "$patterns"
      best_excl=$(lower "$best_excl" "$run_us")
      excluded=$(field excluded)
    fi
  done
done
echo "$scan_line" > "$bench_out"
files=$(field files)
folders=$(field folders)
threads=$(field threads)
read -r tree_files name_bytes < <(tree_counts "$tree")
if [ "$files" != "$tree_files" ]; then
  echo "the snapshot holds $files files, the tree $tree_files: the memory figure counts the tree's" >&2
fi

# Cancel at ten moments spread over the scan: the time until the scan has
# returned with every thread stopped (goal: within 100 ms).
cancel_worst=0
scan_ms=$(( best_scan / 1000 ))
for tenth in 0 1 2 3 4 5 6 7 8 9; do
  timed_run "$tree" "$scan" "$tree" "${scan_args[@]}" --cancel-at $(( scan_ms * tenth / 10 + 1 ))
  cancel_worst=$(awk -v a="$cancel_worst" -v b="$(field cancel_ms)" 'BEGIN { print (b > a ? b : a) }')
done

echo "machine: $(nproc) cores; run on $(cpu_count); $(cache_mode); scan threads ${threads:-?}"
awk -v f="$best_find" -v fl="$best_floor" -v s="$best_scan" -v files="$files" -v folders="$folders" \
    -v cold="$cold" -v worst="$cancel_worst" -v ex="$best_excl" -v excluded="$excluded" 'BEGIN {
  printf "tree:    %d folders, %d files in the snapshot\n", folders, files
  printf "find:    %.3f s\n", f / 1e6
  printf "floor:   %.3f s\n", fl / 1e6
  printf "scan:    %.3f s  (%.2f x find, %.2f x floor; goal <= %s x floor)\n", s / 1e6, s / f, s / fl, cold ? "1.1" : "1.5"
  printf "exclude: %.3f s with 20 patterns (%+.1f %%; goal <= 5), %d items left out\n", ex / 1e6, (ex / s - 1) * 100, excluded
  printf "cancel:  at most %.0f ms from the cancel to the scan'"'"'s end, every thread stopped (goal <= 100)\n", worst
}'
memory_line "$scan_kb" "$tree_files" "$name_bytes"
