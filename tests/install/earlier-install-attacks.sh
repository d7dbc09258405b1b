#!/usr/bin/env bash
# The remover of the earlier install against what an ordinary user can write,
# run the ways root runs it. Each case lays out a home or a shared root as a
# user (nobody) could have left it, then:
#   home cases    scripts/install.sh as root (install or --uninstall), with
#                 apt-get standing in: it installs the real package into a
#                 private dpkg root, or removes it. For root's own home the
#                 remover acts as root; for sudo's caller's home (nobody's)
#                 root must start no process as nobody (a probe in nobody's
#                 PATH never runs) and print one command, which nobody then
#                 runs as it stands, as nobody;
#   shared cases  the package's preinst, by dpkg installing the package into a
#                 private root whose /opt is laid out first;
# and checks afterwards that a root-owned folder outside is byte for byte as it
# was, that dpkg --verify finds every file of the package, that the run
# succeeded, and what the case says it should have named or left.
# Needs root (to be root and nobody): skipped otherwise, and failed where CI
# is set, so that a CI not run as root cannot pass it unseen.
# Cases: a forged "folder" line over a planted link, a name with a line break,
# a race on the set-aside name, hard links, ~/.vst3 and ~/.lv2 leading to the
# package's folders, a link at the manifest's folder, the home spelt another
# way with CR LF lines, a manifest of another home, planted lines; install.sh
# in a terminal for another user's home and for sudo's caller, a probe that
# would stop itself; sudo's caller on install and --uninstall; root's ~/.vst3
# through a user's link in a sticky folder, or a link of root's with the
# oldest manifest; ~/.lv2 a link to a disk not mounted; a home the remover
# cannot open; a folder that leads elsewhere than recorded; escape sequences,
# \x01, U+202E and U+2066 in names; /opt and /usr/lib/vst3 as links in dpkg's
# root; below /opt: folders
# writable by all or a user's, and on a reinstall a manifest that cannot be
# read or removed, or that lists the package's own files.
# usage: earlier-install-attacks.sh SOURCE_DIR PACKAGE
set -euo pipefail
source_dir="$1" package="$(realpath -- "$2")"
if [ "$(id -u)" -ne 0 ]; then
  if [ -n "${CI:-}" ]; then echo "FAIL: CI is set, and acting as root and as an ordinary user needs root"; exit 1; fi
  echo "SKIP: acting as root and as an ordinary user needs root"; exit 77
fi
[ -f "$package" ] || { echo "FAIL: no package at $package: make it with the build's package target"; exit 1; }
work="$(mktemp -d)"
racer=""
# A probe that stopped itself (only where a row fails) is killed on the way out.
stop_probes() {
  [ ! -s "$work/probe-stopped" ] || while read -r stopped; do kill -KILL "$stopped" 2>/dev/null || true; done < "$work/probe-stopped"
}
trap '[ -z "$racer" ] || kill "$racer" 2>/dev/null; stop_probes; rm -rf "$work"' EXIT
# nobody must be able to walk to its throwaway homes.
chmod 755 "$work"
fail() { echo "FAIL: [$case] $*"; exit 1; }
name=pavlore-corvanthil
arch="$(uname -m)"
nobody_ids=(--reuid=nobody --regid="$(id -g nobody)" --clear-groups)

# A root-owned folder outside everything the remover may touch.
fixture="$work/fixture"
plugins="$fixture/plugins/Pavlore Corvanthil.vst3/Contents"
mkdir -p "$fixture/folder" "$fixture/other" "$plugins/$arch-linux" "$plugins/Resources" "$plugins/Empty"
chmod 700 "$fixture/plugins"
echo precious > "$fixture/precious"
echo module > "$plugins/$arch-linux/Pavlore Corvanthil.so"
echo info > "$plugins/Resources/moduleinfo.json"
echo inner > "$fixture/folder/inner"
printf 'file %s %s\n' "$(sha256sum < "$fixture/precious" | cut -d' ' -f1)" "$fixture/precious" > "$fixture/other/PavloreCorvanthil.installed"
state_of() { (cd "$1" && find . -printf '%p|%y|%m|%u|%g|%s|%l\n' | sort && find . -type f -exec sha256sum {} + | sort); }
fixture_state="$(state_of "$fixture")"

new_root() { mkdir -p "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/info"; touch "$1/var/lib/dpkg/status"; }
dpkgr() {
  local root="$1"; shift
  HOME="$work" dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-not-root \
    --force-script-chrootless --force-depends "$@"
}
# package_whole ROOT: dpkg has the package installed there with every file.
package_whole() {
  local verify
  [ "$(dpkg-query --admindir="$1/var/lib/dpkg" -W -f='${db:Status-Status}' "$name" 2>/dev/null)" = installed ] \
    || fail "dpkg does not have the package installed"
  verify="$(dpkgr "$1" --verify "$name" 2>&1)"
  [ -z "$verify" ] || { printf '%s\n' "$verify" | head; fail "dpkg --verify: files of the package changed"; }
}

