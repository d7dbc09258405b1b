# Shared settings for the build scripts (sourced, not run).
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$source_root"
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
JOBS=${JOBS:-$(nproc)}
# A build runs JUCE's LV2 helper, which loads the plug-in; without a DISPLAY
# JUCE connects to ":0.0" if anything answers there, and a test's virtual
# display that goes away mid-build then ends the helper with an X I/O error.
# Builds run with a display name that nothing answers.
build_env=(env DISPLAY=:no-display-during-builds)

# The build that makes the package (scripts/install.sh, run by scripts/run.sh):
# the product alone, on a machine that has only what setup.sh installs. The
# tests and benchmarks need GoogleTest and Google Benchmark, which only
# setup.sh --tests brings; scripts/test.sh asks for them by name.
package_build=(Release -DCORVANTHIL_BUILD_TESTS=OFF -DCORVANTHIL_BUILD_BENCH=OFF)
test_build=(RelWithDebInfo -DCORVANTHIL_BUILD_TESTS=ON -DCORVANTHIL_BUILD_BENCH=ON)

# configure_build DIR TYPE [CMAKE OPTION...]: how every build of
# scripts/build.sh is configured.
configure_build() {
  local dir=$1 type=$2
  shift 2
  cmake -S "$source_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}
