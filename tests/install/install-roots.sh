#!/usr/bin/env bash
# Runs scripts/install.sh into a temporary home and a temporary machine-wide
# folder, from the test build:
#   - install puts the bundles, the Standalone with its menu entry and icon,
#     the shipped preset set and the manual where they belong;
#   - running it again replaces a changed copy of its own files and leaves one
#     of each, and keeps files of the user's inside its folders (a note in the
#     VST3 bundle, a preset of their own among the shipped ones);
#   - --uninstall removes all that install wrote, keeps and names those files
#     of the user's, and otherwise returns both roots to exactly what they held
#     before, the user's own presets, settings and other plug-ins included;
#   - a manifest line naming anything install does not write (a file outside
#     the roots, a ".." path, a path split by a line break), or a manifest
#     that is a link, makes install and uninstall stop with a clear line before
#     they remove anything; a manifest changed after the script checked it is
#     not acted on;
#   - a plug-in folder (or a folder above a target) swapped for a link to
#     another folder after install: uninstall leaves that folder alone;
#   - ~/.vst3 and ~/.lv2 kept on another disk through links: install, again,
#     and uninstall work through them and leave the links; install stops,
#     having changed nothing, where a file it did not write is in its way;
#   - an uninstall that cannot remove some files says so, exits 1 and keeps
#     them listed; the next one finishes;
#   - a manifest of the earlier format (whole bundles, no hashes): install
#     replaces it, uninstall removes what is identical to the build and keeps
#     the rest;
#   - relative roots are recorded as absolute paths, so uninstall from another
#     folder finds them; a root holding a line break is refused;
#   - with Ardour present, its headless session started with a freshly
#     installed home finds the VST3 in ~/.vst3 by itself (not in a sanitizer
#     build, CORVANTHIL_SANITIZED=1: Ardour cannot load an instrumented
#     plug-in).
# usage: install-roots.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

home="$work/home"
shared="$work/opt"
mkdir -p "$home/Documents/Zorvan/Presets/PavloreCorvanthil/Mine" "$home/Documents/Zorvan/Settings" \
         "$home/.vst3/Other Plugin.vst3" "$shared/Zorvan/User Manuals" "$work/outside"
echo "precious" > "$work/outside/precious"
echo "mine" > "$home/Documents/Zorvan/Presets/PavloreCorvanthil/Mine/My Sound.pcxq"
echo "<x/>" > "$home/Documents/Zorvan/Settings/PavloreCorvanthil.setting"
echo "other" > "$home/.vst3/Other Plugin.vst3/module"
echo "other" > "$shared/Zorvan/User Manuals/Other Product Manual.pdf"

# Everything below both roots: kinds, paths and contents (Ardour's scan cache
# by name only: a rescan may write it differently).
snapshot() { (cd "$work" && find home opt outside -printf '%y %p\n' | sort \
              && find home opt outside -type f ! -name '*.v3i' -exec md5sum {} + | sort -k2); }
before="$(snapshot)"

# install_script and as_user (a command prefix) let one case run a copy of the
# script as another user.
install_script="$source_dir/scripts/install.sh"
as_user=()
install() {
  CORVANTHIL_HOME="${install_home:-$home}" CORVANTHIL_SHARED_ROOT="${install_shared:-$shared}" \
    CORVANTHIL_BUILD_DIR="$build_dir" CORVANTHIL_NO_SUDO=1 "${as_user[@]}" bash "$install_script" "$@"
}

# Cases with roots of their own: $work/NAME/home and $work/NAME/opt.
in_case() {
  local name="$1"
  shift
  install_home="$work/$name/home" install_shared="$work/$name/opt" install "$@"
}
case_snapshot() { (cd "$work/$1" && find . -printf '%y %p\n' | sort && find . -type f ! -name '*.v3i' -exec md5sum {} + | sort -k2); }

fail() { echo "FAIL: $*"; exit 1; }

install > "$work/log" || { cat "$work/log"; fail "install failed"; }