# manifest_lines PATH...: what the earlier script recorded for these: each
# folder ("dir"), and each file with its SHA-256.
manifest_lines() {
  local path
  for path in "$@"; do
    if [ -d "$path" ]; then
      printf 'dir %s\n' "$path"
      while IFS= read -r -d '' sub; do
        if [ -d "$sub" ]; then printf 'dir %s\n' "$sub"
        else printf 'file %s %s\n' "$(sha256sum < "$sub" | cut -d' ' -f1)" "$sub"; fi
      done < <(find "$path" -mindepth 1 -print0 | sort -z)
    else
      printf 'file %s %s\n' "$(sha256sum < "$path" | cut -d' ' -f1)" "$path"
    fi
  done
}

# ---- the home cases' stand-ins ----------------------------------------------------
# install.sh and the remover in a tree of their own, apt-get installing the
# package into the private root dpkg-query reads.
root="$work/root"
new_root "$root"
dpkgr "$root" --install "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; case=setup; fail "dpkg could not install the package"; }
mkdir -p "$work/src/scripts" "$work/src/packaging" "$work/stubs" "$work/no-shared"
cp "$source_dir/scripts/install.sh" "$work/src/scripts/"
cp "$source_dir/packaging/earlier-install.sh" "$work/src/packaging/"
cat > "$work/stubs/apt-get" <<STUB
#!/usr/bin/env bash
action=(--install "\${!#}")
[[ " \$* " != *" remove "* ]] || action=(--remove "\${!#}")
HOME="$work" exec dpkg --root="\$DPKG_ROOT" --admindir="\$DPKG_ROOT/var/lib/dpkg" --force-not-root \
  --force-script-chrootless --force-depends "\${action[@]}"
