# Shared settings for the build scripts (sourced, not run).
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
JOBS=${JOBS:-$(nproc)}
# A build runs JUCE's LV2 helper, which loads the plug-in; without a DISPLAY
# JUCE connects to ":0.0" if anything answers there, and a test's virtual
# display that goes away mid-build then ends the helper with an X I/O error.
# Builds run with a display name that nothing answers.
build_env=(env DISPLAY=:no-display-during-builds)
