#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build/asan, then runs the ctest suite there. Any report fails the run: ASan
# and UBSan stop the program at the first error, LeakSanitizer fails it at exit.
#
# Left out, and why:
# - the real-host tests (Ardour, jalv): they load the instrumented plug-in into
#   a program that is not instrumented, which the sanitizer runtime refuses, so
#   a sanitizer build disables them (tests/host/CMakeLists.txt);
# - the package test: a sanitizer build is never shipped, and packing its
#   instrumented binaries takes most of a quarter of an hour
#   (tests/install/CMakeLists.txt);
# - the fuzz tests: they run the targets of a clang build of their own, already under
#   AddressSanitizer there, so a second run here would only cost time;
# - the benchmarks: timings under a sanitizer mean nothing.
# Reports inside other people's code are suppressed by name, with the reason:
# tests/lsan.supp and tests/ubsan.supp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/env.sh"
build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTHIL_ASAN=ON \
  -DCORVANTHIL_BUILD_TESTS=ON -DCORVANTHIL_BUILD_BENCH=OFF >/dev/null
"${build_env[@]}" cmake --build "$build" -j "$JOBS"

# detect_leaks is on by default on Linux; it is spelled out because the
# suppressions below only make sense with it.
export ASAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=67 detect_leaks=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 exitcode=68 suppressions=$root/tests/ubsan.supp ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"

cd "$build"
ctest --output-on-failure -j "$JOBS" --timeout 900 -E '^corvanthil-fuzz-'