version_set="$(basename "$(find "$build_dir/presets" -maxdepth 1 -name 'Ver.*' -print -quit)")"
[ -n "$version_set" ] || fail "the build wrote no preset set"
presets="$shared/Zorvan/Default Presets/PavloreCorvanthil/$version_set"
for path in "$home/.vst3/Pavlore Corvanthil.vst3/Contents/x86_64-linux/Pavlore Corvanthil.so" \
            "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" \
            "$home/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop" \
            "$home/.local/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png" \
            "$presets/C Ionian Major/C Maj +3rd +1 Oct Up.pcxq" \
            "$presets/A Aeolian Minor/A Min +3rd +5th.pcxq" \
            "$shared/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"; do
  [ -f "$path" ] || fail "install did not write $path"
done
[ -x "$home/.local/bin/pavlore-corvanthil" ] || fail "the Standalone is not an executable in ~/.local/bin"
"$home/.local/bin/corvanthil-host" --help > /dev/null || fail "the installed corvanthil-host does not run"
grep -q "^Exec=\"$home/.local/bin/pavlore-corvanthil\"$" "$home/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop" \
  || fail "the menu entry does not start the installed Standalone"
cmp -s "$build_dir/presets/$version_set/C Ionian Major/C Maj +3rd +1 Oct Up.pcxq" \
       "$presets/C Ionian Major/C Maj +3rd +1 Oct Up.pcxq" || fail "the installed default preset differs from the built one"
[ "$(find "$presets" -name '*.pcxq' | wc -l)" -eq "$(find "$build_dir/presets/$version_set" -name '*.pcxq' | wc -l)" ] \
  || fail "not every built preset was installed"
grep -q "$presets" "$work/log" || fail "install did not say where the presets went"

# Again, over a changed file of its own and files of the user's inside its
# folders: its own file is replaced, the user's stay as they are.
echo "changed" > "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl"
users_files=("$home/.vst3/Pavlore Corvanthil.vst3/Contents/my-notes.txt" "$presets/My Own Preset.pcxq"
             "$presets/C Ionian Major/Stale.pcxq")
for path in "${users_files[@]}"; do echo "the user's ${path##*/}" > "$path"; done
first_listing="$(cd "$work" && find home opt | sort)"
install > "$work/log" || { cat "$work/log"; fail "the second install failed"; }
cmp -s "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" "$(find "$build_dir/PavloreCorvanthil_artefacts" -name manifest.ttl -path '*LV2*' -print -quit)" \
  || fail "the second install did not replace the LV2 bundle"
for path in "${users_files[@]}"; do
  [ "$(cat "$path" 2>/dev/null)" = "the user's ${path##*/}" ] || fail "the second install did not keep $path"
done
[ "$(cd "$work" && find home opt | sort)" = "$first_listing" ] || fail "the second install left a different set of files"

# Planted manifest lines, each in the manifest of the root named: install and
# uninstall refuse the manifest and remove nothing at all.
user_manifest="$home/.local/share/Zorvan/PavloreCorvanthil.installed"
shared_manifest="$shared/Zorvan/.PavloreCorvanthil.installed"
precious_hash="$(sha256sum < "$work/outside/precious" | cut -d' ' -f1)"
cp "$user_manifest" "$work/user.installed"
cp "$shared_manifest" "$work/shared.installed"
installed="$(snapshot)"
while IFS='|' read -r which line; do
  manifest="$user_manifest"; [ "$which" = shared ] && manifest="$shared_manifest"
  printf '%b\n' "$line" >> "$manifest"
  for mode in --uninstall ""; do
    if install $mode > "$work/log" 2>&1 < /dev/null; then
      fail "install $mode took the planted line '$line'"
    fi
    grep -q "refusing $manifest" "$work/log" || { cat "$work/log"; fail "install $mode did not say why it stopped on '$line'"; }
  done
  cp "$work/user.installed" "$user_manifest"
  cp "$work/shared.installed" "$shared_manifest"
  [ "$(snapshot)" = "$installed" ] || fail "a refused manifest with '$line' still changed the roots"
