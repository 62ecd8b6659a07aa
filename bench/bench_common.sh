# Shared by the bench scripts (sourced): the cold-cache mode and the
# restriction to a few cores.
#   COLD=1   drop the page cache before every timed run (needs root)
#   CPUS=N   run the timed commands on the first N cores only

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
