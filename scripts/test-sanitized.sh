#!/usr/bin/env bash
# Builds and runs the C++ tests under the sanitizers, failing on any report:
# - every C++ suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   (leaks included), in BUILD_DIR-asan;
# - the tests of the threaded code (the scan, the record writer, the whole
#   job) under ThreadSanitizer, in BUILD_DIR-tsan.
# BUILD_DIR defaults to build; JOBS limits the parallel compiles and tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
# -O1 keeps the runs quick and the reports' lines right.
common_flags="-O1 -g1 -fno-omit-frame-pointer"

start=$SECONDS
cmake -S . -B "$build_dir-asan" -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS="$common_flags -fsanitize=address,undefined -fno-sanitize-recover=all" >/dev/null
cmake --build "$build_dir-asan" -j"$jobs"
(cd "$build_dir-asan" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")
asan_time=$((SECONDS - start))

start=$SECONDS
tsan_tests=(snapshot_tests fake_volume_scan_tests page_tests job_tests)
cmake -S . -B "$build_dir-tsan" -DCMAKE_BUILD_TYPE=Sanitize -DLUMENFOLD_WINDOW=OFF \
  -DCMAKE_CXX_FLAGS="$common_flags -fsanitize=thread" >/dev/null
cmake --build "$build_dir-tsan" -j"$jobs" --target "${tsan_tests[@]}"
for folder in snapshot page job; do
  (cd "$build_dir-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$folder" --output-on-failure -j"$jobs")
done
echo "test-sanitized: address and undefined behaviour $asan_time s, threads $((SECONDS - start)) s"