done <<PLANTED
user|tree $work/outside/precious
shared|tree $work/outside/precious
user|dir $work/outside
user|tree $home/.vst3/../../outside/precious
shared|tree $shared/Zorvan/Default Presets/PavloreCorvanthil/Ver.1.0.0/../../../../../outside
user|tree $home/.vst3
user|tree $home/.vst3/Pavlore Corvanthil.vst3\n$work/outside/precious
user|rm $work/outside/precious
user|file $precious_hash $work/outside/precious
user|file $precious_hash $home/.vst3/Pavlore Corvanthil.vst3/../../../outside/precious
shared|file $precious_hash $shared/Zorvan/Default Presets/PavloreCorvanthil/Ver.1.0.0/../../../../../outside/precious
user|file not-a-hash $home/.local/bin/corvanthil-host
user|cache $work/outside/precious
user|folder $precious_hash $work/outside
PLANTED

# A manifest that is a link is refused too.
mv "$user_manifest" "$work/user.installed.real"
ln -s "$work/outside/precious" "$user_manifest"
if install --uninstall > "$work/log" 2>&1; then fail "uninstall took a manifest that is a link"; fi
grep -q "refusing $user_manifest" "$work/log" || { cat "$work/log"; fail "uninstall did not say why it stopped on a linked manifest"; }
rm "$user_manifest"
mv "$work/user.installed.real" "$user_manifest"
[ "$(snapshot)" = "$installed" ] || fail "a manifest that is a link still changed the roots"

# A manifest changed after the script checked it (here by a tool the script
# runs afterwards) is not what the script acts on.
mkdir -p "$work/plant-bin"
for tool in find sha256sum; do
  cat > "$work/plant-bin/$tool" <<PLANT
#!/usr/bin/env bash
if [ -f "$work/plant.armed" ]; then
  rm -f "$work/plant.armed"
  printf 'tree %s\\n' "$work/outside/precious" >> "$user_manifest"
  printf 'dir %s\\n' "$work/outside" >> "$user_manifest"
fi
exec $(command -v "$tool") "\$@"
PLANT
  chmod +x "$work/plant-bin/$tool"
done
planted_run() {
  touch "$work/plant.armed"
  PATH="$work/plant-bin:$PATH" install "$@" > "$work/log" 2>&1 || { cat "$work/log"; fail "install $* failed"; }
  [ ! -e "$work/plant.armed" ] || fail "install $* ran no tool that changes its manifest"
  [ "$(cat "$work/outside/precious" 2>/dev/null)" = precious ] || fail "install $* removed a file planted in its manifest after the check"
  if grep -qs outside "$user_manifest"; then fail "install $* kept lines planted in its manifest after the check"; fi
}
planted_run
[ "$(snapshot)" = "$installed" ] || fail "install with a manifest planted after the check does not leave what install leaves"

# Uninstall keeps the user's files in their folders, names them, and nothing
# else of install's is left there.
planted_run --uninstall
for path in "${users_files[@]}"; do
  [ "$(cat "$path" 2>/dev/null)" = "the user's ${path##*/}" ] || fail "uninstall did not keep $path"
  grep -qF "kept: $path (" "$work/log" || { cat "$work/log"; fail "uninstall did not name $path as kept"; }
done
[ "$(find "$home/.vst3/Pavlore Corvanthil.vst3" "$shared/Zorvan/Default Presets" -type f | sort)" \
  = "$(printf '%s\n' "${users_files[@]}" | sort)" ] || fail "uninstall left files of install's beside the user's"
[ ! -e "$user_manifest" ] && [ ! -e "$shared_manifest" ] || fail "uninstall left a manifest"
# The user clears them away.
rm -r "$home/.vst3/Pavlore Corvanthil.vst3" "$shared/Zorvan/Default Presets"
after="$(snapshot)"
if [ "$before" != "$after" ]; then
  diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") || true
  fail "uninstall did not return both roots to what they held before"
