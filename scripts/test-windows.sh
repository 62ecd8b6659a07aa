#!/usr/bin/env bash
# Cross-builds the Windows program and tests it under Wine: without a
# display, the C++ suites of the platform, snapshot, page, command-line,
# settings and window-model libraries, then an end-to-end job on a fixture
# drive whose page the browser checks open; on a virtual display (Xvfb), the
# window driven from outside by tests/windows/window_driver.cc. WINDOWS_BUILD_DIR (default build-windows)
# and JOBS as for scripts/build-windows.sh. It sets the machine up first,
# unless LUMENFOLD_SETUP_DONE is set (scripts/test.sh has just done it).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${LUMENFOLD_SETUP_DONE:-}" ] || scripts/setup.sh
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
[[ $build_dir = /* ]] || build_dir="$PWD/$build_dir"
started=$SECONDS
WINDOWS_BUILD_DIR="$build_dir" scripts/build-windows.sh
built=$SECONDS

# Wine with a prefix of its own in the build folder, no display, no debug
# chatter, and no offer to install .NET or a browser engine. The prefix is
# made once (the slow part, about ten seconds); one made only in part, by a
# run that was cut off, is made again. UTF-8 as the locale's character set
# lets non-ASCII arguments reach the programs unchanged.
export WINEPREFIX="$build_dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/.lumenfold-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # Wine marks names beginning with "." hidden; Windows hides by attribute only.
  wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null
  wineserver -w
  touch "$WINEPREFIX/.lumenfold-ready"
fi
# One server for every program of the run, stopped at the end. Wine's own
# services start with the first program and live as long as the server:
# started here, away from the test programs' output, whose pipes they would
# otherwise hold open (and ctest wait for them).
wineserver -p 2>/dev/null || true  # one may be running already (an earlier run cut off)
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot </dev/null >/dev/null 2>&1
prepared=$SECONDS

(cd "$build_dir" && ctest --output-on-failure -j"${JOBS:-$(nproc)}")
tested=$SECONDS
LUMENFOLD_WINDOWS_BUILD_DIR="$build_dir" scripts/node.sh --test tests/browser/windows-page.test.js
paged=$SECONDS

# The window, on a virtual display of its own: Xvfb takes the first free
# number and writes it once it is ready.
display_file="$build_dir/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
display=$(head -n1 "$display_file")
# Wine's desktop started above without a display: a server of its own for
# the window, whose first program brings the desktop up on this display.
wineserver -k 2>/dev/null || true
wineserver -w
dpi_key='HKCU\Control Panel\Desktop'
# A density left by a run that was cut off goes first.
DISPLAY=":$display" wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
wineserver -w
# In Chinese, the texts as they stand; the window's texts in English too.
DISPLAY=":$display" LC_ALL=zh_CN.UTF-8 wine "$build_dir/bin/window_driver.exe" </dev/null
DISPLAY=":$display" wine "$build_dir/bin/window_driver.exe" --gtest_filter='*OpensWithItsControls*' </dev/null
# And laid out for a denser screen: 144 dots per inch, read when Wine's
# desktop starts, and set back afterwards.
DISPLAY=":$display" wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w
DISPLAY=":$display" wine "$build_dir/bin/window_driver.exe" --gtest_filter='*OpensWithItsControls*' </dev/null
DISPLAY=":$display" wine reg delete "$dpi_key" /v LogPixels /f >/dev/null
echo "test-windows: build $((built - started)) s, Wine prefix $((prepared - built)) s," \
  "C++ tests $((tested - prepared)) s, end-to-end $((paged - tested)) s, window $((SECONDS - paged)) s"
