#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a folder of their own (a build
# step of scripts/test.sh), or runs one of them for a bounded time (what
# ctest does).
#
#   run-fuzz.sh build SOURCE_DIR BUILD_DIR [CLANG CLANGXX]
#   run-fuzz.sh run BUILD_DIR TARGET SECONDS
set -euo pipefail

mode="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$mode" = build ]; then
  source_dir="$1" build_dir="$2" clang="${3:-clang}" clangxx="${4:-clang++}"
  source "$here/../../scripts/env.sh"
  # RelWithDebInfo: JUCE turns on LTO for Release, which the system linker
  # cannot do with clang objects.
  flags="-fsanitize=fuzzer-no-link,address"
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER="$clang" -DCMAKE_CXX_COMPILER="$clangxx" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCORVANTHIL_FUZZ_BUILD=ON -DCORVANTHIL_BUILD_BENCH=OFF >/dev/null
  fi
  "${build_env[@]}" cmake --build "$build_dir" --target corvanthil-fuzz-state corvanthil-fuzz-preset -j "$JOBS"
  exit 0
fi

if [ "$mode" = run ]; then
  build_dir="$(realpath -m "$1")" target="$2" seconds="$3"
  dictionary="$here/xml.dict"
  binary=
  if [ -d "$build_dir" ]; then
    binary="$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)"
  fi
  if [ -z "$binary" ]; then
    echo "FAIL: $target is not built in $build_dir. The fuzz targets are a clang build of" \
      "their own, a build step of scripts/test.sh; make them with:" \
      "bash $here/run-fuzz.sh build $(cd "$here/../.." && pwd) $build_dir" >&2
    exit 1
  fi

  work="$build_dir/fuzz-runs/$target"
  corpus="$work/corpus"
  rm -rf "$work"
  mkdir -p "$corpus"

  # Seeds: documents the processor itself saved, plus the stored fixtures.
  CORVANTHIL_WRITE_SEEDS="$corpus" "$binary"

  # JUCE keeps a few singletons alive until exit; they are not leaks of ours.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1"
  cd "$work"
  # Inputs may grow past 128 KB: a lenient reader needed about 100 KB of
  # nesting behind a broken tag to run out of stack.
  "$binary" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 \
    -timeout=10 -print_final_stats=1 -dict="$dictionary" "$corpus"
  exit $?
fi

echo "usage: run-fuzz.sh build SOURCE_DIR BUILD_DIR [CLANG CLANGXX] | run BUILD_DIR TARGET SECONDS" >&2
exit 2
