#!/usr/bin/env bash
# Builds the Debian package from the Release tree in build/ (BUILD_DIR
# overrides it): build/lumenfold_VERSION_amd64.deb. It prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$PWD/$build_dir"
BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
(cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$build_dir/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
package="$build_dir/lumenfold_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "package: $package was not made" >&2; exit 1; }
echo "$package"
