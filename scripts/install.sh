#!/usr/bin/env bash
# Installs the plug-in where hosts and the desktop look for it, or removes it.
#
#   bash scripts/install.sh               build Release if needed, then install
#   bash scripts/install.sh --uninstall   remove what install put there and nothing else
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
# Each root keeps a manifest (~/.local/share/Zorvan/PavloreCorvanthil.installed,
# /opt/Zorvan/.PavloreCorvanthil.installed) of every file install wrote with its
# SHA-256, every folder it made, and where each folder holding them led, links
# followed, at install. --uninstall removes a file only while it is that file:
# in the same place (its folder still leads where it led), a plain file and not
# a link, with the same content. A folder goes only when it is empty. Anything
# else stays and is named ("kept: PATH (why)"): a file of yours inside a bundle
# or the preset folder, a file changed since install, whatever is reached
# through a link that was not there at install. A ~/.vst3 or ~/.lv2 that links
# to another disk is fine as long as it leads where it led at install.
# Ardour's cache file is removed whatever it holds: Ardour rewrites it on a
# rescan, and it describes nothing but our VST3. Your presets and settings in
# the documents folder are never touched.
# What cannot be removed (no right to) stays in the manifest: the script names
# it and exits 1, and the next --uninstall carries on from there.
#
# Running install again replaces the files it wrote before, changed since or
# not (they are the product's files, not settings: as a package manager does
# with plain files), removes those of an earlier version that this one no
# longer has (unless changed), and keeps everything else beside them. It never
# writes over a file it did not write: when such a file is in its way, it names
# it, changes nothing and stops. A file identical to the one it would write is
# taken as its own.
#
# A manifest line that names anything but the targets above (or a folder
# install made for them), or a manifest that is a link, is refused: nothing is
# changed, and the script says which line and stops. A manifest is read once.
#
# Manifests of earlier versions list whole bundles and files without their
# contents ("tree PATH"). In those, a file counts as install's where this build
# has a file of the same name: install replaces it, --uninstall removes it only
# while it is identical to this build's (from CORVANTHIL_BUILD_DIR or
# build/release, never built for that) and keeps and names it otherwise. Links
# on their way are followed only at ~/.vst3 and ~/.lv2.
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
# Where users keep a link to another disk; the only links an earlier version's
# manifest, which recorded no locations, is followed through.
plugin_folders=("$home/.vst3" "$home/.lv2")

# Commands on the machine-wide root go through sudo when it is needed.
shared_run=()
if [ "$(id -u)" -ne 0 ] && [ "${CORVANTHIL_NO_SUDO:-0}" != 1 ]; then
  probe="$shared"
  while [ ! -e "$probe" ]; do probe="$(dirname "$probe")"; done
  if [ ! -w "$probe" ] || { [ -e "$shared/$maker" ] && [ ! -w "$shared/$maker" ]; }; then
    shared_run=(sudo)
  fi
fi

# A temporary file of ours that is not in place yet goes whatever happens.
pending_tmp=""
desktop=""
run=()
trap '[ -z "$pending_tmp" ] || "${run[@]}" rm -f -- "$pending_tmp"; [ -z "$desktop" ] || rm -f -- "$desktop"' EXIT

# ---- the root being worked on ----------------------------------------------------
# use_root user|shared: points the helpers below at one root, its manifest and
# its targets.
declare -A on_the_way=()
use_root() {
  local target up
  if [ "$1" = user ]; then
    run=(); manifest="$user_manifest"; root_dir="$home"
    file_targets=("$standalone_target" "$host_target" "$icon_target" "$desktop_target")
    tree_targets=("$vst3_target" "$lv2_target")
    cache_target="$scan_cache_target"
  else
    run=("${shared_run[@]}"); manifest="$shared_manifest"; root_dir="$shared"
    file_targets=("$manual_target")
    tree_targets=()
    cache_target=""
  fi
  # The folders below the root that install may make on its way to a target.
  on_the_way=()
  for target in "${file_targets[@]}" "${tree_targets[@]}" "$cache_target" "$presets_parent/Ver." "$manifest"; do
    [ -n "$target" ] || continue
    case "$target" in "$root_dir"/*) ;; *) continue ;; esac
    up="${target%/*}"
    while [ "$up" != "$root_dir" ] && [ -n "$up" ]; do on_the_way[$up]=1; up="${up%/*}"; done
  done
}

# is_tree_root PATH: a bundle target, or an installed preset set (any version).
is_tree_root() {
  local target version
  for target in "${tree_targets[@]}"; do [ "$1" = "$target" ] && return 0; done
  [ "$manifest" = "$shared_manifest" ] || return 1
  version="${1#"$presets_parent/Ver."}"
  [ "$version" != "$1" ] && [ -n "$version" ] && [ "${version#*/}" = "$version" ]
}

