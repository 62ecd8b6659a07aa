#!/usr/bin/env bash
# Sets up, builds and snapshots a folder into one page.
#   scripts/run.sh [ROOT [OUTFILE]]
# Without arguments it snapshots this checkout into build/lumenfold-snapshot.html.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$here/$build_dir"
root=${1:-$here}
out=${2:-$build_dir/lumenfold-snapshot.html}
"$here/scripts/setup.sh"
(cd "$here" && BUILD_DIR="$build_dir" scripts/build.sh)
"$build_dir/bin/lumenfold" "-path:$root" "-outfile:$out" -silent
echo "Snapshot of $root written to $out"