fi

# Nothing installed: uninstall changes nothing and succeeds.
install --uninstall > /dev/null || fail "uninstall with nothing installed failed"
[ "$(snapshot)" = "$before" ] || fail "a second uninstall changed something"

# Relative roots, given from the work folder; uninstall from elsewhere with the
# same roots spelt out in full finds everything.
(cd "$work" && install_home=home install_shared=./opt/../opt install > "$work/log") \
  || { cat "$work/log"; fail "install into relative roots failed"; }
if sed -E 's/^(file|folder) [0-9a-f]{64} /\1 /' "$user_manifest" "$shared_manifest" | cut -d' ' -f2- | grep -v '^/'; then
  fail "a manifest records a relative path"
fi
(cd / && install --uninstall > "$work/log") || { cat "$work/log"; fail "uninstall from another folder failed"; }
[ "$(snapshot)" = "$before" ] || fail "uninstall from another folder did not undo an install into relative roots"

if install_home="$work/new"$'\n'"line" install > "$work/log" 2>&1; then
  fail "install took a home folder holding a line break"
fi
grep -q "line break" "$work/log" || { cat "$work/log"; fail "install did not say why it refused the home folder"; }
[ -z "$(find "$work" -maxdepth 1 -name 'new*')" ] || fail "a refused home folder was created"
[ "$(snapshot)" = "$before" ] || fail "a refused home folder changed the roots"

# ~/.lv2, and a folder above a target, swapped after install for links to
# folders holding the same names (copies of install's own files, and a file
# of the user's): uninstall removes nothing there, and names what it keeps.
h="$work/swapped/home"
mkdir -p "$h/.vst3" "$work/swapped/opt" "$work/swapped/elsewhere"
in_case swapped > "$work/log" || { cat "$work/log"; fail "install for the swapped links failed"; }
for folder in .lv2 .local/share/icons/hicolor; do
  mv "$h/$folder" "$work/swapped/moved"
  cp -a "$work/swapped/moved" "$work/swapped/elsewhere/${folder##*/}"
  rm -r "$work/swapped/moved"
  ln -s "$work/swapped/elsewhere/${folder##*/}" "$h/$folder"
done
echo "mine" > "$work/swapped/elsewhere/.lv2/Pavlore Corvanthil.lv2/my-notes.txt"
elsewhere="$(cd "$work/swapped/elsewhere" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort -k2)"
in_case swapped --uninstall > "$work/log" || { cat "$work/log"; fail "uninstall with swapped links failed"; }
[ "$(cd "$work/swapped/elsewhere" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort -k2)" = "$elsewhere" ] \
  || fail "uninstall changed a folder linked in place of ~/.lv2 or an icon folder after install"
for path in "$h/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" "$h/.local/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png"; do
  grep -qF "kept: $path (" "$work/log" || { cat "$work/log"; fail "uninstall did not name $path as kept"; }
done
for path in "$h/.vst3/Pavlore Corvanthil.vst3" "$h/.local/bin/corvanthil-host" "$work/swapped/opt/Zorvan/User Manuals"; do
  [ ! -e "$path" ] || fail "uninstall with swapped links left $path"
done

# ~/.vst3 and ~/.lv2 kept on another disk through links, there before install:
# install, install again and uninstall work through them and leave the links.
mkdir -p "$work/disk/home" "$work/disk/opt" "$work/disk/other/vst3/Other Plugin.vst3" "$work/disk/other/lv2"
echo "other" > "$work/disk/other/vst3/Other Plugin.vst3/module"
ln -s "$work/disk/other/vst3" "$work/disk/home/.vst3"
ln -s "$work/disk/other/lv2" "$work/disk/home/.lv2"
disk_before="$(case_snapshot disk)"
# A file install did not write where it would write one: install names it,
# changes nothing and stops.
mkdir -p "$work/disk/other/lv2/Pavlore Corvanthil.lv2"
echo "the user's own" > "$work/disk/other/lv2/Pavlore Corvanthil.lv2/manifest.ttl"
in_the_way="$(case_snapshot disk)"
if in_case disk > "$work/log" 2>&1; then fail "install wrote over a file it did not write"; fi
grep -qF "in the way: $work/disk/home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" "$work/log" \
  || { cat "$work/log"; fail "install did not name the file in its way"; }
