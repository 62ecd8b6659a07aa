#!/usr/bin/env bash
# Builds the Debian package from the Release tree in build/ (BUILD_DIR
# overrides it): build/lumenfold_VERSION_amd64.deb. It prints the package's path.
# The tree is built with Debian's hardening flags (stack protector, checked
# string and memory functions, relocations read-only and bound at start),
# which stay in its cache for later builds of it; its optimisation stays
# the Release build's.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$PWD/$build_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
cmake -S . -B "$build_dir" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
BUILD_DIR="$build_dir" scripts/build.sh >/dev/null
(cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$build_dir/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
package="$build_dir/lumenfold_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "package: $package was not made" >&2; exit 1; }
echo "$package"
