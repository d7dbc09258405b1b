#!/usr/bin/env bash
# Sets up the machine, builds, and renders the built-in demo phrase through the
# plug-in into out/demo.wav.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" Release
host="$root/build/release/host/corvanthil-host_artefacts/Release/corvanthil-host"
mkdir -p "$root/out"
"$host" describe
"$host" render demo "$root/out/demo.wav" "$@"
echo "Wrote $root/out/demo.wav"