[ "$(case_snapshot disk)" = "$in_the_way" ] || fail "install changed the roots before stopping on a file in its way"
rm -r "$work/disk/other/lv2/Pavlore Corvanthil.lv2"
for run in install again uninstall; do
  mode=()
  [ "$run" != uninstall ] || mode=(--uninstall)
  in_case disk "${mode[@]}" > "$work/log" || { cat "$work/log"; fail "$run through linked plug-in folders failed"; }
  if grep '^kept: ' "$work/log"; then fail "$run through linked plug-in folders kept files of its own"; fi
  if [ "$run" = install ]; then
    [ -f "$work/disk/other/vst3/Pavlore Corvanthil.vst3/Contents/$(uname -m)-linux/Pavlore Corvanthil.so" ] \
      && [ -f "$work/disk/other/lv2/Pavlore Corvanthil.lv2/manifest.ttl" ] \
      || fail "install did not write the bundles through the linked plug-in folders"
  fi
done
[ "$(case_snapshot disk)" = "$disk_before" ] || fail "uninstall through linked plug-in folders did not return them to what they held"

# An uninstall that cannot remove some of the files (a bundle folder the
# uninstalling user may not change; as root, the uninstall runs as nobody)
# exits 1, says what is left, keeps exactly that listed, and removes the rest;
# once the files can go, the next uninstall finishes.
mkdir -p "$work/stuck/home/.vst3" "$work/stuck/opt"
stuck_before="$(case_snapshot stuck)"
in_case stuck > "$work/log" || { cat "$work/log"; fail "install for the failed uninstall failed"; }
stuck="$work/stuck/home/.lv2/Pavlore Corvanthil.lv2"
stuck_manifest="$work/stuck/home/.local/share/Zorvan/PavloreCorvanthil.installed"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$work/script/scripts"
  cp "$source_dir/scripts/install.sh" "$work/script/scripts/"
  chmod -R a+rX "$work/script"
  chmod o+x "$work"
  chown -R nobody "$work/stuck"
  chown root "$stuck"
  install_script="$work/script/scripts/install.sh"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  lift() { chown nobody "$stuck"; }
else
  chmod 555 "$stuck"
  lift() { chmod 755 "$stuck"; }
fi
if (cd / && in_case stuck --uninstall > "$work/log" 2>&1); then
  cat "$work/log"; fail "uninstall reported success with files it could not remove"
fi
grep -qF "could not remove $stuck/manifest.ttl" "$work/log" || { cat "$work/log"; fail "uninstall did not say what it could not remove"; }
[ "$(grep '^file ' "$stuck_manifest" | cut -d' ' -f3- | sort)" = "$(find "$stuck" -type f | sort)" ] \
  || { cat "$stuck_manifest"; fail "the manifest after a failed uninstall does not list exactly the files left"; }
[ ! -e "$work/stuck/home/.vst3/Pavlore Corvanthil.vst3" ] && [ ! -e "$work/stuck/opt/Zorvan" ] \
  || fail "a failed uninstall stopped before removing what it could"
lift
(cd / && in_case stuck --uninstall > "$work/log" 2>&1) || { cat "$work/log"; fail "the second uninstall did not finish"; }
as_user=()
install_script="$source_dir/scripts/install.sh"
[ "$(case_snapshot stuck)" = "$stuck_before" ] || fail "the second uninstall did not return the roots to what they held"