# in_tree PATH: a tree root or anything below one.
in_tree() {
  local up="$1"
  while [ -n "$up" ]; do
    is_tree_root "$up" && return 0
    up="${up%/*}"
  done
  return 1
}

# ---- manifest lines --------------------------------------------------------------
#   folder SHA256 PATH   where the folder PATH led at install: the SHA-256 of its
#                        path with every link resolved
#   dir PATH             a folder install made, removed only while empty
#   file SHA256 PATH     a plain file install wrote, with its content's SHA-256
#   cache PATH           Ardour's scan cache file for our VST3
#   tree PATH            (earlier versions) a whole bundle or file
# parse_line LINE: sets line_kind, line_hash and line_path; fails on a line
# that is not one of these with an absolute path free of "." and ".." steps.
parse_line() {
  line_kind="${1%% *}"; line_hash=""; line_path="${1#* }"
  case "$line_kind" in
    file|folder)
      line_hash="${line_path%% *}"; line_path="${line_path#* }"
      [[ "$line_hash" =~ ^[0-9a-f]{64}$ ]] || return 1 ;;
    dir|cache|tree) ;;
    *) return 1 ;;
  esac
  case "$line_path" in /*) ;; *) return 1 ;; esac
  case "$line_path/" in */./*|*/../*|*//*) return 1 ;; esac
}

# names_ours: whether the parsed line names a target of the current root, a
# file inside one, or a folder install may have made for one.
names_ours() {
  local target
  case "$line_kind" in
    file)
      for target in "${file_targets[@]}"; do [ "$line_path" = "$target" ] && return 0; done
      in_tree "$line_path" && ! is_tree_root "$line_path" ;;
    cache) [ -n "$cache_target" ] && [ "$line_path" = "$cache_target" ] ;;
    tree)
      for target in "${file_targets[@]}" "$cache_target"; do [ "$line_path" = "$target" ] && return 0; done
      is_tree_root "$line_path" ;;
    dir) [ -n "${on_the_way[$line_path]:-}" ] || in_tree "$line_path" ;;
    folder) [ "$line_path" = "$root_dir" ] || [ -n "${on_the_way[$line_path]:-}" ] || in_tree "$line_path" ;;
  esac
}

# read_manifest user|shared: reads that root's manifest once into
# user_lines/shared_lines and stops the script, before anything changes, when a
# line names something install never writes (a hand-edited or planted
# manifest, or one recorded under another root). Only that copy is acted on.
user_lines=(); shared_lines=()
read_manifest() {
  local -n lines="$1_lines"
  local i
  use_root "$1"
  lines=()
  if [ -L "$manifest" ] || { [ -e "$manifest" ] && [ ! -f "$manifest" ]; }; then
    echo "install.sh: refusing $manifest: it is not a plain file; nothing was changed." >&2
    exit 1
  fi
  [ -f "$manifest" ] || return 0
  mapfile -t lines < "$manifest"
  for (( i = 0; i < ${#lines[@]}; i++ )); do
    [ -n "${lines[i]}" ] || continue
    if ! parse_line "${lines[i]}" || ! names_ours; then
      echo "install.sh: refusing $manifest: line $(( i + 1 )) (${lines[i]}) names nothing that install writes." >&2
      echo "install.sh: nothing was changed; delete that line (or the whole file if it is not ours) and run again." >&2
      exit 1
    fi
  done
}

# ---- what a manifest says is ours ------------------------------------------------
# The recorded state of the current root (m_) and the state being written (n_):
# paths to " hash hash " (a path may carry several hashes when a run that
# added lines to the manifest was cut short), or to 1.
declare -A m_files=() m_dirs=() m_cache=() m_where=() from_earlier=()
declare -A n_files=() n_dirs=() n_cache=() n_where=()
declare -A location_cache=() source_hash=() named=()
kept_count=0
failed_count=0
quiet=0

# load_entries user|shared: the manifest's lines, already checked, as m_*.
load_entries() {
  local -n lines="$1_lines"
  local line trees=()
  m_files=(); m_dirs=(); m_cache=(); m_where=(); from_earlier=()
  n_files=(); n_dirs=(); n_cache=(); n_where=()
  for line in "${lines[@]}"; do
    [ -n "$line" ] || continue
    parse_line "$line"
    case "$line_kind" in
      file) m_files[$line_path]+=" $line_hash " ;;
      folder) m_where[$line_path]+=" $line_hash " ;;
      dir) m_dirs[$line_path]=1 ;;
      cache) m_cache[$line_path]=1 ;;
      tree) trees+=("$line_path") ;;
    esac
  done
  # An earlier version's manifest records no locations: take its folders where
  # they lead now, unless a link that install cannot have met is on the way.
  # (Every folder line comes before the lines it places.)
  for line in "${!m_dirs[@]}"; do
    [ -z "${m_where[${line%/*}]:-}" ] || continue
    if plain_way "$line"; then adopt_place "$line"; else unset "m_dirs[$line]"; fi
  done
  for line in "${trees[@]}"; do expand_tree "$line"; done
}

# location_of FOLDER: sets `where` to the SHA-256 of FOLDER's path with every
# link resolved; fails when it is not a folder.
location_of() {
  if [ -n "${location_cache[$1]:-}" ]; then where="${location_cache[$1]}"; return 0; fi
  local real
  real="$(realpath -e -- "$1" 2>/dev/null)" && [ -d "$real" ] || return 1
  where="$(printf '%s' "$real" | sha256sum)"
  where="${where%% *}"
  location_cache[$1]="$where"
}

# at_recorded_place PATH: whether PATH's folder leads where it led at install.
at_recorded_place() {
  local folder="${1%/*}"
  location_of "$folder" || return 1
  [[ "${m_where[$folder]:-}" == *" $where "* ]]
}

# adopt_place PATH: takes PATH's folder, wherever it leads now, as its place
# at install (earlier versions' entries only).
adopt_place() {
  local folder="${1%/*}"
  [ -z "${m_where[$folder]:-}" ] || return 0
  if location_of "$folder"; then m_where[$folder]=" $where "; fi
}

# plain_way PATH: no link on the way from the root to PATH but the plug-in
# folders themselves.
plain_way() {
  local up="$1" folder allowed
  while [ "$up" != "$root_dir" ] && [ -n "$up" ]; do
    if [ -L "$up" ]; then
      allowed=0
      for folder in "${plugin_folders[@]}"; do [ "$up" = "$folder" ] && allowed=1; done
      [ "$allowed" = 1 ] || return 1
    fi
    up="${up%/*}"
  done
}

hash_of() {
  hash="$(sha256sum < "$1")"
  hash="${hash%% *}"
}

# hash_source FILE: sets `hash` for a built file, each file hashed once.
hash_source() {
  if [ -z "${source_hash[$1]:-}" ]; then hash_of "$1"; source_hash[$1]="$hash"; fi
  hash="${source_hash[$1]}"
}

# expand_tree PATH: an earlier version's "tree" line as the files and folders
# of this build that it covers.
expand_tree() {
  local target="$1" source="" kind relative
  [ -e "$target" ] || [ -L "$target" ] || return 0
  if ! plain_way "$target"; then kept "$target" "a link install did not make is on its way"; return 0; fi
  if [ "$target" = "$cache_target" ]; then
    m_cache[$target]=1; adopt_place "$target"; return 0
  fi
  [ -z "${built[$target]:-}" ] || source="${built[$target]}"
  if [ -d "$target" ] && [ -n "$source" ] && [ -d "$source" ]; then
    m_dirs[$target]=1; adopt_place "$target"
    while IFS= read -r -d '' relative; do
      kind="${relative%% *}"; relative="${relative#* }"
      if [ "$kind" = d ]; then
        m_dirs[$target/$relative]=1
      else
        hash_source "$source/$relative"
        m_files[$target/$relative]+=" $hash "
        from_earlier[$target/$relative]=1
      fi
      adopt_place "$target/$relative"
    done < <(find "$source" -mindepth 1 \( -type d -o -type f \) -printf '%y %P\0')
  elif [ -f "$target" ] && [ -n "$source" ] && [ -f "$source" ]; then
    hash_source "$source"
    m_files[$target]+=" $hash "
    from_earlier[$target]=1
    adopt_place "$target"
  else
    kept "$target" "an earlier install's, and this build has nothing to compare it with"
  fi
}

kept() {
  named[$1]=1
  kept_count=$((kept_count + 1))
  [ "$quiet" = 1 ] || printf 'kept: %s (%s)\n' "$1" "$2"
}

# ---- writing the manifest --------------------------------------------------------
# record KIND [HASH] PATH: adds a line to the manifest as soon as the thing it
# names is in place, so that a run cut short leaves nothing of ours unlisted.
record() {
  local line
  case "$1" in
    file) n_files[$3]=" $2 "; line="file $2 $3" ;;
    folder) n_where[$3]=" $2 "; line="folder $2 $3" ;;
    dir) n_dirs[$2]=1; line="dir $2" ;;
    cache) n_cache[$2]=1; line="cache $2" ;;
  esac
  printf '%s\n' "$line" | "${run[@]}" tee -a -- "$manifest" > /dev/null
}

# note_folder FOLDER: records where FOLDER leads, once.
note_folder() {
  [ -z "${n_where[$1]:-}" ] || return 0
  location_of "$1" || { echo "install.sh: $1 is not a folder" >&2; exit 1; }
  record folder "$where" "$1"
}

# keep_listed KIND PATH: an entry that could not be undone stays in the
# manifest with what it was recorded with.
keep_listed() {
  local folder="${2%/*}"
  case "$1" in
    file) n_files[$2]="${m_files[$2]}" ;;
    dir) n_dirs[$2]=1 ;;
    cache) n_cache[$2]=1 ;;
  esac
  [ -z "${m_where[$folder]:-}" ] || [ -n "${n_where[$folder]:-}" ] || n_where[$folder]="${m_where[$folder]}"
}

# write_manifest: replaces the manifest with n_*, in one step.
write_manifest() {
  local path hash text=""
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    for hash in ${n_where[$path]}; do text+="folder $hash $path"$'\n'; done
  done < <(printf '%s\n' "${!n_where[@]}" | sort)
  while IFS= read -r path; do
    [ -z "$path" ] || text+="dir $path"$'\n'
  done < <(printf '%s\n' "${!n_dirs[@]}" | sort)
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    for hash in ${n_files[$path]}; do text+="file $hash $path"$'\n'; done
  done < <(printf '%s\n' "${!n_files[@]}" | sort)
  for path in "${!n_cache[@]}"; do text+="cache $path"$'\n'; done
  pending_tmp="$("${run[@]}" mktemp -p "${manifest%/*}" ".${manifest##*/}.XXXXXX")"
  printf '%s' "$text" | "${run[@]}" tee -- "$pending_tmp" > /dev/null
  "${run[@]}" chmod 644 -- "$pending_tmp"
  "${run[@]}" mv -fT -- "$pending_tmp" "$manifest"
  pending_tmp=""
}

