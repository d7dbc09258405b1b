#!/usr/bin/env bash
# The build that makes the package must configure on a machine that has only
# what scripts/setup.sh installs: a musician's machine has neither GoogleTest
# nor Google Benchmark, which only setup.sh --tests brings. Runs
# scripts/install.sh itself, in a copy of the source tree, with stand-ins
# first in PATH: cmake configures for real, every test-only package made
# unfindable, and builds nothing; cpack stops the run there, so that nothing
# is packaged or installed. Whatever install.sh's own build line asks for is
# what gets configured.
#   package-build-needs-no-test-packages.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2/package-build-configure
rm -rf "$work"
mkdir -p "$work/src" "$work/stubs"
trap 'rm -rf "$work"' EXIT
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/src" -xf -
cmake="$(command -v cmake)"
cat > "$work/stubs/cmake" <<STUB
#!/usr/bin/env bash
case " \$* " in
  *" --build "*) echo "build \$*" >> "$work/calls"; exit 0 ;;
esac
echo "configure \$*" >> "$work/calls"
exec "$cmake" "\$@" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GMock=ON \\
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
STUB
# cpack is where the build has ended: stop here. sudo lets an ordinary user in.
printf '#!/bin/sh\necho cpack >> "%s"\nexit 3\n' "$work/calls" > "$work/stubs/cpack"
printf '#!/bin/sh\n[ "$1" != -v ] || exit 0\nexec "$@"\n' > "$work/stubs/sudo"
chmod 755 "$work/stubs/"*
status=0
log="$(PATH="$work/stubs:$PATH" bash "$work/src/scripts/install.sh" 2>&1 < /dev/null)" || status=$?
if ! grep -qx cpack "$work/calls" 2>/dev/null; then
  printf '%s\n' "$log"
  cat "$work/calls" 2>/dev/null || true
  echo "FAIL: scripts/install.sh's build does not configure without the test packages (GoogleTest, Google Benchmark)" >&2
  exit 1
fi
[ "$status" = 3 ] || { printf '%s\n' "$log"; echo "FAIL: install.sh went on after cpack stopped (exit $status)" >&2; exit 1; }
grep -q '^build ' "$work/calls" || { cat "$work/calls"; echo "FAIL: install.sh built nothing before cpack" >&2; exit 1; }
echo "scripts/install.sh's build configures without the test packages"
