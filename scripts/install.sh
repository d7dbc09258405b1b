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
#   ~/.local/bin/corvanthil-host                the command-line host
#   ~/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop   its menu entry
#   ~/.local/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png
# Machine-wide (through sudo when not root and the folder is not writable):
#   /opt/Zorvan/Default Presets/PavloreCorvanthil/Ver.<version>/   the shipped presets,
#       which the editor copies into ~/Documents/Zorvan/Presets on first use
#   /opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf          the user manual
#
# With Ardour installed, the VST3 is scanned once and Ardour's cache file for it
# (in ~/.cache/ardour7/vst) is ours too.
#
# Running it again replaces the installed copies. Each root keeps a manifest of
# the files and the folders that install made, and --uninstall removes those
# and nothing else: the user's own presets and settings in the documents
# folder are never touched. A manifest line that names anything but the
# targets above (or a folder install made for them) is refused: nothing is
# removed, and the script says which line and stops.
#
# Environment (the tests point both roots into a temporary folder; a relative
# root is taken from the current folder and recorded as an absolute path):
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

# absolute_root NAME PATH: PATH as an absolute path without "." or ".." steps
# (links are kept), so that a manifest names the same places whichever folder
# install and uninstall run in. A line break would split a manifest line.
absolute_root() {
  case "$2" in
    "") echo "install.sh: $1 is empty" >&2; return 2 ;;
    *$'\n'*) echo "install.sh: $1 holds a line break; choose a folder without one" >&2; return 2 ;;
  esac
  realpath -m -s -- "$2"
}
home="$(absolute_root CORVANTHIL_HOME "${CORVANTHIL_HOME:-$HOME}")"
shared="$(absolute_root CORVANTHIL_SHARED_ROOT "${CORVANTHIL_SHARED_ROOT:-/opt}")"
app_id="com.zorvan.pavlorecorvanthil"
product_name="Pavlore Corvanthil"
product_id="PavloreCorvanthil"
maker="Zorvan"
command_name="pavlore-corvanthil"
host_name="corvanthil-host"

user_manifest="$home/.local/share/$maker/$product_id.installed"
shared_manifest="$shared/$maker/.$product_id.installed"

# Every place install writes to. Uninstall removes these and nothing else.
vst3_target="$home/.vst3/$product_name.vst3"
lv2_target="$home/.lv2/$product_name.lv2"
standalone_target="$home/.local/bin/$command_name"
host_target="$home/.local/bin/$host_name"
icon_target="$home/.local/share/icons/hicolor/256x256/apps/$app_id.png"
desktop_target="$home/.local/share/applications/$app_id.desktop"
# Ardour names a VST3's cache file after the SHA-1 of its module's path.
scan_cache="$home/.cache/ardour7/vst"
vst3_module="$vst3_target/Contents/$(uname -m)-linux/$product_name.so"
scan_cache_target="$scan_cache/$(printf '%s' "$vst3_module" | sha1sum | cut -d' ' -f1).v3i"
# The preset set's folder carries the version ("Ver.1.0.0"); an older
# version's set installed earlier is ours too.
presets_parent="$shared/$maker/Default Presets/$product_id"
manual_target="$shared/$maker/User Manuals/$product_id Manual.pdf"
user_targets=("$vst3_target" "$lv2_target" "$standalone_target" "$host_target" "$icon_target" "$desktop_target"
              "$scan_cache_target")
shared_targets=("$manual_target")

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

# make_folder RUN... -- MANIFEST FOLDER: creates FOLDER, recording each missing
# level from the manifest's root down (levels above the root stay: uninstall
# touches nothing outside the roots).
make_folder() {
  local run=()
  while [ "$1" != "--" ]; do run+=("$1"); shift; done
  shift
  local manifest="$1" folder="$2" missing=() probe root
  root="$(root_of "$manifest")"
  probe="$folder"
  while [ ! -d "$probe" ]; do missing=("$probe" "${missing[@]}"); probe="$(dirname "$probe")"; done
  for level in "${missing[@]}"; do
    "${run[@]}" mkdir -p "$level"
    case "$level/" in
      "$root"/*) record "${run[@]}" -- "$manifest" dir "$level" ;;
    esac
  done
}

root_of() {
  if [ "$1" = "$user_manifest" ]; then printf '%s\n' "$home"; else printf '%s\n' "$shared"; fi
}

# folders_between ROOT PATH: ROOT and every folder below it that holds PATH.
folders_between() {
  local root="$1" up
  up="$(dirname "$2")"
  while :; do
    printf '%s\n' "$up"
    if [ "$up" = "$root" ] || [ "$up" = / ] || [ "$up" = . ]; then break; fi
    up="$(dirname "$up")"
  done
}

# is_ours MANIFEST KIND PATH: whether a manifest line names a target of install
# or a folder that install may have made for one.
is_ours() {
  local manifest="$1" kind="$2" path="$3" root targets=() target folder
  root="$(root_of "$manifest")"
  if [ "$manifest" = "$user_manifest" ]; then
    targets=("${user_targets[@]}")
  else
    targets=("${shared_targets[@]}")
  fi
  case "$kind" in
    tree)
      for target in "${targets[@]}"; do [ "$path" = "$target" ] && return 0; done
      if [ "$manifest" = "$shared_manifest" ]; then
        local version="${path#"$presets_parent/Ver."}"
        [ "$version" != "$path" ] && [ -n "$version" ] && [ "${version#*/}" = "$version" ] && return 0
      fi
      return 1 ;;
    dir)
      for target in "${targets[@]}" "$manifest" "$presets_parent/Ver."; do
        while IFS= read -r folder; do
          [ "$path" = "$folder" ] && return 0
        done < <(folders_between "$root" "$target")
      done
      return 1 ;;
  esac
  return 1
}

