# Shared by the bench scripts (sourced after setting `here`, the source
# folder): the build, the tree, the cold-cache mode, the restriction to a
# few cores, one timed run, and the memory figure.
#   BUILD_DIR  the build to use (default build/; relative to the source folder)
#   COLD=1     drop the page cache before every timed run (needs root)
#   CPUS=N     run the timed commands on the first N cores only

build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$here/$build_dir"

# Configures the build (Release) when it has not been, and builds the targets.
build_targets() {
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build_dir" --target "$@" -j"$(nproc)" >/dev/null
}

# The tree to measure: the given folder as it is, or else the deterministic
# benchmark tree of bench/make_tree.sh (FILES, FOLDERS, SEED, SHAPE), made at
# the given place or at its own, once: every benchmark then measures the
# same tree.
benchmark_tree() {
  if [ -n "${1:-}" ] && [ -d "$1" ]; then
    echo "$1"
  else
    BUILD_DIR="$build_dir" "$here/bench/make_tree.sh" ${1:+"$1"}
  fi
}

cold=0
if [ "${COLD:-0}" = 1 ]; then
  if [ "$(id -u)" = 0 ] && sync && echo 3 2>/dev/null > /proc/sys/vm/drop_caches; then
    cold=1
  else
    echo "cold mode needs root and a writable /proc/sys/vm/drop_caches: measuring with a warm cache" >&2
  fi
fi

cpus=${CPUS:-}
if [ -n "$cpus" ] && ! command -v taskset >/dev/null; then
  echo "CPUS needs taskset (util-linux): running on all cores" >&2
  cpus=
fi

cpu_count() { echo "${cpus:-$(nproc)}"; }

cache_mode() { if [ "$cold" = 1 ]; then echo "cold cache"; else echo "warm cache"; fi; }

# Runs the command on the first CPUS cores, or on all.
on_cpus() {
  if [ -n "$cpus" ]; then
    taskset -c "0-$((cpus - 1))" "$@"
  else
    "$@"
  fi
}

# Before a timed run: cold mode drops the page cache (and the folder and
# inode caches); warm mode reads the tree once so that every run finds it cached.
warmed=
prepare_cache() {
  if [ "$cold" = 1 ]; then
    sync
    echo 3 > /proc/sys/vm/drop_caches
  elif [ -z "$warmed" ]; then
    find "$1" -printf '%s %T@\n' > /dev/null
    warmed=1
  fi
}

bench_work=$(mktemp -d)
trap 'rm -rf "$bench_work"' EXIT
bench_out="$bench_work/out"  # what the last timed run printed

# One run of a command on the tree TREE, after preparing the cache; its
# output goes to $bench_out. Sets run_us, its wall time in microseconds, and
# run_kb, its peak resident memory in KiB.
run_us= run_kb=
timed_run() {
  local tree=$1
  shift
  prepare_cache "$tree"
  local start end
  start=$(date +%s%N)
  on_cpus /usr/bin/time -f '%M' -o "$bench_work/time" "$@" > "$bench_out"
  end=$(date +%s%N)
  run_us=$(( (end - start) / 1000 ))
  run_kb=$(tail -n 1 "$bench_work/time")
}

# The files and the bytes of all names (files and folders, the root's own
# name aside) of a tree, as "FILES NAME_BYTES". Both benchmarks scan hidden
# and system items too, so that the snapshot holds exactly these.
tree_counts() {
  find "$1" -mindepth 1 -printf '%y%f\0' |
    LC_ALL=C awk 'BEGIN { RS = "\0" } { bytes += length($0) - 1; if (substr($0, 1, 1) != "d") files++ }
                  END { printf "%d %d\n", files, bytes }'
}

# The memory figure of the goal (at most 100 bytes per file beyond the
# names): the process's peak resident memory minus the bytes of all names,
# divided by the number of files. Arguments: peak KiB, files, name bytes.
memory_line() {
  awk -v kb="$1" -v files="$2" -v names="$3" 'BEGIN {
    printf "memory:  peak %.1f MiB; %.1f bytes per file beyond the names (goal <= 100; names %.1f MiB)\n", \
      kb / 1024, (kb * 1024 - names) / files, names / 1048576
  }'
}
