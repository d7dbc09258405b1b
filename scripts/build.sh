#!/usr/bin/env bash
# Configures and builds into build/<type> (default RelWithDebInfo); further
# arguments are CMake options for the configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/env.sh"
type=${1:-RelWithDebInfo}
dir="$root/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
shift || true
configure_build "$dir" "$type" "$@" >/dev/null
"${build_env[@]}" cmake --build "$dir" -j "$JOBS"
