#!/usr/bin/env bash
# Sets up the machine, checks the page script with ESLint, builds everything
# and runs every test: the C++ suites under ctest, the checks of the C++ code
# (include graph, format of changed lines, clang-tidy), the C++ suites again
# under the sanitizers, the Debian package's checks, the page tests once in each
# browser engine, one engine after the other, with its time, then the Windows
# build's tests under Wine (scripts/test-windows.sh).
# LUMENFOLD_BROWSERS picks engines (comma-separated: chromium,firefox,webkit;
# default every one installed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The Windows tests at the end need not set the machine up again.
export LUMENFOLD_SETUP_DONE=1
echo "== ESLint of the page script"
(cd template && ../scripts/node.sh node_modules/eslint/bin/eslint.js --max-warnings=0 script/)
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$PWD/$build_dir"
# One build for everything: the package's, with its hardening flags, so the
# tests run the program the package holds.
package=$(BUILD_DIR="$build_dir" scripts/package.sh)
(cd "$build_dir" && ctest --output-on-failure -j"${JOBS:-$(nproc)}")
BUILD_DIR="$build_dir" scripts/check-code.sh
BUILD_DIR="$build_dir" scripts/test-sanitized.sh
packaging/test-package.sh "$package"
concurrency=()
scripts/node.sh --test-concurrency=1 -e 0 >/dev/null 2>&1 && concurrency=(--test-concurrency="${JOBS:-$(nproc)}")
engines=$(scripts/node.sh tests/browser/support/engines.js)
[ -n "$engines" ] || { echo "test: no browser engine installed" >&2; exit 1; }
failed=()
times=()
for engine in $engines; do
  echo "== page tests in $engine"
  start=$SECONDS
  LUMENFOLD_BROWSER=$engine LUMENFOLD_BUILD_DIR="$build_dir" scripts/node.sh --test "${concurrency[@]}" tests/browser/ ||
    failed+=("$engine")
  times+=("$engine $((SECONDS - start)) s")
done
echo "page tests: ${times[*]}"
[ ${#failed[@]} -eq 0 ] || { echo "page tests failed in: ${failed[*]}" >&2; exit 1; }
scripts/test-windows.sh
