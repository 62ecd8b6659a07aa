#!/usr/bin/env bash
# Shoots the three tabs of the Windows window under Wine on a virtual X
# display at 96 dots per inch, for review of the Win32 layout and its texts.
#   scripts/screenshot-windows.sh [OUTPUT_FOLDER]
# The build comes from WINDOWS_BUILD_DIR (default build-windows; built with
# scripts/build-windows.sh first) and its Wine prefix; the pictures go to
# OUTPUT_FOLDER (default $WINDOWS_BUILD_DIR/screenshots) as
# windows-tab-1.png ... windows-tab-3.png. The window runs from a copy of the
# program in a temporary folder, with a root folder made there. LOCALE
# (default zh_CN.UTF-8) is the locale Wine runs the window in, and so its
# language: en_US.UTF-8 shows the English texts.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
case "$build_dir" in /*) ;; *) build_dir="$here/$build_dir" ;; esac
out=${1:-$build_dir/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
driver="$build_dir/bin/window_driver.exe"
[ -f "$driver" ] || { echo "screenshot-windows: build first ($driver is missing)" >&2; exit 1; }
[ -f "$build_dir/wine/.lumenfold-ready" ] || { echo "screenshot-windows: run scripts/test-windows.sh once first (it makes the Wine prefix)" >&2; exit 1; }

export WINEPREFIX="$build_dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
work=$(mktemp -d)
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
# A server of its own, whose first program brings Wine's desktop up on this display.
wineserver -k 2>/dev/null || true
wineserver -w
shots=$(winepath -w "$work")
wineserver -k 2>/dev/null || true
wineserver -w
DISPLAY=":$(head -n1 "$display_file")" LC_ALL="${LOCALE:-zh_CN.UTF-8}" wine "$driver" "--screenshots=$shots" </dev/null
for tab in 1 2 3; do
  bmptopnm "$work/windows-tab-$tab.bmp" 2>/dev/null | pnmtopng > "$out/windows-tab-$tab.png"
done
ls "$out"/windows-tab-*.png
