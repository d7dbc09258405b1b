#!/usr/bin/env bash
# Runs corvanthil-validate on a built plug-in with a throw-away home folder
# (the editor writes its settings and presets there) and a display of its own
# (the editor check opens real windows).
# usage: validate.sh VALIDATOR PLUGIN [validator options...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
exec bash "$here/../../scripts/with-display.sh" --private "$@"
