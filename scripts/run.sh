#!/usr/bin/env bash
# Sets up what building needs, builds Release, makes the Debian package and
# installs it with apt (scripts/install.sh), then renders the built-in demo
# phrase through the installed plug-in with the installed host into
# out/demo.wav. Arguments go to the demo render (for example --set level=0.4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Setting up and installing need root: say so before minutes of work, not
# after them (install.sh checks again, and asks sudo for its password first).
if [ "$(id -u)" -ne 0 ] && ! command -v sudo > /dev/null; then
  echo "run.sh: setting up and installing need root, and sudo is not installed." >&2
  echo "run.sh: run it as root (su -c 'bash scripts/run.sh'), or install sudo, allow yourself to use it, and run it again." >&2
  exit 1
fi
bash "$root/scripts/setup.sh"
bash "$root/scripts/install.sh"
host=/usr/bin/corvanthil-host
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

The plug-in is installed as a package: VST3 in /usr/lib/vst3, LV2 in /usr/lib/lv2.
Start the Standalone from your desktop's application menu ("Pavlore Corvanthil")
or with: pavlore-corvanthil
Render your own files with: corvanthil-host render IN.wav OUT.wav --set key=D
(man corvanthil-host lists every option; README.md and the manual say more.)
Remove it with: sudo apt-get remove pavlore-corvanthil
  (or bash scripts/install.sh --uninstall)
TEXT
