#!/usr/bin/env bash
# Runs the Node.js that the tests use: the one setup put into .tools/ when the
# machine's own is too old, else the machine's. With --bin-dir it prints the
# folder to put first on PATH instead.
here=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=""
for candidate in "$here"/.tools/node/node_modules/node-linux-*/bin; do
  [ -x "$candidate/node" ] && bin_dir=$candidate
done
if [ "${1:-}" = "--bin-dir" ]; then
  echo "${bin_dir:-$(dirname "$(command -v node)")}"
  exit 0
fi
[ -n "$bin_dir" ] && exec "$bin_dir/node" "$@"
exec node "$@"