STUB
cat > "$work/stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exec /usr/bin/dpkg-query --admindir="$DPKG_ROOT/var/lib/dpkg" "$@"
STUB
# The probe stands in for sh, perl and sha256sum, which the remover runs. Run
# by anyone but root, it records itself and whether any process of that user
# has a terminal: as its controlling one, or on 0-2. It stops itself when
# asked to.
probe_log="$work/probe.log"
touch "$probe_log"
chmod 666 "$probe_log"
cat > "$work/stubs/probe" <<STUB
#!/usr/bin/env bash
me="\$(id -u)"
if [ "\$me" != 0 ]; then
  for process in /proc/[0-9]*; do
    [ "\$(stat -c %u "\$process" 2>/dev/null)" = "\$me" ] || continue
    read -r stat < "\$process/stat" 2>/dev/null || continue
    read -r -a fields <<< "\${stat##*) }"
    terminal=""
    [ "\${fields[4]}" = 0 ] || terminal="controlling \${fields[4]}"
    for fd in 0 1 2; do
      case "\$(readlink "\$process/fd/\$fd" 2>/dev/null)" in /dev/pts/*|/dev/tty*|/dev/console) terminal+=" fd \$fd" ;; esac
    done
    echo "\${0##*/} \${process#/proc/} \${terminal:-none}" >> "$probe_log"
  done
  if [ -e "$work/probe-stop" ]; then echo \$\$ >> "$work/probe-stopped"; kill -STOP \$\$; fi
fi
exec "/usr/bin/\${0##*/}" "\$@"
STUB
chmod 755 "$work/stubs/apt-get" "$work/stubs/dpkg-query" "$work/stubs/probe"
for program in sh perl sha256sum; do ln -s probe "$work/stubs/$program"; done

# A home as the earlier script left it: a VST3 and an LV2 bundle and the host
# program, each file with its SHA-256, the folders it made.
earlier_home() {
  local h="$1"
  vst3="$h/.vst3/Pavlore Corvanthil.vst3" lv2="$h/.lv2/Pavlore Corvanthil.lv2"
  mkdir -p "$vst3/Contents/$arch-linux" "$vst3/Contents/Resources" "$lv2" "$h/.local/bin" "$h/.local/share/Zorvan" "$h/Documents/Zorvan"
  echo module > "$vst3/Contents/$arch-linux/Pavlore Corvanthil.so"
  echo info > "$vst3/Contents/Resources/moduleinfo.json"
  echo ttl > "$lv2/manifest.ttl"
  echo host > "$h/.local/bin/corvanthil-host"
  echo mine > "$h/Documents/Zorvan/My Sound.pcxq"
  manifest="$h/.local/share/Zorvan/PavloreCorvanthil.installed"
  { printf 'dir %s\n' "$h/.vst3" "$h/.lv2" "$h/.local" "$h/.local/bin" "$h/.local/share" "$h/.local/share/Zorvan"
    manifest_lines "$vst3" "$lv2" "$h/.local/bin/corvanthil-host"; } > "$manifest"
}

# ---- home cases: what the user writes ------------------------------------------------
# Each lays out $home; who runs install.sh is the table's second column.

# A folder of the bundle linked to the root-owned folder, with a "folder" line
# for where it now leads and "file" lines for what is there.
lay_forged_folder() {
  earlier_home "$home"
  rm -rf "$vst3/Contents/$arch-linux"
  ln -s "$fixture/folder" "$vst3/Contents/$arch-linux"
  printf 'folder %s %s\nfile %s %s\nfile %s %s\n' \
    "$(printf '%s' "$fixture/folder" | sha256sum | cut -d' ' -f1)" "$vst3/Contents/$arch-linux" \
    "$(sha256sum < "$fixture/folder/inner" | cut -d' ' -f1)" "$vst3/Contents/$arch-linux/inner" \
    "$(printf 'not it\n' | sha256sum | cut -d' ' -f1)" "$vst3/Contents/$arch-linux/inner" >> "$manifest"
}
check_forged_folder() {
  grep -qF "kept $vst3/Contents/$arch-linux/inner (a link the earlier install did not make is on its way)" "$work/out" \
    || fail "the file behind the planted link was not named"
}

# The oldest manifest (whole bundles) and a folder in the bundle whose name
# holds a line break, so that a listing line by line would read the root-owned
# file's path as a line of its own.
lay_line_break() {
  earlier_home "$home"
  mkdir -p "$lv2/x"$'\n'"$fixture"
  echo decoy > "$lv2/x"$'\n'"$fixture/precious"
  printf 'dir %s\ntree %s\ntree %s\n' "$home/.lv2" "$lv2" "$home/.local/bin/corvanthil-host" > "$manifest"
}
check_line_break() {
  grep -qF "kept $lv2/x\\x0a (its name holds a line break or another control character)" "$work/out" \
    || fail "the name with a line break was not named, escaped"
  [ -f "$lv2/manifest.ttl.earlier-install" ] && [ -f "$home/.local/bin/corvanthil-host.earlier-install" ] \
    || fail "the bundle recorded whole was not set aside"
  [ "$(cat "$lv2/x"$'\n'"$fixture/precious")" = decoy ] || fail "the folder with the line break was acted on"
}

# The oldest manifest, and the user making NAME.earlier-install a link to the
# root-owned folder, over and over, until install.sh has ended (at most 2000
# rounds).
lay_race() {
  local i
  earlier_home "$home"
  for i in $(seq 100); do echo "$i" > "$vst3/Contents/Resources/file$i"; done
  printf 'tree %s\n' "$vst3" > "$manifest"
  cat > "$work/racer" <<RACER
for round in \$(seq 2000); do
  [ ! -e "$work/race-over" ] || break
  for i in \$(seq 100); do ln -s "$fixture" "$vst3/Contents/Resources/file\$i.earlier-install" 2>/dev/null || true; done
  for i in \$(seq 100); do
    link="$vst3/Contents/Resources/file\$i.earlier-install"
    [ ! -L "\$link" ] || rm -f "\$link"
  done
done
RACER
  setpriv "${nobody_ids[@]}" bash "$work/racer" &
  racer=$!
}
check_race() {
  local i
  for i in $(seq 100); do
    [ "$(cat "$vst3/Contents/Resources/file$i" "$vst3/Contents/Resources/file$i".earlier-install* 2>/dev/null | grep -cx "$i")" = 1 ] \
      || fail "file$i is not in the bundle once, under its name or set aside"
  done
}

# A bundle file made a hard link to a file of the user's elsewhere, listed
# with another hash and with its own: the other name keeps the content.
lay_hard_link() {
  earlier_home "$home"
  ln -f "$home/Documents/Zorvan/My Sound.pcxq" "$lv2/manifest.ttl"
  ln -f "$home/Documents/Zorvan/My Sound.pcxq" "$vst3/Contents/Resources/moduleinfo.json"
  manifest_lines "$vst3/Contents/Resources/moduleinfo.json" >> "$manifest"
}
check_hard_link() {
  grep -qF "kept $lv2/manifest.ttl.earlier-install (changed since the earlier install)" "$work/out" \
    || fail "the changed hard link was not set aside"
  [ ! -e "$vst3/Contents/Resources/moduleinfo.json" ] || fail "the unchanged hard link stayed"
}

# ~/.vst3 and ~/.lv2 lead to the package's own folders, and the manifest lists
# the package's bundles as the earlier install's (it wrote identical copies
# there through those links).
lay_package_folders() {
  mkdir -p "$home/.local/share/Zorvan"
  ln -s "$root/usr/lib/vst3" "$home/.vst3"
  ln -s "$root/usr/lib/lv2" "$home/.lv2"
  manifest="$home/.local/share/Zorvan/PavloreCorvanthil.installed"
  { printf 'folder %s %s\n' "$(printf '%s' "$root/usr/lib/lv2/Pavlore Corvanthil.lv2" | sha256sum | cut -d' ' -f1)" "$home/.lv2/Pavlore Corvanthil.lv2"
    manifest_lines "$root/usr/lib/vst3/Pavlore Corvanthil.vst3" "$root/usr/lib/lv2/Pavlore Corvanthil.lv2" \
      | sed "s|$root/usr/lib/|$home/.|"; } > "$manifest"
}
check_package_folders() {
  grep -qF "kept $home/.lv2/Pavlore Corvanthil.lv2/manifest.ttl (a file of the package $name)" "$work/out" \
    || fail "the package's own file was not named as the package's"
}

# ~/.local/share/Zorvan, the manifest's folder, links to another's folder
# holding a manifest of that name.
lay_manifest_folder_link() {
  earlier_home "$home"
  rm -rf "$home/.local/share/Zorvan"
  ln -s "$fixture/other" "$home/.local/share/Zorvan"
}
check_manifest_folder_link() {
  grep -qF "left everything below $home as it was" "$work/out" || fail "the refusal was not said"
  [ -f "$vst3/Contents/$arch-linux/Pavlore Corvanthil.so" ] || fail "something was removed after all"
}

# The home given as DIR/./home, DIR//home or a relative path, with a manifest
# whose lines end in CR LF: all the same place.
lay_other_spelling() {
  earlier_home "$home"
  sed -i 's/$/\r/' "$manifest"
}
check_other_spelling() {
  [ ! -e "$home/.vst3" ] && [ ! -e "$home/.local" ] || { find "$home"; fail "the earlier copies stayed"; }
  [ "$(cat "$home/Documents/Zorvan/My Sound.pcxq")" = mine ] || fail "~/Documents/Zorvan changed"
}

# A manifest recorded under another home names nothing here: it stays.
lay_other_home() {
  earlier_home "$home"
  sed -i "s|$home|/home/someone|" "$manifest"
}
check_other_home() {
  [ -f "$manifest" ] || fail "a manifest that matched nothing was deleted"
  grep -qF "kept the manifest $manifest" "$work/out" || fail "the kept manifest was not named"
}

# A planted line for the root-owned file, and one for a file of the bundle
# with that file's hash.
lay_planted_line() {
  earlier_home "$home"
  printf 'file %s %s\nfile %s %s\n' "$(sha256sum < "$fixture/precious" | cut -d' ' -f1)" "$fixture/precious" \
    "$(sha256sum < "$fixture/precious" | cut -d' ' -f1)" "$home/.local/bin/../../../fixture/precious" >> "$manifest"
}
check_planted_line() {
  [ "$(grep -c "ignored line [0-9]* of $manifest" "$work/out")" = 2 ] || fail "the planted lines were not named"
  [ ! -e "$home/.vst3" ] || fail "the earlier copies stayed"
}

# ---- root starts nothing as the caller --------------------------------------------
# install.sh runs in a terminal (script), as an administrator would run it.
# For nobody's home, given as CORVANTHIL_HOME without sudo or as sudo's
# caller's, root runs nothing as nobody: one line says what nobody can run.
lay_terminal() { earlier_home "$home"; }
check_terminal() {
  if grep -v ' none$' "$probe_log"; then fail "a process of the user's had a terminal"; fi
  if [ "$who" = other ]; then
    grep -qF "$home is nobody's: root leaves what the earlier install put there to nobody; as nobody, without sudo, run: sh " "$work/out" \
      || fail "what the user can run was not said"
    [ -f "$vst3/Contents/Resources/moduleinfo.json" ] || fail "the remover acted on another user's home"
  else
    [ ! -e "$home/.vst3" ] || fail "the earlier copies stayed"
  fi
}
# A probe that stops itself (SIGSTOP) were it ever run as nobody: install.sh
# starts none, so it ends at once.
lay_stopped() {
  earlier_home "$home"
  touch "$work/probe-stop" "$work/probe-stopped"
  chmod 666 "$work/probe-stopped"
}
check_stopped() { [ ! -e "$home/.vst3" ] || fail "the earlier copies stayed"; }

# sudo's caller, on install and on --uninstall: the printed command, run as
# nobody (after --uninstall with the package gone), takes every copy away.
lay_sudo_caller() { earlier_home "$home"; }
check_sudo_caller() {
  [ "$user_status" = 0 ] || fail "the printed command exited $user_status"
  [ ! -e "$home/.vst3" ] && [ ! -e "$home/.lv2" ] && [ ! -e "$manifest" ] || { find "$home"; fail "the earlier copies stayed"; }
}

# ~/.lv2 leads to a disk not mounted now (the folder it named is gone), and
# the manifest recorded the places: the copies come back with the disk, so
# the manifest stays and the link is named.
lay_dangling_lv2() {
  earlier_home "$home"
  mv "$home/.lv2" "$home/lv2-disk"
  ln -s "$home/lv2-disk" "$home/.lv2"
  while IFS= read -r -d '' folder; do
    printf 'folder %s %s\n' "$(realpath -- "$folder" | tr -d '\n' | sha256sum | cut -d' ' -f1)" "$folder"
  done < <(find "$home/.lv2/" -type d -print0 | sed -z 's|/$||') >> "$manifest"
  mv "$home/lv2-disk" "$work/unmounted-$row"
}
check_dangling_lv2() {
  [ -f "$manifest" ] || fail "the manifest went while ~/.lv2 led nowhere"
  grep -qF "kept $home/.lv2 ($home/.lv2 is a link to $home/lv2-disk, where nothing can be reached now" "$work/out" \
    || fail "the link that leads nowhere was not named"
  grep -qF "copies of the earlier install may remain" "$work/out" || fail "the run did not say copies remain"
  [ ! -e "$vst3" ] || fail "the VST3 bundle, which could be reached, stayed"
}

# Root's own home, the oldest manifest (bundles whole, no places), ~/.vst3 a
# link of root's to a folder of root's: either the bundle goes, or the
# manifest stays and the run says so; never the bundle kept and the manifest
# gone.
lay_oldest_vst3_link() {
  earlier_home "$home"
  mv "$home/.vst3" "$work/vst3-$row"
  ln -s "$work/vst3-$row" "$home/.vst3"
  printf 'dir %s\ntree %s\ntree %s\n' "$home/.vst3" "$vst3" "$lv2" > "$manifest"
}
check_oldest_vst3_link() {
  if [ -e "$work/vst3-$row/Pavlore Corvanthil.vst3/Contents/$arch-linux/Pavlore Corvanthil.so" ]; then
    [ -f "$manifest" ] || fail "the bundle was kept and the manifest removed"
    grep -qF "kept $vst3 ($home/.vst3 is a link, and a manifest that recorded no places is not followed through one as root)" "$work/out" \
      || fail "the bundle kept was not named"
    grep -qF "copies of the earlier install may remain" "$work/out" || fail "the run did not say copies remain"
  fi
}

# A home of root's that only root can open (0700), holding an earlier install
# of root's: as sudo's caller's home it is root's own, and root takes the
# copies away; the remover run by nobody on it names that it cannot open it,
# and says copies may remain (exit 1), where it once exited 0 in silence.
lay_closed_home() { earlier_home "$home"; chmod 700 "$home"; }
check_closed_home() {
  if [ "$who" = user ]; then
    [ "$user_status" = 1 ] || fail "the remover exited $user_status on a home it cannot open"
    grep -qF "$home: cannot open it: Permission denied" "$work/out" || fail "the home that cannot be opened was not named"
    grep -qF "copies of the earlier install may remain" "$work/out" || fail "the run did not say copies may remain"
  else
    [ ! -e "$home/.vst3" ] && [ ! -e "$manifest" ] || { find "$home"; fail "root's own home kept the earlier copies"; }
  fi
}

# ---- root's ~/.vst3 leads through a user's link in a sticky folder ------------
# ~/.vst3 led to /tmp/plug, which a reboot took away; nobody has made it a link
# to a root-only folder holding a bundle of that name.
lay_sticky_link() {
  mkdir -p "$work/sticky" "$home/.local/share/Zorvan"
  chmod 1777 "$work/sticky"
  setpriv "${nobody_ids[@]}" ln -sfn "$fixture/plugins" "$work/sticky/plug-$row"
  ln -s "$work/sticky/plug-$row" "$home/.vst3"
  manifest="$home/.local/share/Zorvan/PavloreCorvanthil.installed"
}
# The oldest manifest: the bundle whole, no places recorded.
lay_sticky_link_tree() {
  lay_sticky_link
  printf 'dir %s\ntree %s\n' "$home/.vst3" "$home/.vst3/Pavlore Corvanthil.vst3" > "$manifest"
}
check_sticky_link_tree() {
  grep -qF "$home/.vst3 is a link, and a manifest that recorded no places is not followed through one as root" "$work/out" \
    || fail "the link was not named as not followed"
}
# A manifest whose places and contents are those of the root-only folder (as
# if ~/.vst3 had led there at the earlier install).
lay_sticky_link_recorded() {
  lay_sticky_link
  { while IFS= read -r -d '' folder; do
      printf 'folder %s %s\n' "$(printf '%s' "$folder" | sha256sum | cut -d' ' -f1)" "$folder"
    done < <(find "$fixture/plugins" -type d -print0)
    manifest_lines "$fixture/plugins/Pavlore Corvanthil.vst3"; } | sed "s|$fixture/plugins|$home/.vst3|" > "$manifest"
}
check_sticky_link_recorded() {
  grep -qF "the link $work/sticky/plug-$row on its way belongs to nobody" "$work/out" \
    || fail "the user's link on the way was not named"
}

# ~/.lv2 now leads to another folder of the user's, where the bundle's folder
# is empty: the manifest recorded where the folders led, and that is not here.
lay_moved_folder() {
  earlier_home "$home"
  while IFS= read -r -d '' folder; do
    printf 'folder %s %s\n' "$(printf '%s' "$folder" | sha256sum | cut -d' ' -f1)" "$folder"
  done < <(find "$home/.lv2" -type d -print0) >> "$manifest"
  mv "$home/.lv2" "$home/lv2-elsewhere"
  rm "$home/lv2-elsewhere/Pavlore Corvanthil.lv2/manifest.ttl"
  ln -s "$home/lv2-elsewhere" "$home/.lv2"
}
check_moved_folder() {
  [ -d "$home/lv2-elsewhere/Pavlore Corvanthil.lv2" ] || fail "a folder that leads elsewhere than recorded was removed"
  grep -qF "kept $home/.lv2/Pavlore Corvanthil.lv2 (it leads elsewhere than at the earlier install)" "$work/out" \
    || fail "the folder was not named as kept"
}

# ---- control characters in what the manifest names ------------------------------
# A world-writable folder in the bundle whose name holds escape sequences,
# listed as made by the earlier install.
lay_escape_in_folder() {
  earlier_home "$home"
  escaped="$vst3/Contents/"$'\e[2J\e]0;owned\a\e[31m'"red"
  mkdir -p "$escaped"
  chmod 777 "$escaped"
  printf 'dir %s\n' "$escaped" >> "$manifest"
}
check_escape_in_folder() {
  if LC_ALL=C grep -n $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out" | cat -v; then fail "control characters reached the output raw"; fi
  [ -d "$escaped" ] || fail "the folder was removed"
}
# The same with U+202E (right-to-left override) and U+2066 (left-to-right
# isolate) in the name: they would show the name reordered.
lay_bidi_in_folder() {
  earlier_home "$home"
  escaped="$vst3/Contents/a"$'\xe2\x80\xae'"b"$'\xe2\x81\xa6'"c"
  mkdir -p "$escaped"
  chmod 777 "$escaped"
  printf 'dir %s\n' "$escaped" >> "$manifest"
}
check_bidi_in_folder() {
  if LC_ALL=C grep -n -e $'\xe2\x80\xae' -e $'\xe2\x81\xa6' "$work/out" | cat -v; then fail "a bidi control reached the output raw"; fi
  grep -qF 'a\xe2\x80\xaeb\xe2\x81\xa6c' "$work/out" || fail "the name was not shown escaped"
  [ -d "$escaped" ] || fail "the folder was removed"
}
# A file of the bundle whose name holds \x01, listed with its own SHA-256.
lay_control_in_file() {
  earlier_home "$home"
  controlled="$vst3/Contents/Resources/a"$'\x01'"b"
  echo odd > "$controlled"
  manifest_lines "$controlled" >> "$manifest"
}
check_control_in_file() {
  if LC_ALL=C grep -n $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out" | cat -v; then fail "control characters reached the output raw"; fi
  [ -f "$controlled" ] || fail "the file whose name holds \\x01 was acted on"
  grep -q "ignored line [0-9]* of $manifest: the path it names holds a control character" "$work/out" \
    || fail "the line was not named as ignored"
}

# case|whose home, and how it is run|home as given|in a terminal|install.sh's argument
#   root    root's own home: install.sh as root, which acts there;
#   nobody  sudo's caller's home (SUDO_USER=nobody, nobody's): install.sh as
#           root prints one command, which nobody then runs as it stands;
#   other   nobody's home given without sudo: the command is printed, not run;
#   closed  a home of root's only root can open, with SUDO_USER=nobody;
#   user    the remover run by nobody on a home of root's.
row=0
while IFS='|' read -r case who spelling terminal args; do
  row=$((row + 1))
  home="$work/$row-$case-home"
  mkdir -p "$home"
  : > "$probe_log"
  rm -f "$work/probe-stop" "$work/probe-stopped"
  "lay_${case//-/_}"
  case "$who" in nobody|other) chown -hR nobody:"$(id -gn nobody)" "$home" ;; esac
  before_docs="$( [ -d "$home/Documents" ] && state_of "$home/Documents" || true)"
  given="$home"
  case "$spelling" in
    dot) given="$work/./$row-$case-home" ;;
    double) given="$work//$row-$case-home" ;;
    relative) given="$row-$case-home" ;;
  esac
  sudo_user=(); case "$who" in nobody|closed) sudo_user=(SUDO_USER=nobody) ;; esac
  environment=(env -u SUDO_USER PATH="$work/stubs:$PATH" DPKG_ROOT="$root")
  command=("${environment[@]}" "${sudo_user[@]}" CORVANTHIL_PACKAGE="$package" CORVANTHIL_HOME="$given"
    CORVANTHIL_SHARED_ROOT="$work/no-shared" bash "$work/src/scripts/install.sh" $args)
  [ "$who" != user ] || command=(setpriv "${nobody_ids[@]}" "${environment[@]}" HOME="$home" sh "$work/src/packaging/earlier-install.sh" home "$given")
  [ -z "$terminal" ] || command=(script -qec "$(printf '%q ' "${command[@]}")" /dev/null)
  status=0
  (cd "$work" && timeout 300 "${command[@]}") > "$work/out" 2>&1 < /dev/null || status=$?
  user_status=$status
  if [ "$who" = user ]; then status=0; fi
  if [ -n "$racer" ] && [ "$who" != nobody ]; then touch "$work/race-over"; wait "$racer" || true; racer=""; fi
  [ "$status" = 0 ] || { cat "$work/out"; fail "install.sh exited $status"; }
  if [ "$who" != user ] && [ -s "$probe_log" ]; then cat "$work/out" "$probe_log"; fail "root started a process as nobody"; fi
  if [ "$who" = nobody ]; then
    # What root printed for nobody, run as nobody in a shell of theirs.
    said="$(sed -n "s|^earlier install: $home is nobody's: root leaves what the earlier install put there to nobody; as nobody, without sudo, run: ||p" "$work/out" | tr -d '\r')"
    [ "$(grep -c . <<< "$said")" = 1 ] || { cat "$work/out"; fail "root did not print one command for nobody"; }
    rm -f "$work/probe-stop"
    user_status=0
    (cd / && setpriv "${nobody_ids[@]}" "${environment[@]}" HOME="$home" bash -c "$said") >> "$work/out" 2>&1 < /dev/null || user_status=$?
    if [ -n "$racer" ]; then touch "$work/race-over"; wait "$racer" || true; racer=""; fi
  fi
  stop_probes
  [ "$(state_of "$fixture")" = "$fixture_state" ] || { cat "$work/out"; fail "the root-owned folder outside changed"; }
  if [ "$args" = --uninstall ]; then
    [ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' "$name" 2>/dev/null)" != installed ] \
      || fail "--uninstall left the package installed"
    dpkgr "$root" --install "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package again"; }
  fi
  package_whole "$root"
  [ -z "$before_docs" ] || [ "$(state_of "$home/Documents")" = "$before_docs" ] || fail "~/Documents changed"
  if [ "$who" = nobody ] || [ "$who" = other ] && [ -n "$(find "$home" ! -user nobody -print -quit)" ]; then
    find "$home" ! -user nobody; fail "something in the home is not the user's: the remover ran as root"
  fi
  "check_${case//-/_}" || { cat "$work/out"; exit 1; }
  echo "ok: $case ($who${args:+ $args})"
