#!/usr/bin/env bash
# Starts the real window under a virtual X display and saves a PNG of each
# tab, for review of the layout and of the texts. The window speaks the
# locale's language: LANG=zh_CN.UTF-8 or LANG=en_US.UTF-8 (with LC_ALL,
# LC_MESSAGES and LANGUAGE unset) chooses it.
#   scripts/screenshot-window.sh [OUTPUT_FOLDER]
# The build comes from BUILD_DIR (default build); the pictures go to
# OUTPUT_FOLDER (default $BUILD_DIR/screenshots) as tab-1.png ... tab-3.png.
# RUN=1 shoots each tab before a run, after a written page, during a run,
# after a cancelled and after a failed one (before-tab-1.png ...
# failed-tab-3.png), with ROOT (default /usr/share) as the root folder.
# The window runs with a settings file of its own in a temporary folder, so
# the real settings are not touched. QT_FONT_DPI=144 (for example) shows the
# layout scaled for a larger font.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir="$here/$build_dir" ;; esac
out=${1:-$build_dir/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

program="$build_dir/bin/lumenfold"
[ -x "$program" ] || { echo "screenshot-window: build first ($program is missing)" >&2; exit 1; }

# A copy of the program in a temporary folder keeps its settings file there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$build_dir/bin/template.html" "$build_dir/bin/ReadMe.txt" "$work/" 2>/dev/null || cp "$program" "$work/"
mkdir -p "$work/Photos"

root="$work/Photos"
run=""
if [ -n "${RUN:-}" ]; then
  root=${ROOT:-/usr/share}
  run=1
fi
rm -f "$out"/tab-*.png "$out"/{before,written,during,cancelled,failed}-tab-*.png
LUMENFOLD_GRAB_TABS="$out" LUMENFOLD_GRAB_RUN="$run" QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96" \
  "$work/lumenfold" "$root"
ls "$out"/*tab-*.png
