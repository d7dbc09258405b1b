#!/usr/bin/env bash
# Sets up what building needs, builds Release, installs the plug-in (VST3,
# LV2, Standalone, presets, manual; see scripts/install.sh), and renders the
# built-in demo phrase through the plug-in into out/demo.wav. Arguments go to
# the demo render (for example --set level=0.4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/install.sh"
host="$root/build/release/host/corvanthil-host_artefacts/Release/corvanthil-host"
mkdir -p "$root/out"
"$host" describe
"$host" render demo "$root/out/demo.wav" "$@"
echo
echo "Demo        $root/out/demo.wav"
echo "Host        $host"
case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Note: $HOME/.local/bin is not on your PATH; add it to start pavlore-corvanthil by name." ;;
esac