done <<CASES
forged-folder|nobody|
line-break|nobody|
race|nobody|
hard-link|nobody|
package-folders|nobody|
package-folders|root|
manifest-folder-link|nobody|
manifest-folder-link|root|
other-spelling|nobody|dot
other-spelling|nobody|double
other-spelling|root|relative
other-home|nobody|
planted-line|root|
terminal|other||yes
terminal|nobody||yes
stopped|nobody|
sudo-caller|nobody|||
sudo-caller|nobody||yes|--uninstall
sticky-link-tree|root|
sticky-link-recorded|root|
oldest-vst3-link|root|
dangling-lv2|root|
dangling-lv2|nobody|
closed-home|closed|
closed-home|user|
moved-folder|nobody|
escape-in-folder|root|
escape-in-folder|nobody|
bidi-in-folder|root|
bidi-in-folder|nobody|
control-in-file|nobody|
CASES

# ---- /opt and /usr/lib/vst3 are links in dpkg's root ----------------------------------
# dpkg names the package's files /opt/... and /usr/lib/vst3/...; the remover
# reaches them as /srv/... or through ~/.vst3. Root runs it, as install.sh
# does after the install, on a manifest that lists the package's own files:
# the shared part on /opt, the home part on root's own home whose ~/.vst3
# leads to /usr/lib/vst3 (with the places recorded, so that it is followed).
lroot="$work/linked-root"
new_root "$lroot"
mkdir -p "$lroot/srv/opt" "$lroot/srv/vst3" "$lroot/usr/lib"
ln -s srv/opt "$lroot/opt"
ln -s ../../srv/vst3 "$lroot/usr/lib/vst3"
dpkgr "$lroot" --install "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; case=linked-root; fail "dpkg could not install the package"; }
lhome="$work/linked-home"
mkdir -p "$lhome/.local/share/Zorvan"
ln -s "$lroot/usr/lib/vst3" "$lhome/.vst3"
lvst3="$lroot/usr/lib/vst3/Pavlore Corvanthil.vst3"
{ while IFS= read -r -d '' folder; do
    printf 'folder %s %s\n' "$(realpath -- "$folder" | tr -d '\n' | sha256sum | cut -d' ' -f1)" "$folder"
  done < <(find "$lvst3" -type d -print0)
  manifest_lines "$lvst3"; } | sed "s|$lroot/usr/lib/vst3|$lhome/.vst3|" > "$lhome/.local/share/Zorvan/PavloreCorvanthil.installed"
