#!/bin/sh
# Takes away what the earlier scripts/install.sh put on a machine before the
# product came as a Debian package, so that no host, shell or menu finds an
# old copy before the package's own files:
#   home    ~/.vst3 and ~/.lv2 bundles, ~/.local/bin programs, the menu entry
#           and its icon, Ardour's scan cache file, and the manifest
#           ~/.local/share/Zorvan/PavloreCorvanthil.installed
#   shared  the preset sets and the manual below /opt/Zorvan, and the manifest
#           /opt/Zorvan/.PavloreCorvanthil.installed
#
#   sh earlier-install.sh home HOME_DIR
#   sh earlier-install.sh shared SHARED_DIR      (the folder holding Zorvan/)
#   preinst install|upgrade ...                  (the package's preinst: shared,
#                                                 below $DPKG_ROOT/opt)
#
# Only what the manifest lists is looked at. A file goes while it is what the
# earlier install wrote: a plain file, reached the way it was at that install,
# with the SHA-256 the manifest recorded. A file changed since then (or one the
# oldest manifests recorded without its content) is kept, renamed to
# NAME.earlier-install so that no host, shell or menu takes it for the
# product's, and named. Files of the user's inside those folders stay where
# they are and are named. A folder goes only when it is empty. The manifest
# goes in every case: an earlier checkout's `install.sh --uninstall` reads it,
# and the package now owns files it lists. Presets and settings in
# ~/Documents/Zorvan are not listed and never looked at.
set -e

case "$1" in
  home) kind=home; base="$2" ;;
  shared) kind=shared; base="$2" ;;
  install|upgrade) kind=shared; base="${DPKG_ROOT:-}/opt" ;;
  abort-upgrade) exit 0 ;;
  *) echo "earlier-install.sh: unknown action '$1'" >&2; exit 2 ;;
esac
[ -n "$base" ] || { echo "earlier-install.sh: no folder given" >&2; exit 2; }
base="${base%/}"

if [ "$kind" = home ]; then
  manifest="$base/.local/share/Zorvan/PavloreCorvanthil.installed"
  vst3="$base/.vst3/Pavlore Corvanthil.vst3"
  lv2="$base/.lv2/Pavlore Corvanthil.lv2"
  apps="$base/.local/share/applications"
  icons="$base/.local/share/icons/hicolor/256x256/apps"
  cache="$base/.cache/ardour7/vst"
else
  manifest="$base/Zorvan/.PavloreCorvanthil.installed"
  presets="$base/Zorvan/Default Presets/PavloreCorvanthil"
  manuals="$base/Zorvan/User Manuals"
fi

[ -e "$manifest" ] || [ -L "$manifest" ] || exit 0
say() { printf 'earlier install: %s\n' "$*"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: > "$work/named"
failed=0; removed_files=0; removed_folders=0

if [ -L "$manifest" ] || [ ! -f "$manifest" ]; then
  say "$manifest is not a plain file; not read"
  : > "$work/lines"
else
  cat -- "$manifest" > "$work/lines"
fi

# whole_target PATH: succeeds when PATH is one of the earlier install's
# targets (a bundle, a preset set, a program...) or lies inside a folder one.
whole_target() {
  if [ "$kind" = home ]; then
    case "$1" in
      "$vst3"|"$vst3/"*|"$lv2"|"$lv2/"*) return 0 ;;
      "$base/.local/bin/pavlore-corvanthil"|"$base/.local/bin/corvanthil-host") return 0 ;;
      "$apps/com.zorvan.pavlorecorvanthil.desktop"|"$icons/com.zorvan.pavlorecorvanthil.png") return 0 ;;
    esac
  else
    case "$1" in
      "$presets/Ver."*/*) return 0 ;;
      "$presets/Ver."*) [ -n "${1#"$presets/Ver."}" ] && return 0 ;;
      "$manuals/PavloreCorvanthil Manual.pdf") return 0 ;;
    esac
  fi
  return 1
}

# on_the_way PATH: a folder the earlier install made on its way to a target.
on_the_way() {
  if [ "$kind" = home ]; then
    case "$1" in
      "$base/.vst3"|"$base/.lv2"|"$base/.local"|"$base/.local/bin"|"$base/.local/share") return 0 ;;
      "$base/.local/share/Zorvan"|"$apps"|"$base/.local/share/icons") return 0 ;;
      "$base/.local/share/icons/hicolor"|"$base/.local/share/icons/hicolor/256x256"|"$icons") return 0 ;;
      "$base/.cache"|"$base/.cache/ardour7"|"$cache") return 0 ;;
    esac
  else
    case "$1" in
      "$base/Zorvan"|"$base/Zorvan/Default Presets"|"$presets"|"$manuals") return 0 ;;
    esac
  fi
  return 1
}

is_scan_cache() {
  [ "$kind" = home ] || return 1
  case "${1#"$cache/"}" in
    */*) return 1 ;;
    *.v3i) [ "$1" != "${1#"$cache/"}" ] ;;
    *) return 1 ;;
  esac
}