# ---- removing ----------------------------------------------------------------------
# holds_listed FOLDER: whether something below FOLDER stays in the manifest.
holds_listed() {
  local path
  for path in "${!n_files[@]}" "${!n_cache[@]}" "${!n_dirs[@]}"; do
    [[ "$path" == "$1"/* ]] && return 0
  done
  return 1
}

deepest_first() { printf '%s\n' "$@" | awk 'NF { print length($0) "\t" $0 }' | sort -rn | cut -f2-; }

# undo PATHS... -- FOLDERS...: removes recorded files (and the cache) that are
# still what install wrote, then recorded folders that are empty, deepest
# first. What could not be removed stays listed (n_*); what is not ours any
# more is named and forgotten.
undo() {
  local paths=() folders=() path output child
  while [ "$1" != -- ]; do paths+=("$1"); shift; done
  shift
  folders=("$@")
  for path in "${paths[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if ! at_recorded_place "$path"; then kept "$path" "its folder leads elsewhere than at install"; continue; fi
    if [ -L "$path" ] || [ ! -f "$path" ]; then kept "$path" "not the plain file install wrote"; continue; fi
    if [ -z "${m_cache[$path]:-}" ]; then
      hash_of "$path"
      if [[ "${m_files[$path]}" != *" $hash "* ]]; then
        if [ -n "${from_earlier[$path]:-}" ]; then kept "$path" "not identical to this build's"
        else kept "$path" "changed since install"; fi
        continue
      fi
    fi
    if output="$("${run[@]}" rm -f -- "$path" 2>&1)"; then continue; fi
    echo "install.sh: could not remove $path: ${output##*: }" >&2
    failed_count=$((failed_count + 1))
    if [ -n "${m_cache[$path]:-}" ]; then keep_listed cache "$path"; else keep_listed file "$path"; fi
  done
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -L "$path" ] || [ ! -d "$path" ] || ! at_recorded_place "$path"; then
      kept "$path" "not the folder install made"; continue
    fi
    if output="$("${run[@]}" rmdir -- "$path" 2>&1)"; then continue; fi
    if [ -z "$(find "$path" -mindepth 1 -maxdepth 1 -print -quit)" ]; then
      echo "install.sh: could not remove $path: ${output##*: }" >&2
      failed_count=$((failed_count + 1))
      keep_listed dir "$path"
    elif holds_listed "$path"; then
      keep_listed dir "$path"
    else
      while IFS= read -r -d '' child; do
        [ -n "${named[$child]:-}" ] || kept "$child" "not install's"
      done < <(find "$path" -mindepth 1 -maxdepth 1 -print0 | sort -z)
      kept "$path" "holds things install did not put there"
    fi
  done < <(deepest_first "${folders[@]}")
}

# uninstall_root user|shared
uninstall_root() {
  use_root "$1"
  [ -f "$manifest" ] || return 0
  load_entries "$1"
  local path chain=() others=()
  # The folders holding the manifest go last: it names them until then.
  for path in "${!m_dirs[@]}"; do
    if [[ "$manifest" == "$path"/* ]]; then chain+=("$path"); else others+=("$path"); fi
  done
  undo "${!m_files[@]}" "${!m_cache[@]}" -- "${others[@]}"
  if [ "${#n_files[@]}" -eq 0 ] && [ "${#n_cache[@]}" -eq 0 ] && [ "${#n_dirs[@]}" -eq 0 ]; then
    "${run[@]}" rm -f -- "$manifest"
    while IFS= read -r path; do
      [ -n "$path" ] && [ -d "$path" ] && [ ! -L "$path" ] || continue
      "${run[@]}" rmdir -- "$path" 2>/dev/null || true
    done < <(deepest_first "${chain[@]}")
  else
    for path in "${chain[@]}"; do keep_listed dir "$path"; done
    write_manifest
  fi
}

# ---- what this build installs --------------------------------------------------------
# built[TARGET]: the built file or folder that TARGET is a copy of.
declare -A built=()

# find_one FOLDER DEPTH NAME: the built file; empty when the build lacks it.
find_one() {
  find "$build/$1" -maxdepth "$2" -name "$3" -print -quit 2>/dev/null || true
}

find_built() {
  local vst3 lv2 standalone host preset_set manual icon
  vst3="$(find_one PavloreCorvanthil_artefacts 3 '*.vst3')"
  lv2="$(find_one PavloreCorvanthil_artefacts 3 '*.lv2')"
  standalone="$(find_one PavloreCorvanthil_artefacts 2 Standalone)"
  [ -z "$standalone" ] || standalone="$standalone/$product_name"
  preset_set="$(find_one presets 1 'Ver.*')"
  manual="$(find_one manual 1 "$product_id Manual.pdf")"
  icon="$(find_one resources/artwork 1 icon.png)"
  host="$(find_one host/"$host_name"_artefacts 2 "$host_name")"
  presets_target=""
  [ -z "$preset_set" ] || presets_target="$presets_parent/${preset_set##*/}"
  desktop="$(mktemp)"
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
  built=([$vst3_target]="$vst3" [$lv2_target]="$lv2" [$standalone_target]="$standalone" [$host_target]="$host"
         [$icon_target]="$icon" [$desktop_target]="$desktop" [$manual_target]="$manual")
  [ -z "$presets_target" ] || built[$presets_target]="$preset_set"
}

# ---- the plan of an install ----------------------------------------------------------
plan_dirs=(); plan_files=()
declare -A plan_source=() plan_hash=() plan_mode=() planned_dir=()

plan_folder() {
  local up="$1" missing=()
  while [ "$up" != "$root_dir" ] && [ -n "$up" ] && [ -z "${planned_dir[$up]:-}" ]; do
    missing=("$up" "${missing[@]}"); planned_dir[$up]=1; up="${up%/*}"
  done
  plan_dirs+=("${missing[@]}")
}

plan_file() {
  local source="$1" target="$2"
  plan_folder "${target%/*}"
  hash_source "$source"
  plan_files+=("$target"); plan_source[$target]="$source"; plan_hash[$target]="$hash"
  if [ -x "$source" ]; then plan_mode[$target]=755; else plan_mode[$target]=644; fi
}

# plan_tree TARGET: the folder TARGET and everything in its built copy.
plan_tree() {
  local target="$1" relative kind
  plan_folder "$target"
  while IFS= read -r -d '' relative; do
    kind="${relative%% *}"; relative="${relative#* }"
    if [ "$kind" = d ]; then plan_folder "$target/$relative"
    else plan_file "${built[$target]}/$relative" "$target/$relative"; fi
  done < <(find "${built[$target]}" -mindepth 1 \( -type d -o -type f \) -printf '%y %P\0' | sort -z)
}

# plan_root user|shared: every folder and file this build puts below the root.
plan_root() {
  local target
  plan_dirs=(); plan_files=(); plan_source=(); plan_hash=(); plan_mode=(); planned_dir=()
  plan_folder "${manifest%/*}"
  if [ "$1" = user ]; then
    for target in "$vst3_target" "$lv2_target"; do plan_tree "$target"; done
    for target in "$standalone_target" "$host_target" "$icon_target" "$desktop_target"; do
      plan_file "${built[$target]}" "$target"
    done
    if [ -x "$scanner" ]; then plan_folder "$scan_cache"; fi
  else
    plan_tree "$presets_target"
    plan_file "${built[$manual_target]}" "$manual_target"
  fi
}

# check_way: names each thing in the way of the plan that install did not
# write (in_way); a file of ours, or one identical to what goes there, is not.
in_way=()
check_way() {
  local path
  for path in "${plan_dirs[@]}"; do
    if { [ -e "$path" ] || [ -L "$path" ]; } && [ ! -d "$path" ]; then in_way+=("$path (not a folder)"); fi
  done
  for path in "${plan_files[@]}"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -L "$path" ] || [ ! -f "$path" ]; then in_way+=("$path (not a plain file)"); continue; fi
    if [ -n "${m_files[$path]:-}" ] && at_recorded_place "$path"; then continue; fi
    hash_of "$path"
    [ "$hash" = "${plan_hash[$path]}" ] || in_way+=("$path (a file install did not write)")
  done
}