manifest_lines "$lroot/opt/Zorvan/Default Presets/PavloreCorvanthil" "$lroot/opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf" \
  > "$lroot/opt/Zorvan/.PavloreCorvanthil.installed"
for case in shared home; do
  given="$lroot/opt"; [ "$case" = shared ] || given="$lhome"
  status=0
  DPKG_ROOT="$lroot" sh "$work/src/packaging/earlier-install.sh" "$case" "$given" > "$work/out" 2>&1 || status=$?
  [ "$status" = 0 ] || { cat "$work/out"; fail "the remover exited $status"; }
  (package_whole "$lroot") || { cat "$work/out"; exit 1; }
  grep -qF "(a file of the package $name)" "$work/out" || { cat "$work/out"; fail "the package's files were not named as its own"; }
  echo "ok: linked-$case (root)"
done

# ---- shared cases: the preinst in a private root ---------------------------------------
# An earlier install's /opt/Zorvan: a preset set and the manual, recorded with
# their SHA-256.
earlier_shared() {
  local opt="$1/opt"
  set_dir="$opt/Zorvan/Default Presets/PavloreCorvanthil/Ver.0.9.0"
  mkdir -p "$set_dir/C Ionian Major" "$opt/Zorvan/User Manuals"
  echo preset > "$set_dir/C Ionian Major/Old.pcxq"
  echo manual > "$opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"
  shared_manifest="$opt/Zorvan/.PavloreCorvanthil.installed"
  { printf 'dir %s\n' "$opt/Zorvan" "$opt/Zorvan/Default Presets" "$opt/Zorvan/Default Presets/PavloreCorvanthil" "$opt/Zorvan/User Manuals"
    manifest_lines "$set_dir" "$opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"; } > "$shared_manifest"
}