# The lines as lists of their own (path last, so paths may hold spaces);
# anything else the manifest says is named and left alone.
: > "$work/folders"; : > "$work/dirs"; : > "$work/files"; : > "$work/caches"; : > "$work/trees"
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [ -n "$line" ] || continue
  what="${line%% *}"; rest="${line#* }"; hash=""
  case "$what" in
    file|folder) hash="${rest%% *}"; rest="${rest#* }" ;;
  esac
  good=1
  case "$rest/" in /*) ;; *) good=0 ;; esac
  case "$rest/" in */./*|*/../*|*//*) good=0 ;; esac
  case "$what" in
    file|folder) case "$hash" in *[!0-9a-f]*|"") good=0 ;; esac; [ ${#hash} -eq 64 ] || good=0 ;;
  esac
  if [ "$good" = 1 ]; then
    case "$what" in
      file) { whole_target "$rest" || is_scan_cache "$rest"; } && printf '%s %s\n' "$hash" "$rest" >> "$work/files" || good=0 ;;
      folder) { [ "$rest" = "$base" ] || on_the_way "$rest" || whole_target "$rest"; } \
                && printf '%s %s\n' "$hash" "$rest" >> "$work/folders" || good=0 ;;
      dir) { on_the_way "$rest" || whole_target "$rest"; } && printf '%s\n' "$rest" >> "$work/dirs" || good=0 ;;
      cache) is_scan_cache "$rest" && printf '%s\n' "$rest" >> "$work/caches" || good=0 ;;
      tree) if is_scan_cache "$rest"; then printf '%s\n' "$rest" >> "$work/caches"
            elif whole_target "$rest"; then printf '%s\n' "$rest" >> "$work/trees"
            else good=0; fi ;;
      *) good=0 ;;
    esac
  fi
  [ "$good" = 1 ] || say "ignored line $number of $manifest: it names nothing the earlier install wrote"
done < "$work/lines"

kept() {
  printf '%s\n' "$1" >> "$work/named"
  say "kept $1 ($2)"
}

# plain_way PATH: no link between the base folder and PATH, but for ~/.vst3 and
# ~/.lv2, which users keep on other disks.
plain_way() {
  up="$1"
  while [ "$up" != "$base" ] && [ -n "$up" ]; do
    if [ -L "$up" ]; then
      case "$kind:$up" in "home:$base/.vst3"|"home:$base/.lv2") ;; *) return 1 ;; esac
    fi
    up="${up%/*}"
  done
}

# at_recorded_place PATH: PATH's folder leads where it led at the earlier
# install (the manifest's "folder" lines hold the SHA-256 of that folder's path
# with every link resolved); without such a line, no link is on the way.
at_recorded_place() {
  folder="${1%/*}"
  if cut -d' ' -f2- "$work/folders" | grep -qxF -- "$folder"; then
    real="$(realpath -e -- "$folder" 2>/dev/null)" || return 1
    where="$(printf '%s' "$real" | sha256sum | cut -d' ' -f1)"
    grep -qxF -- "$where $folder" "$work/folders"
  else
    plain_way "$1"
  fi
}

remove_file() {
  if rm -f -- "$1" 2>"$work/error"; then
    removed_files=$((removed_files + 1))
  else
    say "could not remove $1: $(cat "$work/error")"
    failed=$((failed + 1))
  fi
}

# set_aside PATH WHY: keeps a file under a name no host, shell or menu takes.
set_aside() {
  aside="$1.earlier-install"
  n=2
  while [ -e "$aside" ] || [ -L "$aside" ]; do aside="$1.earlier-install.$n"; n=$((n + 1)); done
  if mv -- "$1" "$aside" 2>"$work/error"; then
    kept "$aside" "$2"
  else
    say "could not rename $1: $(cat "$work/error")"
    failed=$((failed + 1))
  fi
}

# target_of PATH: the bundle, preset set or single file PATH belongs to.
target_of() {
  case "$kind:$1" in
    "home:$vst3/"*) echo "$vst3" ;;
    "home:$lv2/"*) echo "$lv2" ;;
    "shared:$presets/Ver."*/*) rest="${1#"$presets/"}"; echo "$presets/${rest%%/*}" ;;
    *) echo "$1" ;;
  esac
}

