#!/usr/bin/env bash
# Runs scripts/install.sh into a temporary home and a temporary machine-wide
# folder, from the test build:
#   - install puts the bundles, the Standalone with its menu entry and icon,
#     the shipped preset set and the manual where they belong;
#   - running it again replaces a changed or stale copy and leaves one of each;
#   - --uninstall returns both roots to exactly what they held before, and
#     keeps the user's own presets, settings and other plug-ins;
#   - a manifest line naming anything install does not write (a file outside
#     the roots, a ".." path, a path split by a line break) makes install and
#     uninstall stop with a clear line before they remove anything;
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

# Everything below both roots: kinds, paths and contents.
snapshot() { (cd "$work" && find home opt outside -printf '%y %p\n' | sort && find home opt outside -type f -exec md5sum {} + | sort -k2); }
before="$(snapshot)"

install() {
  CORVANTHIL_HOME="${install_home:-$home}" CORVANTHIL_SHARED_ROOT="${install_shared:-$shared}" \
    CORVANTHIL_BUILD_DIR="$build_dir" CORVANTHIL_NO_SUDO=1 bash "$source_dir/scripts/install.sh" "$@"
}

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

# Again, over a changed bundle and a stale preset: both are replaced.
echo "changed" > "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl"
echo "stale" > "$presets/C Ionian Major/Stale.pcxq"
first_listing="$(cd "$work" && find home opt | sort)"
install > "$work/log" || { cat "$work/log"; fail "the second install failed"; }
cmp -s "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" "$(find "$build_dir/PavloreCorvanthil_artefacts" -name manifest.ttl -path '*LV2*' -print -quit)" \
  || fail "the second install did not replace the LV2 bundle"
[ ! -e "$presets/C Ionian Major/Stale.pcxq" ] || fail "the second install kept a stale preset"
[ "$(cd "$work" && find home opt | sort)" = "$(printf '%s\n' "$first_listing" | grep -v Stale.pcxq)" ] \
  || fail "the second install left a different set of files"

# Planted manifest lines, each in the manifest of the root named: install and
# uninstall refuse the manifest and remove nothing at all.
user_manifest="$home/.local/share/Zorvan/PavloreCorvanthil.installed"
shared_manifest="$shared/Zorvan/.PavloreCorvanthil.installed"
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
PLANTED

install --uninstall > "$work/log" || { cat "$work/log"; fail "uninstall failed"; }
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
if cut -d' ' -f2- "$user_manifest" "$shared_manifest" | grep -v '^/'; then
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
