#!/usr/bin/env bash
# Installs the plug-in where hosts and the desktop look for it, or removes it.
#
#   bash scripts/install.sh               build Release if needed, then install
#   bash scripts/install.sh --uninstall   remove exactly what install put there
#
# For the current user (below the home folder):
#   ~/.vst3/Pavlore Corvanthil.vst3             the VST3 bundle
#   ~/.lv2/Pavlore Corvanthil.lv2               the LV2 bundle
#   ~/.local/bin/pavlore-corvanthil             the Standalone program
#   ~/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop   its menu entry
#   ~/.local/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png
# Machine-wide (through sudo when not root and the folder is not writable):
#   /opt/Zorvan/Default Presets/PavloreCorvanthil/Ver.<version>/   the shipped presets,
#       which the editor copies into ~/Documents/Zorvan/Presets on first use
#   /opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf          the user manual
#
# Running it again replaces the installed copies. Each root keeps a manifest of
# the files and the folders that install made, and --uninstall removes those
# and nothing else: the user's own presets and settings in the documents
# folder are never touched.
#
# Environment (the tests point both roots into a temporary folder):
#   CORVANTHIL_HOME         the user's home folder        (default: $HOME)
#   CORVANTHIL_SHARED_ROOT  machine-wide application data  (default: /opt)
#   CORVANTHIL_BUILD_DIR    take the built files from here and build nothing
#                           (default: build/release, built first)
#   CORVANTHIL_NO_SUDO=1    never ask for sudo
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

mode=install
case "${1:-}" in
  "") ;;
  --uninstall) mode=uninstall ;;
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  *) echo "install.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
esac

home="${CORVANTHIL_HOME:-$HOME}"
shared="${CORVANTHIL_SHARED_ROOT:-/opt}"
app_id="com.zorvan.pavlorecorvanthil"
product_id="PavloreCorvanthil"
maker="Zorvan"
command_name="pavlore-corvanthil"

user_manifest="$home/.local/share/$maker/$product_id.installed"
shared_manifest="$shared/$maker/.$product_id.installed"

# Commands on the machine-wide root go through sudo when it is needed.
shared_run=()
if [ "$(id -u)" -ne 0 ] && [ "${CORVANTHIL_NO_SUDO:-0}" != 1 ]; then
  probe="$shared"
  while [ ! -e "$probe" ]; do probe="$(dirname "$probe")"; done
  if [ ! -w "$probe" ] || { [ -e "$shared/$maker" ] && [ ! -w "$shared/$maker" ]; }; then
    shared_run=(sudo)
  fi
fi

# ---- manifest helpers ------------------------------------------------------------
# A manifest line is "tree PATH" (a file or folder that is ours as a whole) or
# "dir PATH" (a folder we had to create, removed only while it is empty).
# Lines are appended in the order things were made and undone in reverse.

# record RUN... -- MANIFEST KIND PATH
record() {
  local run=()
  while [ "$1" != "--" ]; do run+=("$1"); shift; done
  shift
  local manifest="$1" kind="$2" path="$3"
  "${run[@]}" mkdir -p "$(dirname "$manifest")"
  printf '%s %s\n' "$kind" "$path" | "${run[@]}" tee -a "$manifest" >/dev/null
}

# make_folder RUN... -- MANIFEST FOLDER: creates FOLDER, recording each missing level.
make_folder() {
  local run=()
  while [ "$1" != "--" ]; do run+=("$1"); shift; done
  shift
  local manifest="$1" folder="$2" missing=() probe
  probe="$folder"
  while [ ! -d "$probe" ]; do missing=("$probe" "${missing[@]}"); probe="$(dirname "$probe")"; done
  for level in "${missing[@]}"; do
    "${run[@]}" mkdir -p "$level"
    record "${run[@]}" -- "$manifest" dir "$level"
  done
}

# place RUN... -- MANIFEST SOURCE TARGET [MODE]: copies SOURCE (a file or a
# folder) to TARGET, replacing what is there.
place() {
  local run=()
  while [ "$1" != "--" ]; do run+=("$1"); shift; done
  shift
  local manifest="$1" source="$2" target="$3" file_mode="${4:-}"
  make_folder "${run[@]}" -- "$manifest" "$(dirname "$target")"
  "${run[@]}" rm -rf "$target"
  "${run[@]}" cp -R "$source" "$target"
  if [ -n "$file_mode" ]; then "${run[@]}" chmod "$file_mode" "$target"; fi
  record "${run[@]}" -- "$manifest" tree "$target"
}

