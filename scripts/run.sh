#!/usr/bin/env bash
# Sets up, builds and snapshots a folder into one page.
#   scripts/run.sh [ROOT [OUTFILE]]
# Without arguments it snapshots this checkout into build/lumenfold-snapshot.html.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here}
out=${2:-$here/${BUILD_DIR:-build}/lumenfold-snapshot.html}
"$here/scripts/setup.sh"
(cd "$here" && scripts/build.sh)
"$here/${BUILD_DIR:-build}/bin/lumenfold" "-path:$root" "-outfile:$out" -silent
echo "Snapshot of $root written to $out"
