#!/usr/bin/env bash
# Builds Release, makes the Debian package (build/release/package/) and
# installs it with apt, through sudo when not run as root. dpkg records every
# file it puts on the machine; `sudo apt-get remove pavlore-corvanthil` takes
# them away again and nothing else.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" Release
out="$root/build/release/package"
rm -rf "$out"
(cd "$root/build/release" && cpack -G DEB -B "$out" >/dev/null)
packages=("$out"/pavlore-corvanthil_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "install.sh: cpack made no package" >&2; exit 1; }
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# --reinstall: a rebuild of the same version replaces the installed files too.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "${packages[0]}"
echo "Installed ${packages[0]##*/}"