# remove_recorded RUN... -- MANIFEST: undoes a manifest, newest line first.
remove_recorded() {
  local run=()
  while [ "$1" != "--" ]; do run+=("$1"); shift; done
  shift
  local manifest="$1"
  [ -f "$manifest" ] || return 0
  local lines=()
  mapfile -t lines < "$manifest"
  "${run[@]}" rm -f "$manifest"
  for (( i = ${#lines[@]} - 1; i >= 0; i-- )); do
    local kind="${lines[i]%% *}" path="${lines[i]#* }"
    case "$kind" in
      tree) "${run[@]}" rm -rf "$path" ;;
      dir) "${run[@]}" rmdir "$path" 2>/dev/null || true ;;
    esac
  done
  # The manifest's own folder, when nothing else lives there any more.
  "${run[@]}" rmdir "$(dirname "$manifest")" 2>/dev/null || true
}

if [ "$mode" = uninstall ]; then
  remove_recorded -- "$user_manifest"
  remove_recorded "${shared_run[@]}" -- "$shared_manifest"
  echo "Removed Pavlore Corvanthil from $home and $shared/$maker."
  exit 0
fi

# ---- what to install -------------------------------------------------------------
if [ -n "${CORVANTHIL_BUILD_DIR:-}" ]; then
  build="$CORVANTHIL_BUILD_DIR"
else
  # Only what is installed, and the host that run.sh renders the demo with:
  # the tests and benchmarks need tools that only setup.sh --tests brings.
  build="$root/build/release"
  source "$root/scripts/env.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVANTHIL_BUILD_TESTS=OFF -DCORVANTHIL_BUILD_BENCH=OFF > /dev/null
  "${build_env[@]}" cmake --build "$build" -j "$JOBS" --target PavloreCorvanthil_VST3 PavloreCorvanthil_LV2 \
    PavloreCorvanthil_Standalone corvanthil-preset-set corvanthil-manual corvanthil-host
fi

find_one() {
  local found
  found="$(find "$build/$1" -maxdepth "$2" -name "$3" -print -quit 2>/dev/null || true)"
  if [ -z "$found" ]; then
    echo "install.sh: nothing matches $1/**/$3 in $build: build first" >&2
    exit 1
  fi
  printf '%s\n' "$found"
}
vst3="$(find_one PavloreCorvanthil_artefacts 3 '*.vst3')"
lv2="$(find_one PavloreCorvanthil_artefacts 3 '*.lv2')"
standalone="$(find_one PavloreCorvanthil_artefacts 2 Standalone)/Pavlore Corvanthil"
preset_set="$(find_one presets 1 'Ver.*')"
manual="$(find_one manual 1 "$product_id Manual.pdf")"
icon="$(find_one resources/artwork 1 icon.png)"
[ -x "$standalone" ] || { echo "install.sh: no Standalone program at $standalone" >&2; exit 1; }

# Replace: whatever an earlier install put there goes first.
remove_recorded -- "$user_manifest"
remove_recorded "${shared_run[@]}" -- "$shared_manifest"

# ---- for the user ------------------------------------------------------------------
# The manifest's own folder first, so that the folders it needs are recorded too.
make_folder -- "$user_manifest" "$(dirname "$user_manifest")"
place -- "$user_manifest" "$vst3" "$home/.vst3/$(basename "$vst3")"
place -- "$user_manifest" "$lv2" "$home/.lv2/$(basename "$lv2")"
place -- "$user_manifest" "$standalone" "$home/.local/bin/$command_name" 755
icon_target="$home/.local/share/icons/hicolor/256x256/apps/$app_id.png"
place -- "$user_manifest" "$icon" "$icon_target"

desktop="$(mktemp)"
trap 'rm -f "$desktop"' EXIT
cat > "$desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Pavlore Corvanthil
GenericName=Harmonizer
Comment=Scale-aware two-voice harmonizer
Exec="$home/.local/bin/$command_name"
Icon=$icon_target
Terminal=false
Categories=AudioVideo;Audio;
EOF
place -- "$user_manifest" "$desktop" "$home/.local/share/applications/$app_id.desktop" 644

# Ardour's headless sessions only take a VST3 whose scan result is cached and
# newer than the module; with Ardour installed, scan the new copy now so it
# shows up without a manual rescan. The cache files made are ours too.
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -x "$scanner" ]; then
  cache="$home/.cache/ardour7/vst"
  installed_vst3="$home/.vst3/$(basename "$vst3")"
  make_folder -- "$user_manifest" "$cache"
  before="$(ls "$cache")"
  # The cache must be newer, in whole seconds, than the module it describes.
  find "$installed_vst3" -exec touch -h -d "@$(( $(date +%s) - 2 ))" {} +
  if HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$installed_vst3" >/dev/null 2>&1; then
    for made in $(comm -13 <(printf '%s\n' "$before" | sort) <(ls "$cache" | sort)); do
      record -- "$user_manifest" tree "$cache/$made"
    done
  else
    echo "install.sh: Ardour's scanner did not take the VST3; rescan in Ardour's plug-in manager" >&2
  fi
fi

# ---- machine-wide ------------------------------------------------------------------
make_folder "${shared_run[@]}" -- "$shared_manifest" "$(dirname "$shared_manifest")"
presets_target="$shared/$maker/Default Presets/$product_id/$(basename "$preset_set")"
manual_target="$shared/$maker/User Manuals/$product_id Manual.pdf"
place "${shared_run[@]}" -- "$shared_manifest" "$preset_set" "$presets_target"
"${shared_run[@]}" chmod -R a+rX "$presets_target"
place "${shared_run[@]}" -- "$shared_manifest" "$manual" "$manual_target" 644

cat <<EOF
Installed Pavlore Corvanthil:
  VST3        $home/.vst3/$(basename "$vst3")
  LV2         $home/.lv2/$(basename "$lv2")
  Standalone  $home/.local/bin/$command_name  (menu entry $home/.local/share/applications/$app_id.desktop)
  Presets     $presets_target
  Manual      $manual_target
Remove with: bash scripts/install.sh --uninstall
EOF
