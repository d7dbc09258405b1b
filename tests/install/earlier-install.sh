#!/usr/bin/env bash
# A machine coming from the install script of earlier versions (kept as it
# was in fixtures/, run here into a throwaway home and a throwaway dpkg root
# whose /opt is its shared root), then given the package:
#   - the package's preinst takes away the earlier copies in /opt/Zorvan and
#     its manifest; a file of the user's there stays, and a factory preset
#     changed since is kept beside the package's as NAME.earlier-install;
#     both are named;
#   - the home part (what install.sh runs) takes away the bundles, programs,
#     menu entry, icon, Ardour's cache file and the manifest, with the folders
#     they leave empty; the user's file in the VST3 bundle stays, the changed
#     LV2 manifest is kept as manifest.ttl.earlier-install; both are named; a
#     planted manifest line removes nothing; ~/Documents/Zorvan is untouched;
#   - afterwards lilv, a shell with ~/.local/bin first and the menu find the
#     package's files, not the earlier ones;
#   - the earlier script's --uninstall finds nothing to remove, and dpkg still
#     has every file of the package;
#   - dpkg --remove leaves only what was named as kept, and nothing at all
#     below /opt when nothing was;
#   - a ~/.lv2 swapped since for a link to a copy elsewhere: the copy is
#     left as it is, and named, and the manifest stays (exit 1);
#   - the oldest manifests (whole bundles, no contents) set every copy aside.
# The package is the one the build step made (`cmake --build BUILD --target
# package`, which scripts/test.sh runs); this test only installs it.
# usage: earlier-install.sh SOURCE_DIR BUILD_DIR PACKAGE LV2_URI VERSION
set -euo pipefail
source_dir="$1" build_dir="$2" package="$3" uri="$4" version="$5"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
name=pavlore-corvanthil
move="$source_dir/packaging/earlier-install.sh"

# The earlier script, with Ardour's scanner replaced by one that writes the
# cache file the real one would (it loads the plug-in, which needs a display).
mkdir -p "$work/bin"
sed "s|^scanner=.*|scanner=$work/bin/ardour-vst3-scanner|" "$here/fixtures/earlier-install-script.sh" > "$work/earlier.sh"
cat > "$work/bin/ardour-vst3-scanner" <<'STUB'
#!/usr/bin/env bash
module="${!#}/Contents/$(uname -m)-linux/Pavlore Corvanthil.so"
mkdir -p "$HOME/.cache/ardour7/vst"
echo "<VST3Cache/>" > "$HOME/.cache/ardour7/vst/$(printf '%s' "$module" | sha1sum | cut -d' ' -f1).v3i"
STUB
chmod +x "$work/bin/ardour-vst3-scanner"
# earlier HOME SHARED [--uninstall]
earlier() {
  CORVANTHIL_HOME="$1" CORVANTHIL_SHARED_ROOT="$2" CORVANTHIL_BUILD_DIR="$build_dir" CORVANTHIL_NO_SUDO=1 \
    bash "$work/earlier.sh" "${@:3}" > "$work/earlier.log" 2>&1 || { cat "$work/earlier.log"; fail "the earlier script failed: ${*:3}"; }
}

[ -f "$package" ] || fail "no package at $package: make it with: cmake --build $build_dir --target package (scripts/test.sh does)"

new_root() { mkdir -p "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/info"; touch "$1/var/lib/dpkg/status"; }
dpkgr() {
  local root="$1"; shift
  HOME="$work" dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-not-root \
    --force-script-chrootless --force-depends "$@"
}
files_below() { (cd "$1" && find . -path ./var -prune -o -type f -printf '%P\n' | sort); }