# install_root user|shared: writes the plan, each file through a temporary copy
# beside it, then undoes what the earlier install had and this one has not.
install_root() {
  local path made=() stale_files=() stale_dirs=() module_files=()
  "${run[@]}" mkdir -p -- "$root_dir"
  for path in "${plan_dirs[@]}"; do
    if [ ! -d "$path" ]; then "${run[@]}" mkdir -m 755 -- "$path"; made+=("$path"); fi
  done
  for path in "${made[@]}"; do note_folder "${path%/*}"; record dir "$path"; done
  # Folders an earlier install made stay ours while they are where they were.
  for path in "${plan_dirs[@]}"; do
    if [ -n "${m_dirs[$path]:-}" ] && [ -z "${n_dirs[$path]:-}" ] && [ ! -L "$path" ] && at_recorded_place "$path"; then
      note_folder "${path%/*}"; record dir "$path"
    fi
  done
  for path in "${plan_files[@]}"; do
    note_folder "${path%/*}"
    pending_tmp="$("${run[@]}" mktemp -p "${path%/*}" ".${path##*/}.XXXXXX")"
    "${run[@]}" install -m "${plan_mode[$path]}" -- "${plan_source[$path]}" "$pending_tmp"
    "${run[@]}" mv -fT -- "$pending_tmp" "$path"
    pending_tmp=""
    record file "${plan_hash[$path]}" "$path"
    [[ "$path" != "$vst3_target"/* ]] || module_files+=("$path")
  done

  # Ardour's headless sessions only take a VST3 whose scan result is cached
  # and newer than the module; with Ardour installed, scan the new copy now so
  # it shows up without a manual rescan.
  if [ "$1" = user ] && [ -x "$scanner" ]; then
    # The cache must be newer, in whole seconds, than the module it describes.
    touch -h -d "@$(( $(date +%s) - 2 ))" -- "${module_files[@]}"
    if HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$vst3_target" >/dev/null 2>&1 \
       && [ -f "$scan_cache_target" ] && [ ! -L "$scan_cache_target" ]; then
      note_folder "$scan_cache"
      record cache "$scan_cache_target"
    else
      echo "install.sh: Ardour's scanner did not take the VST3; rescan in Ardour's plug-in manager" >&2
    fi
  fi

  for path in "${!m_files[@]}" "${!m_cache[@]}"; do
    [ -n "${n_files[$path]:-}" ] || [ -n "${n_cache[$path]:-}" ] || stale_files+=("$path")
  done
  for path in "${!m_dirs[@]}"; do
    [ -n "${planned_dir[$path]:-}" ] || stale_dirs+=("$path")
  done
  undo "${stale_files[@]}" -- "${stale_dirs[@]}"
  write_manifest
}

scanner=/usr/lib/ardour7/ardour-vst3-scanner
read_manifest user
read_manifest shared

if [ "$mode" = uninstall ]; then
  if printf '%s\n' "${user_lines[@]}" "${shared_lines[@]}" | grep -q '^tree '; then
    build="${CORVANTHIL_BUILD_DIR:-$root/build/release}"
    find_built
  fi
  uninstall_root user
  uninstall_root shared
  if [ "$failed_count" -gt 0 ]; then
    echo "install.sh: $failed_count of install's files and folders could not be removed; the manifests still list them:" >&2
    echo "install.sh: run --uninstall again once they can go." >&2
    exit 1
  fi
  echo "Removed Pavlore Corvanthil from $home and $shared/$maker."
  [ "$kept_count" -eq 0 ] || echo "Kept the $kept_count things named above: they are not install's, or changed since."
  exit 0
fi

# ---- build ---------------------------------------------------------------------------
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

find_built
for target in "$vst3_target" "$lv2_target" "$presets_target" "$manual_target" "$icon_target"; do
  if [ -z "$target" ] || [ ! -e "${built[$target]:-}" ]; then
    echo "install.sh: the build in $build lacks a file to install (${target##*/}): build first" >&2
    exit 1
  fi
done
for target in "$standalone_target" "$host_target"; do
  [ -x "${built[$target]}" ] || { echo "install.sh: no ${target##*/} program at ${built[$target]}" >&2; exit 1; }
done

# Nothing is written until both roots are known to hold nothing in the way.
quiet=1
for which in user shared; do
  use_root "$which"; load_entries "$which"; plan_root "$which"; check_way
done
quiet=0
kept_count=0
named=()
if [ "${#in_way[@]}" -gt 0 ]; then
  for path in "${in_way[@]}"; do echo "install.sh: in the way: $path" >&2; done
  echo "install.sh: install writes over nothing it did not write; move these away and run again. Nothing was changed." >&2
  exit 1
fi
for which in user shared; do
  use_root "$which"; load_entries "$which"; plan_root "$which"; install_root "$which"
done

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
if [ "$failed_count" -gt 0 ]; then
  echo "install.sh: $failed_count files and folders of the earlier install could not be removed; the manifests still list them." >&2
  exit 1
fi
