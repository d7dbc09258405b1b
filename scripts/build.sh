#!/usr/bin/env bash
# Configures and builds into build/<type> (default RelWithDebInfo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/env.sh"
type=${1:-RelWithDebInfo}
dir="$root/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
"${build_env[@]}" cmake --build "$dir" -j "$JOBS"
