#!/usr/bin/env bash
# The Debian package of this build, made by the build step before the tests
# (`cmake --build BUILD --target package`, which scripts/test.sh runs), and
# handled by dpkg in private roots (never the machine's own folders):
#   - its name, version and fields, and its files: exactly the installed places
#     users and hosts look in, both preset sets as the build wrote them;
#     lintian finds no error and no warning (where lintian is installed);
#   - Depends and Recommends name exactly what the shipped binaries link
#     (their NEEDED libraries) and what they open or start themselves;
#   - installed, every file is in place with the modes Debian wants (folders,
#     programs and modules 0755, the rest 0644), and an install made under
#     umask 002 from files the build left group-writable has the same modes;
#     every shipped binary carries the hardening Debian's own packages get;
#     lilv finds the LV2 through LV2_PATH, and the validator loads the
#     installed VST3;
#   - a file of the user's inside the installed VST3 bundle survives a purge,
#     with its folder, dpkg says so, and nothing else stays;
#   - installed over an earlier version, nothing the earlier one shipped and
#     this one does not stays behind.
# Last, it installs the package into INSTALLED_ROOT for the real-host tests.
# usage: package.sh BUILD_DIR PACKAGE VALIDATOR LV2_URI VERSION INSTALLED_ROOT BUILT_BINARY...
set -euo pipefail
build_dir="$1" package="$2" validator="$3" uri="$4" version="$5" installed_root="$6"
shift 6
built_binaries=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
name=pavlore-corvanthil
vst3="usr/lib/vst3/Pavlore Corvanthil.vst3"
lv2="usr/lib/lv2/Pavlore Corvanthil.lv2"
presets="opt/Zorvan/Default Presets/PavloreCorvanthil"

# ---- the package --------------------------------------------------------------
make_it="make it with: cmake --build $build_dir --target package (scripts/test.sh does)"
[ -f "$package" ] || fail "no package at $package: $make_it"
for binary in "${built_binaries[@]}"; do
  [ "$binary" -ot "$package" ] || fail "the package is older than $binary: $make_it"
done
field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = "$name" ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not the project's $version"
[ "$(field Section)" = sound ] || fail "section $(field Section)"
# dpkg-shlibdeps read the binaries: the C library and the audio file library
# the host reads with are among them.
for library in libc6 libsndfile1; do
  field Depends | grep -q "\\b$library (>= " || fail "Depends lacks $library: $(field Depends)"
done

if command -v lintian > /dev/null; then
  lintian --fail-on error,warning "$package" > "$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
fi