# Files with a recorded content: each path once, with all its hashes.
cut -d' ' -f2- "$work/files" | sort -u > "$work/file-paths"
# The targets there before, to say afterwards which of them went.
cat "$work/file-paths" "$work/caches" "$work/trees" | while IFS= read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then target_of "$path"; fi
done | sort -u > "$work/targets"
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  if ! at_recorded_place "$path"; then kept "$path" "its folder leads elsewhere than at the earlier install"; continue; fi
  if [ -L "$path" ] || [ ! -f "$path" ]; then kept "$path" "not the plain file the earlier install wrote"; continue; fi
  hash="$(sha256sum < "$path" | cut -d' ' -f1)"
  if grep -qxF -- "$hash $path" "$work/files"; then remove_file "$path"
  else set_aside "$path" "changed since the earlier install"; fi
done < "$work/file-paths"

# Ardour rewrites its scan cache on a rescan, and it describes nothing but the
# old VST3: it goes whatever it holds.
sort -u "$work/caches" > "$work/cache-paths"
while IFS= read -r path; do
  if [ -f "$path" ] && [ ! -L "$path" ] && plain_way "$path"; then remove_file "$path"; fi
done < "$work/cache-paths"

# The oldest manifests list whole bundles and files without their content:
# nothing shows such a copy unchanged.
sort -u "$work/trees" > "$work/tree-paths"
while IFS= read -r path; do
  { [ -e "$path" ] || [ -L "$path" ]; } && plain_way "$path" || continue
  find "$path" -type f -print | sort >> "$work/tree-files"
done < "$work/tree-paths"
[ ! -f "$work/tree-files" ] || while IFS= read -r file; do
  set_aside "$file" "recorded without its content, so it cannot be told from a changed copy"
done < "$work/tree-files"

rm -f -- "$manifest" 2>"$work/error" || { say "could not remove $manifest: $(cat "$work/error")"; failed=$((failed + 1)); }

# Folders deepest first; one that still holds something stays. In a bundle or
# a preset set, what it holds that nothing above named is named now; ~/.local/bin
# or Ardour's cache folder holding other things of the user's is no news.
{ cat "$work/dirs"; cut -d' ' -f2- "$work/folders"; cat "$work/trees"; } | sort -u \
  | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- > "$work/all-dirs"
while IFS= read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && [ "$path" != "$base" ] && plain_way "$path" || continue
  grep -qxF -- "$path" "$work/dirs" || whole_target "$path" || continue
  if rmdir -- "$path" 2>/dev/null; then
    removed_folders=$((removed_folders + 1))
    continue
  fi
  whole_target "$path" || continue
  find "$path" -mindepth 1 -maxdepth 1 -print | sort > "$work/children"
  while IFS= read -r child; do
    grep -qxF -- "$child" "$work/named" || grep -qxF -- "$child" "$work/all-dirs" || kept "$child" "not the earlier install's"
  done < "$work/children"
done < "$work/all-dirs"

while IFS= read -r target; do
  [ -e "$target" ] || [ -L "$target" ] || say "removed $target"
done < "$work/targets"
say "removed $removed_files files and $removed_folders folders below $base, and the manifest $manifest"
[ "$failed" -eq 0 ] || { say "$failed things could not be removed; see above"; exit 1; }
exit 0