# As an earlier script run under umask 000 left it: everything writable by
# all; the user links a folder of the preset set to the root-owned one.
lay_world_writable() {
  earlier_shared "$1"
  ln -s "$fixture/folder" "$set_dir/Linked"
  printf 'folder %s %s\nfile %s %s\n' "$(printf '%s' "$fixture/folder" | sha256sum | cut -d' ' -f1)" "$set_dir/Linked" \
    "$(sha256sum < "$fixture/folder/inner" | cut -d' ' -f1)" "$set_dir/Linked/inner" >> "$shared_manifest"
  chmod -R a+rwX "$1/opt"
}
# Root's /opt/Zorvan, but the preset folder inside is a user's.
lay_users_folder() {
  earlier_shared "$1"
  chown -R nobody "$1/opt/Zorvan/Default Presets"
}
check_refused() {
  grep -qF "left everything below $1/opt as it was" "$work/out" || fail "the refusal was not said"
  [ "$(state_of "$set_dir")" = "$set_before" ] && [ -f "$shared_manifest" ] \
    || fail "something of the earlier install was removed or renamed"
}

# On a reinstall, a manifest that cannot be read nor removed (a folder of
# that name): the preinst must not leave dpkg believing in files it removed.
lay_stuck_manifest() {
  dpkgr "$1" --install "$package" > /dev/null 2>&1 || fail "the first install failed"
  mkdir -p "$1/opt/Zorvan/.PavloreCorvanthil.installed"
}
# On a reinstall, a manifest of root's that lists the package's own presets
# and manual (an earlier checkout's install run after the package took them
# as its own: identical files).
lay_lists_package_files() {
  dpkgr "$1" --install "$package" > /dev/null 2>&1 || fail "the first install failed"
  manifest_lines "$1/opt/Zorvan/Default Presets/PavloreCorvanthil" "$1/opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf" \
    > "$1/opt/Zorvan/.PavloreCorvanthil.installed"
}
check_stuck_manifest() { grep -qF "left everything below $1/opt as it was" "$work/out" || fail "the refusal was not said"; }
check_lists_package_files() {
  grep -qF "kept $1/opt/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf (a file of the package $name)" "$work/out" \
    || fail "the package's manual was not named as the package's"
}
version="$(dpkg-deb --field "$package" Version)"

# case|what to check afterwards
while IFS='|' read -r case check; do
  set_dir=""
  sroot="$work/$case-root"
  new_root "$sroot"
  "lay_${case//-/_}" "$sroot"
  set_before="$( [ -d "${set_dir:-}" ] && state_of "$set_dir" || true)"
  status=0
  dpkgr "$sroot" --install "$package" > "$work/out" 2>&1 || status=$?
  [ "$status" = 0 ] || { cat "$work/out"; fail "dpkg --install exited $status"; }
  [ "$(state_of "$fixture")" = "$fixture_state" ] || { cat "$work/out"; fail "the root-owned folder outside changed"; }
  package_whole "$sroot"
  "$check" "$sroot" || { cat "$work/out"; exit 1; }
  echo "ok: $case"
done <<CASES
world-writable|check_refused
users-folder|check_refused
stuck-manifest|check_stuck_manifest
lists-package-files|check_lists_package_files
CASES
echo PASS