# A manifest in the earlier format (whole bundles, no hashes), as that
# version left it: install takes it over and keeps the user's file in a
# bundle; uninstall removes what is identical to this build and keeps and
# names the rest.
h="$work/previous/home"
s="$work/previous/opt"
mkdir -p "$h/.vst3" "$s"
previous_before="$(case_snapshot previous)"
in_case previous > "$work/log" || { cat "$work/log"; fail "install for the earlier manifest failed"; }
scan_cache="$h/.cache/ardour7/vst/$(printf '%s' "$h/.vst3/Pavlore Corvanthil.vst3/Contents/$(uname -m)-linux/Pavlore Corvanthil.so" | sha1sum | cut -d' ' -f1).v3i"
write_previous() {
  local which text
  for which in user shared; do
    text="$(cat "$source_dir/tests/install/previous-format-$which.installed")"
    text="${text//@HOME@/$h}"; text="${text//@SHARED@/$s}"
    text="${text//@VERSION_SET@/$version_set}"; text="${text//@SCAN_CACHE@/$scan_cache}"
    if [ "$which" = user ]; then printf '%s\n' "$text" > "$h/.local/share/Zorvan/PavloreCorvanthil.installed"
    else printf '%s\n' "$text" > "$s/Zorvan/.PavloreCorvanthil.installed"; fi
  done
}
notes="$h/.vst3/Pavlore Corvanthil.vst3/Contents/my-notes.txt"
echo "mine" > "$notes"
write_previous
in_case previous > "$work/log" || { cat "$work/log"; fail "install over an earlier manifest failed"; }
[ "$(cat "$notes")" = mine ] || fail "install over an earlier manifest did not keep the user's file"
if grep -h '^tree ' "$h/.local/share/Zorvan/PavloreCorvanthil.installed" "$s/Zorvan/.PavloreCorvanthil.installed"; then
  fail "install over an earlier manifest left it in the earlier format"
fi
write_previous
changed="$h/.lv2/Pavlore Corvanthil.lv2/manifest.ttl"
echo "changed" > "$changed"
in_case previous --uninstall > "$work/log" || { cat "$work/log"; fail "uninstall with an earlier manifest failed"; }
for path in "$notes" "$changed"; do
  grep -qF "kept: $path (" "$work/log" || { cat "$work/log"; fail "uninstall with an earlier manifest did not name $path as kept"; }
done
[ "$(cd "$work/previous" && find home opt -type f | sort)" \
  = "$(printf '%s\n' "home/.vst3/Pavlore Corvanthil.vst3/Contents/my-notes.txt" "home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" | sort)" ] \
  || { cat "$work/log"; fail "uninstall with an earlier manifest did not remove exactly the files identical to the build's"; }
rm -r "$h/.vst3/Pavlore Corvanthil.vst3" "$h/.lv2"
[ "$(case_snapshot previous)" = "$previous_before" ] || fail "uninstall with an earlier manifest left folders of install's"

if [ "${CORVANTHIL_SANITIZED:-0}" = 1 ]; then
  echo "Ardour check skipped: a sanitizer build cannot be loaded into Ardour"
elif command -v ardour7-lua > /dev/null; then
  # A home of its own: Ardour writes its own configuration there.
  install_home="$work/ardour-home" install > "$work/log" || { cat "$work/log"; fail "install for Ardour failed"; }
  cat > "$work/find.lua" <<LUA
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$work/session", "session", 48000), "no session")
local proc = ARDOUR.LuaAPI.new_plugin (Session, "Pavlore Corvanthil", ARDOUR.PluginType.VST3, "")
assert (not proc:isnil (), "no plug-in named Pavlore Corvanthil")
print ("found " .. proc:to_insert ():plugin (0):name ())
io.stdout:flush ()
os.exit (0, false)
LUA
  log="$(cd "$work" && HOME="$work/ardour-home" timeout 300 ardour7-lua "$work/find.lua" 2>&1)" || true
  if ! grep -q '^found Pavlore Corvanthil' <<< "$log"; then
    printf '%s\n' "$log"
    fail "Ardour did not find the VST3 installed in ~/.vst3"
  fi
fi
echo "PASS"
