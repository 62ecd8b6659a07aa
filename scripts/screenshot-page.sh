#!/usr/bin/env bash
# PNGs of the viewer page for review, one per browser engine. By default the
# worked example snapshot (C:/Data with "A b" and Pics, file links on), its
# Pics branch open in the tree.
#   scripts/screenshot-page.sh [OUT.png]      (default: worked-example.png)
# writes OUT-chromium.png, OUT-firefox.png and OUT-webkit.png; with ENGINE
# (chromium, firefox or webkit) that engine alone, into OUT itself. BUILD_DIR
# picks the build whose template and program are used (default build/);
# LUMENFOLD_BROWSERS the engines (default every one installed); SIZE
# (WIDTHxHEIGHT, default 1100x520), SCHEME (light or dark, default light)
# and BROWSER_LANGUAGE (a language tag, default en-US; zh-CN shows the page
# in Chinese) choose the window, the colour scheme and the language the
# browser asks for. A size below
# 700 wide is taken as a phone: touch, and SCALE device pixels per CSS pixel
# (default 3 on a phone, 1 otherwise).
#
# ROOT=FOLDER shoots the page of a real folder, snapshotted by the built
# program, instead of the worked example (EXCLUDE: patterns it leaves out,
# as -exclude takes them; SPLIT: -split's number of files, for the top page
# of a set of pages per subtree); FOLDER (a path below the root) is opened through
# the listing first (default: the root; Pics in the example), and SORT (a
# column heading, such as Size) is clicked once at the end.
# VIEW picks what the list pane shows:
#   listing   the folder's listing with its shares and counts (default)
#   largest   Largest files of the folder's subtree
#   types     File types of the folder's subtree
#   search    the search QUERY (default "size>10MB", a size filter)
#   treemap   the treemap of the folder, its largest own file selected
#   compare   a copy of ROOT snapshotted, changed (a subfolder and two files
#             removed, three files grown, a file and a folder added) and
#             snapshotted again; the newer page compared with the older one,
#             chosen in its Compare file input. The pictures show the copy
#             under ROOT's own path.
#   history   the same copy changed once more and snapshotted a third time;
#             the newest page with both earlier ones chosen at once, showing
#             the whole listing with each folder's history and the chart of
#             the folder shown.
# For example:
#   ENGINE=chromium ROOT=/usr/share VIEW=treemap SIZE=390x844 SCHEME=dark SCALE=2 \
#     scripts/screenshot-page.sh treemap-phone-dark.png
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$here/build}")
out=$(realpath -m "${1:-worked-example.png}")
targets=(lumenfold_template)
[ -z "${ROOT:-}" ] || targets+=(lumenfold)

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

LUMENFOLD_BUILD_DIR="$build" OUT="$out" "$here/scripts/node.sh" "$here/scripts/screenshot-page.js"