# ---- a home and a shared root as the earlier script left them ------------------
root="$work/root"
home="$work/home"
shared="$root/opt"
new_root "$root"
mkdir -p "$home/Documents/Zorvan/Presets/PavloreCorvanthil/Mine" "$home/.vst3/Other Plugin.vst3" "$home/.local/bin" "$work/outside"
echo "mine" > "$home/Documents/Zorvan/Presets/PavloreCorvanthil/Mine/My Sound.pcxq"
echo "other" > "$home/.vst3/Other Plugin.vst3/module"
printf '#!/bin/sh\n' > "$home/.local/bin/my-tool"
echo "precious" > "$work/outside/precious"
documents="$(cd "$home/Documents" && find . -type f -exec md5sum {} + | sort)"
earlier "$home" "$shared"
user_manifest="$home/.local/share/Zorvan/PavloreCorvanthil.installed"
shared_manifest="$shared/Zorvan/.PavloreCorvanthil.installed"
[ -f "$user_manifest" ] && [ -f "$shared_manifest" ] || fail "the earlier script wrote no manifests"
cache_files=("$home"/.cache/ardour7/vst/*.v3i)
[ -f "${cache_files[0]}" ] || fail "the earlier script recorded no Ardour cache file"

set_dir="$shared/Zorvan/Default Presets/PavloreCorvanthil/Ver.$version"
vst3="$home/.vst3/Pavlore Corvanthil.vst3"
lv2="$home/.lv2/Pavlore Corvanthil.lv2"
notes="$vst3/Contents/my-notes.txt"
own_preset="$set_dir/My Own.pcxq"
changed_preset="$set_dir/C Ionian Major/C Maj +3rd +1 Oct Up.pcxq"
echo "mine" > "$notes"
echo "mine" > "$own_preset"
echo "<!-- changed -->" >> "$changed_preset"
echo "# changed" >> "$lv2/manifest.ttl"
printf 'file %s %s\n' "$(sha256sum < "$work/outside/precious" | cut -d' ' -f1)" "$work/outside/precious" >> "$user_manifest"

# ---- the package takes the shared part away ----------------------------------------
dpkgr "$root" --install "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
[ ! -e "$shared_manifest" ] || fail "the preinst left the earlier shared manifest"
grep -qF "earlier install: kept $own_preset (not the earlier install's)" "$work/dpkg.log" \
  || { cat "$work/dpkg.log"; fail "the preinst did not name the user's preset as kept"; }
grep -qF "earlier install: kept $changed_preset.earlier-install (changed since the earlier install)" "$work/dpkg.log" \
  || { cat "$work/dpkg.log"; fail "the preinst did not name the changed preset as kept"; }
[ "$(tail -n 1 "$changed_preset.earlier-install")" = "<!-- changed -->" ] || fail "the changed preset was not kept"
cmp -s "$changed_preset" "$build_dir/presets/Ver.$version/C Ionian Major/C Maj +3rd +1 Oct Up.pcxq" \
  || fail "the package's own preset is not in place beside the kept one"
verify="$(dpkgr "$root" --verify "$name" 2>&1)"
[ -z "$verify" ] || { printf '%s\n' "$verify"; fail "dpkg --verify after the install"; }

# ---- the home part --------------------------------------------------------------
sh "$move" home "$home" > "$work/home.log" 2>&1 || { cat "$work/home.log"; fail "the home part failed"; }
grep -qF "earlier install: kept $notes (not the earlier install's)" "$work/home.log" \
  || { cat "$work/home.log"; fail "the home part did not name the user's file as kept"; }
grep -qF "earlier install: kept $lv2/manifest.ttl.earlier-install (changed since the earlier install)" "$work/home.log" \
  || { cat "$work/home.log"; fail "the home part did not name the changed LV2 manifest as kept"; }
grep -q "earlier install: ignored line [0-9]* of $user_manifest" "$work/home.log" \
  || { cat "$work/home.log"; fail "the home part did not name the planted line"; }
for removed in "$home/.local/bin/corvanthil-host" "$home/.local/bin/$name" "${cache_files[0]}" \
               "$home/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop"; do
  grep -qxF "earlier install: removed $removed" "$work/home.log" || { cat "$work/home.log"; fail "the home part did not say it removed $removed"; }
done
if grep -qF "earlier install: removed $vst3" "$work/home.log"; then fail "the home part says it removed the VST3 bundle it kept"; fi
grep -q "earlier install: removed [1-9][0-9]* files and [1-9][0-9]* folders below $home" "$work/home.log" \
  || { cat "$work/home.log"; fail "the home part did not say how much it removed"; }
[ "$(cat "$work/outside/precious" 2>/dev/null)" = precious ] || fail "a planted manifest line removed a file"
expected="$(printf '%s\n' "Documents/Zorvan/Presets/PavloreCorvanthil/Mine/My Sound.pcxq" ".vst3/Other Plugin.vst3/module" \
  .local/bin/my-tool ".vst3/Pavlore Corvanthil.vst3/Contents/my-notes.txt" ".lv2/Pavlore Corvanthil.lv2/manifest.ttl.earlier-install" | sort)"
[ "$(files_below "$home")" = "$expected" ] || { files_below "$home"; fail "the home holds other files than the user's and the kept ones"; }
for folder in .local/share/Zorvan .local/share/applications .local/share/icons .cache "$vst3/Contents/$(uname -m)-linux"; do
  [ ! -e "$home/${folder#"$home/"}" ] || fail "the home part left the empty folder $folder"
done
[ "$(cd "$home/Documents" && find . -type f -exec md5sum {} + | sort)" = "$documents" ] || fail "~/Documents changed"

# Hosts, the shell and the menu find the package's files.
lv2_log="$(LV2_PATH="$home/.lv2:$root/usr/lib/lv2" lv2info "$uri" 2>&1)"
bundle="$(sed -n 's|^[[:space:]]*Bundle:[[:space:]]*file://||p' <<< "$lv2_log" | sed 's/%20/ /g' | sort -u)"
[ "$bundle" = "$root/usr/lib/lv2/Pavlore Corvanthil.lv2/" ] || { printf '%s\n' "$lv2_log"; fail "lilv finds the LV2 at [$bundle]"; }
if grep -qi duplicate <<< "$lv2_log"; then printf '%s\n' "$lv2_log"; fail "lilv still sees two copies"; fi
[ -z "$(find "$home/.vst3" -name '*.so')" ] || fail "a VST3 module is left in ~/.vst3"
for program in "$name" corvanthil-host; do
  found="$(PATH="$home/.local/bin:$root/usr/bin" command -v "$program")"
  [ "$found" = "$root/usr/bin/$program" ] || fail "a shell with ~/.local/bin first finds $program at $found"
done
[ -z "$(find "$home" -name '*.desktop')" ] || fail "a menu entry is left in the home"

# The earlier script's uninstall has no manifest left to go by.
earlier "$home" "$shared" --uninstall
verify="$(dpkgr "$root" --verify "$name" 2>&1)"
[ -z "$verify" ] || { printf '%s\n' "$verify" | head; fail "the earlier script's --uninstall removed files of the package"; }

# Removing the package leaves the kept files and their folders, nothing else.
dpkgr "$root" --remove "$name" > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg --remove failed"; }
expected="$(printf '%s\n' "${own_preset#"$root/"}" "${changed_preset#"$root/"}.earlier-install" | sort)"
[ "$(files_below "$root")" = "$expected" ] || { files_below "$root"; fail "dpkg --remove left more than the kept files"; }

# ---- an earlier install nobody changed: nothing of it stays ---------------------------
root="$work/clean-root"
home="$work/clean-home"
new_root "$root"
earlier "$home" "$root/opt"
dpkgr "$root" --install "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install over a clean earlier install"; }
if grep -q 'earlier install: kept' "$work/dpkg.log"; then cat "$work/dpkg.log"; fail "the preinst kept something of an unchanged earlier install"; fi
for removed in "$root/opt/Zorvan/Default Presets/PavloreCorvanthil/Ver.$version" "$root/opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"; do
  grep -qxF "earlier install: removed $removed" "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "the preinst did not say it removed $removed"; }
done
sh "$move" home "$home" > "$work/home.log" 2>&1 || { cat "$work/home.log"; fail "the home part failed on a clean earlier install"; }
[ -z "$(find "$home" -mindepth 1)" ] || { find "$home"; fail "the home part left something of a clean earlier install"; }
dpkgr "$root" --remove "$name" > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg --remove failed"; }
[ ! -e "$root/opt/Zorvan" ] || { cat "$work/remove.log"; find "$root/opt"; fail "dpkg --remove left /opt/Zorvan"; }

# ---- ~/.lv2 swapped since for a link to a copy elsewhere: nothing there goes ---------
home="$work/swapped-home"
earlier "$home" "$work/swapped-opt"
mv "$home/.lv2" "$work/lv2-copy"
ln -s "$work/lv2-copy" "$home/.lv2"
copy="$(cd "$work/lv2-copy" && find . -type f -exec md5sum {} + | sort)"
status=0
sh "$move" home "$home" > "$work/home.log" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$work/home.log"; fail "the home part exited $status with a swapped ~/.lv2, not 1 (copies may remain)"; }
[ "$(cd "$work/lv2-copy" && find . -type f -exec md5sum {} + | sort)" = "$copy" ] || fail "the home part changed a folder linked in since"
grep -qF "kept $home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl (its folder leads elsewhere than at the earlier install)" "$work/home.log" \
  || { cat "$work/home.log"; fail "the home part did not name what it kept behind the swapped link"; }
[ ! -e "$home/.vst3/Pavlore Corvanthil.vst3" ] || fail "the home part stopped at the swapped link"
# Where the recorded ~/.lv2 went cannot be told: the manifest stays for a
# later run, and the run says copies may remain.
[ -f "$home/.local/share/Zorvan/PavloreCorvanthil.installed" ] || fail "the manifest went while ~/.lv2 led elsewhere"
grep -qF "copies of the earlier install may remain" "$work/home.log" || { cat "$work/home.log"; fail "the run did not say copies may remain"; }

# ---- the oldest manifests: whole bundles, no contents ---------------------------------
home="$work/oldest-home"
shared="$work/oldest-opt"
earlier "$home" "$shared"
cache_files=("$home"/.cache/ardour7/vst/*.v3i)
for which in user shared; do
  text="$(cat "$here/fixtures/oldest-format-$which.installed")"
  text="${text//@HOME@/$home}"; text="${text//@SHARED@/$shared}"
  text="${text//@VERSION_SET@/Ver.$version}"; text="${text//@SCAN_CACHE@/${cache_files[0]}}"
  if [ "$which" = user ]; then printf '%s\n' "$text" > "$home/.local/share/Zorvan/PavloreCorvanthil.installed"
  else printf '%s\n' "$text" > "$shared/Zorvan/.PavloreCorvanthil.installed"; fi
done
sh "$move" home "$home" > "$work/home.log" 2>&1 && sh "$move" shared "$shared" >> "$work/home.log" 2>&1 \
  || { cat "$work/home.log"; fail "the oldest manifests were not taken"; }
for path in "$home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl" "$home/.vst3/Pavlore Corvanthil.vst3/Contents/$(uname -m)-linux/Pavlore Corvanthil.so" \
            "$home/.local/bin/corvanthil-host" "$home/.local/share/applications/com.zorvan.pavlorecorvanthil.desktop" \
            "$shared/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"; do
  [ ! -e "$path" ] && [ -f "$path.earlier-install" ] || fail "the oldest manifest's $path was not set aside"
  grep -qF "kept $path.earlier-install (recorded without its content" "$work/home.log" || { cat "$work/home.log"; fail "$path was not named"; }
done
[ ! -e "${cache_files[0]}" ] || fail "Ardour's cache file of the oldest manifest stayed"
[ ! -e "$home/.local/share/Zorvan" ] && [ ! -e "$shared/Zorvan/.PavloreCorvanthil.installed" ] || fail "an oldest-format manifest stayed"
echo "PASS"