# check_manifest MANIFEST: stops the script, before anything is removed, when a
# line names something install never writes (a hand-edited or planted manifest,
# or one recorded under another root).
check_manifest() {
  local manifest="$1" lines=() i kind path
  [ -f "$manifest" ] || return 0
  mapfile -t lines < "$manifest"
  for (( i = 0; i < ${#lines[@]}; i++ )); do
    [ -n "${lines[i]}" ] || continue
    kind="${lines[i]%% *}"
    path="${lines[i]#* }"
    if ! is_ours "$manifest" "$kind" "$path"; then
      echo "install.sh: refusing $manifest: line $(( i + 1 )) (${lines[i]}) names nothing that install writes." >&2
      echo "install.sh: nothing was removed; delete that line (or the whole file if it is not ours) and run again." >&2
      exit 1
    fi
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
    [ -n "${lines[i]}" ] || continue
    local kind="${lines[i]%% *}" path="${lines[i]#* }"
    case "$kind" in
      tree) "${run[@]}" rm -rf "$path" ;;
      dir) "${run[@]}" rmdir "$path" 2>/dev/null || true ;;
    esac
  done
  # The manifest's own folder, when nothing else lives there any more.
  "${run[@]}" rmdir "$(dirname "$manifest")" 2>/dev/null || true
}

check_manifest "$user_manifest"
check_manifest "$shared_manifest"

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
    PavloreCorvanthil_Standalone corvanthil-preset-set corvanthil-manual "$host_name"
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
host="$(find_one host/"$host_name"_artefacts 2 "$host_name")"
[ -x "$standalone" ] || { echo "install.sh: no Standalone program at $standalone" >&2; exit 1; }
[ -x "$host" ] || { echo "install.sh: no $host_name program at $host" >&2; exit 1; }

# Replace: whatever an earlier install put there goes first.
remove_recorded -- "$user_manifest"
remove_recorded "${shared_run[@]}" -- "$shared_manifest"

# ---- for the user ------------------------------------------------------------------
# The manifest's own folder first, so that the folders it needs are recorded too.
make_folder -- "$user_manifest" "$(dirname "$user_manifest")"
place -- "$user_manifest" "$vst3" "$vst3_target"
place -- "$user_manifest" "$lv2" "$lv2_target"
place -- "$user_manifest" "$standalone" "$standalone_target" 755
place -- "$user_manifest" "$host" "$host_target" 755
place -- "$user_manifest" "$icon" "$icon_target"

desktop="$(mktemp)"
trap 'rm -f "$desktop"' EXIT
cat > "$desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Pavlore Corvanthil
GenericName=Harmonizer
Comment=Scale-aware two-voice harmonizer
Exec="$standalone_target"
Icon=$icon_target
Terminal=false
Categories=AudioVideo;Audio;
EOF
place -- "$user_manifest" "$desktop" "$desktop_target" 644

# Ardour's headless sessions only take a VST3 whose scan result is cached and
# newer than the module; with Ardour installed, scan the new copy now so it
# shows up without a manual rescan. Its cache file for our module is ours too;
# the other plug-ins' files beside it are not.
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -x "$scanner" ]; then
  make_folder -- "$user_manifest" "$scan_cache"
  # The cache must be newer, in whole seconds, than the module it describes.
  find "$vst3_target" -exec touch -h -d "@$(( $(date +%s) - 2 ))" {} +
  if HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$vst3_target" >/dev/null 2>&1 \
     && [ -f "$scan_cache_target" ]; then
    record -- "$user_manifest" tree "$scan_cache_target"
  else
    echo "install.sh: Ardour's scanner did not take the VST3; rescan in Ardour's plug-in manager" >&2
  fi
fi

# ---- machine-wide ------------------------------------------------------------------
make_folder "${shared_run[@]}" -- "$shared_manifest" "$(dirname "$shared_manifest")"
presets_target="$presets_parent/$(basename "$preset_set")"
place "${shared_run[@]}" -- "$shared_manifest" "$preset_set" "$presets_target"
"${shared_run[@]}" chmod -R a+rX "$presets_target"
place "${shared_run[@]}" -- "$shared_manifest" "$manual" "$manual_target" 644

cat <<EOF
Installed Pavlore Corvanthil:
  VST3        $vst3_target
  LV2         $lv2_target
  Standalone  $standalone_target  (menu entry $desktop_target)
  Host        $host_target
  Presets     $presets_target
  Manual      $manual_target
Remove with: bash scripts/install.sh --uninstall
EOF
