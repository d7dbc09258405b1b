#!/usr/bin/env bash
# The build that makes the package must configure on a machine that has only
# what scripts/setup.sh installs: a musician's machine has neither GoogleTest
# nor Google Benchmark, which only setup.sh --tests brings. Configures (and
# builds nothing) with the exact options scripts/install.sh builds with, every
# test-only package made unfindable.
#   package-build-needs-no-test-packages.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2/package-build-configure
source "$source_dir/scripts/env.sh"
rm -rf "$work"
unfindable=()
for name in GTest GMock benchmark; do
  unfindable+=("-DCMAKE_DISABLE_FIND_PACKAGE_$name=ON")
done
if ! log="$(configure_build "$work" "${package_build[@]}" "${unfindable[@]}" 2>&1)"; then
  printf '%s\n' "$log"
  echo "FAIL: the package's build does not configure without the test packages (GoogleTest, Google Benchmark)" >&2
  exit 1
fi
rm -rf "$work"
echo "the package's build configures without the test packages"
