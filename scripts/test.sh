#!/usr/bin/env bash
# Sets up the machine with the test tools, builds, and runs every test.
# Everything that builds is a step here, with no time limit; ctest only runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
source "$root/scripts/env.sh"
# The tests and benchmarks by name: without their packages this fails at
# configure, never skips them.
bash "$root/scripts/build.sh" "${test_build[@]}"
build="$root/build/relwithdebinfo"
# The Debian package of this build, which the install test checks.
"${build_env[@]}" cmake --build "$build" --target package
# The fuzz targets: a clang build of their own, which the fuzz tests run.
bash "$root/tests/fuzz/run-fuzz.sh" build "$root" "$build/fuzz-clang"
cd "$build"
ctest --output-on-failure -j "$JOBS" --timeout 900
# The thread-safety checks again, under ThreadSanitizer, in a build of their own.
bash "$root/tests/host/validate-tsan.sh"
# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own (build/asan); any report fails.
bash "$root/tests/run-asan.sh"
