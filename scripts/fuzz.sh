#!/usr/bin/env bash
# Fuzzes the parsers that take outside input, each for SECONDS (default 60):
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Targets: arguments_fuzzer, settings_fuzzer, template_fuzzer,
# ncdu_import_fuzzer, older_page_fuzzer and compare_reader (all by default). Builds all but the
# last with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in build-fuzz/ (FUZZ_BUILD_DIR overrides it), installing clang
# first when it is missing. The corpus grows in build-fuzz/corpus/TARGET,
# starting from fuzz/seeds/TARGET; inputs that fail land in
# build-fuzz/findings/TARGET/. compare_reader is the page's reader of
# compared files, run in Node (fuzz/compare_reader.js) from its seeds.
# Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(arguments_fuzzer settings_fuzzer template_fuzzer ncdu_import_fuzzer older_page_fuzzer compare_reader)
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

native=()
for target in "${targets[@]}"; do
  if [ "$target" = compare_reader ]; then
    echo "fuzz: $target for ${seconds}s"
    scripts/node.sh fuzz/compare_reader.js "$seconds" "fuzz/seeds/$target" "$build_dir/findings/$target"
  else
    native+=("$target")
  fi
done
[ ${#native[@]} -gt 0 ] || exit 0
targets=("${native[@]}")

missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMENFOLD_WINDOW=OFF -DLUMENFOLD_FUZZ=ON \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}" --target "${targets[@]}"

for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  findings="$build_dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for ${seconds}s"
  "$build_dir/bin/$target" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "fuzz/seeds/$target"
done