# ---- dpkg in a private root ---------------------------------------------------
# dpkgr ROOT ARGS...: dpkg acting on ROOT and its own database there. The
# libraries the package depends on live in the machine's database, not in
# ROOT's, so installing forces past them.
new_root() { mkdir -p "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/info"; touch "$1/var/lib/dpkg/status"; }
dpkgr() {
  local root="$1"; shift
  HOME="$work" dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-not-root \
    --force-script-chrootless --force-depends "$@"
}
# Everything below ROOT but dpkg's own database, one path per line.
contents() { (cd "$1" && find . -path ./var -prune -o -printf '%P\n' | grep -v '^$' | sort); }
install_into() {
  new_root "$1"
  dpkgr "$1" --install "$2" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install ${2##*/}"; }
}

root="$work/root"
install_into "$root" "$package"
[ "$(dpkgr "$root" --status "$name" | sed -n 's/^Status: //p')" = "install ok installed" ] \
  || fail "dpkg does not hold the package as installed"

# What dpkg recorded is exactly what is there, and nothing lies outside the
# places users and hosts look in (and the Debian documents, folders included).
dpkgr "$root" --listfiles "$name" | sed 's|^/||' | grep -v '^\.\?$' | sort > "$work/listed"
contents "$root" > "$work/present"
diff "$work/listed" "$work/present" > /dev/null || { diff "$work/listed" "$work/present"; fail "dpkg's list and the files differ"; }
places="^(usr|usr/lib|usr/lib/vst3|usr/lib/lv2|usr/bin|usr/share|usr/share/applications|usr/share/icons(/hicolor(/256x256(/apps)?)?)?"
places+="|usr/share/man(/man1)?|usr/share/doc|usr/share/lintian(/overrides)?|opt|opt/Zorvan|opt/Zorvan/Default Presets"
places+="|$vst3(/.*)?|$lv2(/.*)?|usr/bin/$name|usr/bin/corvanthil-host"
places+="|usr/share/applications/com\\.zorvan\\.pavlorecorvanthil\\.desktop"
places+="|usr/share/icons/hicolor/256x256/apps/com\\.zorvan\\.pavlorecorvanthil\\.png"
places+="|usr/share/man/man1/($name|corvanthil-host)\\.1\\.gz|usr/share/doc/$name(/copyright|/changelog\\.gz)?"
places+="|usr/share/lintian/overrides/$name|$presets|$presets/(Ver\\.$version|All)(/.*)?"
places+="|opt/Zorvan/User Manuals(/PavloreCorvanthil Manual\\.pdf)?)$"
stray="$(grep -v -E "$places" "$work/present" || true)"
[ -z "$stray" ] || fail "the package holds files outside its places: $stray"

# Every place of the table is filled, with the modes a user needs: programs
# and modules executable by all, everything else readable by all, written by
# none but root.
executables=("$vst3/Contents/$(uname -m)-linux/Pavlore Corvanthil.so" "$lv2/libPavlore Corvanthil.so"
             "usr/bin/$name" usr/bin/corvanthil-host)
readables=("$lv2/manifest.ttl" "$lv2/dsp.ttl" usr/share/applications/com.zorvan.pavlorecorvanthil.desktop
           usr/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png
           "usr/share/man/man1/$name.1.gz" usr/share/man/man1/corvanthil-host.1.gz
           "usr/share/doc/$name/copyright" "usr/share/doc/$name/changelog.gz"
           "opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf")
for file in "${executables[@]}"; do
  [ -f "$root/$file" ] || fail "missing $file"
  [ "$(stat -c %a "$root/$file")" = 755 ] || fail "$file has mode $(stat -c %a "$root/$file"), not 755"
done
for file in "${readables[@]}"; do
  [ -f "$root/$file" ] || fail "missing $file"
done
while IFS= read -r path; do
  mode="$(stat -c %a "$root/$path")"
  if [ -d "$root/$path" ]; then
    [ "$mode" = 755 ] || fail "folder $path has mode $mode"
  elif ! printf '%s\n' "${executables[@]}" | grep -qxF "$path"; then
    [ "$mode" = 644 ] || fail "$path has mode $mode, not 644"
  fi
done < "$work/present"
"$root/usr/bin/corvanthil-host" --help > /dev/null || fail "the installed host does not run"
# Each man page's header names the version it documents.
for page in "$name" corvanthil-host; do
  header="$(zcat "$root/usr/share/man/man1/$page.1.gz" | grep -m1 '^\.TH')"
  grep -qF "$version" <<<"$header" || fail "the man page of $page does not name version $version: $header"
done

# The same modes from an install made under umask 002 out of bundle files the
# build left group-writable, as such a builder's build leaves them.
modes() { (cd "$1" && find . -path ./var -prune -o -printf '%P %m\n' | grep -v '^ ' | sort); }
bundle_files=("$build_dir/PavloreCorvanthil_artefacts"/*/{VST3,LV2})
find "${bundle_files[@]}" -printf '%m %p\0' > "$work/built-modes"
restore_modes() { while IFS=' ' read -r -d '' mode path; do chmod "$mode" "$path"; done < "$work/built-modes"; }
trap 'restore_modes; rm -rf "$work"' EXIT
chmod -R g+w "${bundle_files[@]}"
(umask 002 && DESTDIR="$work/umask002" cmake --install "$build_dir" --prefix /usr > "$work/install.log" 2>&1) \
  || { cat "$work/install.log"; fail "cmake --install under umask 002 failed"; }
restore_modes
diff <(modes "$root") <(modes "$work/umask002") > "$work/modes.diff" \
  || { cat "$work/modes.diff"; fail "installed under umask 002, the modes differ from the package's"; }

# ---- what the shipped binaries link, open and are hardened with -------------
binaries=("${executables[@]/#/$root/}")
# listed PACKAGE_FIELD: its package names, without versions or alternatives.
listed() { field "$1" | tr ',' '\n' | sed 's/[|(].*//; s/[[:space:]]//g' | grep -v '^$' | sort -u; }
# Each library a binary names as NEEDED, as the package this machine has it from.
for binary in "${binaries[@]}"; do
  for library in $(readelf -dW "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # ldd shows the dynamic loader by its path alone.
    path="$(ldd "$binary" | awk -v l="$library" '$1 == l && $2 == "=>" { print $3 }
                                                 { n = split($1, p, "/") } n > 1 && p[n] == l { print $1 }')"
    [ -n "$path" ] || fail "${binary#$root/} needs $library, which this machine lacks"
    # With /lib a link to /usr/lib, dpkg knows a library under one of the two names.
    owner=
    for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr${path#/usr}"; do
      owner="$(dpkg -S "$candidate" 2>/dev/null | head -n 1)" && break
    done
    [ -n "$owner" ] || fail "no package holds $path (needed by ${binary#$root/})"
    echo "${owner%%:*}" >> "$work/linked"
  done
done
# What the binaries open by name at run time (JUCE loads the X libraries with
# dlopen) or start (the desktop's opener): every such name in them must be in
# this table, which says what the package holds of it.
#   name in the binaries   package       field
opened_table="
libX11.so.6       libx11-6      Depends
libXext.so.6      libxext6      Depends
libXcursor.so.1   libxcursor1   Recommends
libXinerama.so.1  libxinerama1  Recommends
libXrandr.so.2    libxrandr2    Recommends
xdg-open          xdg-utils     Recommends
libXss.so.1       -             none
"
# libXss is opened only to keep the screen saver off, which nothing of ours
# asks for.
# The names are constant strings (.rodata), where the linked libraries and
# their symbol versions are not.
for binary in "${binaries[@]}"; do readelf -p .rodata -W "$binary"; done \
  | grep -oE 'lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*|xdg-open' | sort -u > "$work/opened"
while read -r opened; do
  grep -q "^$opened " <<<"$opened_table" || fail "the binaries name $opened, which they neither link nor is in the table of what they open"
done < "$work/opened"
while read -r opened provider kind; do
  [ -n "$opened" ] || continue
  grep -qxF "$opened" "$work/opened" || fail "the table lists $opened, which no shipped binary names"
  [ "$kind" = none ] || echo "$provider" >> "$work/$kind"
done <<<"$opened_table"
wanted_depends="$(sort -u "$work/linked" "$work/Depends")"
[ "$(listed Depends)" = "$wanted_depends" ] \
  || fail "Depends is [$(field Depends)]; the binaries link or open:" $wanted_depends
[ "$(listed Recommends)" = "$(sort -u "$work/Recommends")" ] \
  || fail "Recommends is [$(field Recommends)]; the binaries use when present:" $(sort -u "$work/Recommends")

# Hardening as Debian's own packages have it: the stack protector, fortified
# libc calls, relocations resolved at load (BIND_NOW) and then read-only
# (RELRO), in every binary the package ships.
for binary in "${binaries[@]}"; do
  shown="${binary#$root/}"
  readelf -dW "$binary" | grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b' || fail "$shown is not linked with BIND_NOW"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$shown has no RELRO segment"
  imported="$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')"
  grep -qx __stack_chk_fail <<<"$imported" || fail "$shown does not import __stack_chk_fail: no stack protector"
  grep -E '^__[a-z0-9_]+_chk$' <<<"$imported" | grep -qvx __stack_chk_fail \
    || fail "$shown imports no fortified (*_chk) call"
done

# Both preset sets are the build's, file for file.
(cd "$build_dir/presets/Ver.$version" && find . -type f -exec md5sum {} + | sort -k2) > "$work/built-presets"
[ -s "$work/built-presets" ] || fail "the build wrote no preset set"
for set in "Ver.$version" All; do
  (cd "$root/$presets/$set" && find . -type f -exec md5sum {} + | sort -k2) > "$work/shipped-presets"
  diff "$work/built-presets" "$work/shipped-presets" > /dev/null || fail "the shipped set $set differs from the build's"
done

# Hosts find the installed plug-ins where they are.
LV2_PATH="$root/usr/lib/lv2" lv2ls | grep -qxF "$uri" || fail "lilv does not find $uri through LV2_PATH"
bundle="$(LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" | sed -n 's|^[[:space:]]*Bundle:[[:space:]]*file://||p' | sed 's/%20/ /g' | sort -u)"
[ "$bundle" = "$root/$lv2/" ] || fail "lv2info shows the bundle at [$bundle], not the installed one"
bash "$here/../host/validate.sh" "$validator" "$root/$vst3" --only description,processing,state > "$work/validate.log" 2>&1 \
  || { cat "$work/validate.log"; fail "the validator did not pass the installed VST3"; }
tail -n 1 "$work/validate.log" | grep -qx PASS || { cat "$work/validate.log"; fail "the validator did not end with PASS"; }

# ---- removal keeps the user's file --------------------------------------------
echo "my own notes" > "$root/$vst3/my notes.txt"
dpkgr "$root" --purge "$name" > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge failed"; }
grep -qF "directory '/$vst3' not empty so not removed" "$work/purge.log" \
  || { cat "$work/purge.log"; fail "dpkg did not say it kept the bundle folder"; }
[ "$(cat "$root/$vst3/my notes.txt")" = "my own notes" ] || fail "the user's file did not survive the purge"
expected="$(printf '%s\n' usr usr/lib usr/lib/vst3 "$vst3" "$vst3/my notes.txt" | sort)"
[ "$(contents "$root")" = "$expected" ] || { contents "$root"; fail "more than the user's file stayed after the purge"; }

# ---- an upgrade leaves nothing of the earlier version ---------------------------
# The earlier version: this package with another version number and two files
# it ships and this one does not (an older preset set, a file in the bundle).
old="$work/old"
dpkg-deb --raw-extract "$package" "$old"
sed -i 's/^Version: .*/Version: 0.9.0/' "$old/DEBIAN/control"
mkdir -p "$old/$presets/Ver.0.9.0/C Ionian Major" "$old/$vst3/Contents/Resources"
echo "<zorvanPatch/>" > "$old/$presets/Ver.0.9.0/C Ionian Major/Old Sound.pcxq"
echo "old" > "$old/$vst3/Contents/Resources/old.txt"
(cd "$old" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | xargs -0 md5sum > DEBIAN/md5sums)
dpkg-deb --root-owner-group --build "$old" "$work/old.deb" > /dev/null

upgraded="$work/upgraded"
install_into "$upgraded" "$work/old.deb"
[ -f "$upgraded/$presets/Ver.0.9.0/C Ionian Major/Old Sound.pcxq" ] || fail "the earlier version did not install"
dpkgr "$upgraded" --install "$package" > "$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log"; fail "the upgrade failed"; }
[ "$(dpkgr "$upgraded" --status "$name" | sed -n 's/^Version: //p')" = "$version" ] || fail "the upgrade did not take"
contents "$upgraded" > "$work/after-upgrade"
diff "$work/present" "$work/after-upgrade" > /dev/null \
  || { diff "$work/present" "$work/after-upgrade"; fail "the upgrade left a different set of files than a fresh install"; }

# ---- for the real-host tests -----------------------------------------------------
rm -rf "$installed_root"
install_into "$installed_root" "$package"
echo "PASS: ${package##*/}"
