#!/usr/bin/env bash
# Sets up the machine with the test tools, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
bash "$root/scripts/build.sh" RelWithDebInfo
source "$root/scripts/env.sh"
cd "$root/build/relwithdebinfo"
ctest --output-on-failure -j "$JOBS" --timeout 900
# The thread-safety checks again, under ThreadSanitizer, in a build of their own.
bash "$root/tests/host/validate-tsan.sh"
# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own (build/asan); any report fails.
bash "$root/tests/run-asan.sh"
