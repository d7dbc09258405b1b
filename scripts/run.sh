#!/usr/bin/env bash
# Sets up what building needs, builds Release, installs the plug-in (VST3,
# LV2, Standalone, the command-line host, presets, manual; see
# scripts/install.sh), and renders the built-in demo phrase through the
# plug-in into out/demo.wav. Arguments go to the demo render (for example
# --set level=0.4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/install.sh"
host="$root/build/release/host/corvanthil-host_artefacts/Release/corvanthil-host"
mkdir -p "$root/out"
# The render's own line is for the host's users; here only a failure is worth
# showing.
if ! render_log="$("$host" render demo "$root/out/demo.wav" "$@" 2>&1)"; then
  printf '%s\n' "$render_log" >&2
  echo "run.sh: the demo render failed" >&2
  exit 1
fi
cat <<TEXT

Demo        $root/out/demo.wav  (the demo phrase with two harmony voices)

Start the Standalone from your desktop's application menu ("Pavlore Corvanthil")
or with: pavlore-corvanthil
Render your own files with: corvanthil-host render IN.wav OUT.wav --set key=D
(corvanthil-host --help lists every option; README.md and the manual say more.)
TEXT
case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Note: $HOME/.local/bin is not on your PATH; add it to start both by name." ;;
esac
