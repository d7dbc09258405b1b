#!/usr/bin/env bash
# scripts/install.sh's arguments and messages, with stand-ins on PATH for
# sudo, apt-get, dpkg-query and the build tools (each notes its call), so that
# nothing is built and the machine's apt is never called:
#   - --help and -h print the usage and exit 0; any other argument, or two,
#     is refused with the usage on stderr and exit 2; neither builds anything;
#   - an ordinary user without sudo is told how to install (as root, or with
#     sudo) before anything is built;
#   - --uninstall removes the package with apt-get through sudo, and takes
#     away what the earlier install script left in the home and shared roots;
#   - an empty argument is refused like any other, and builds nothing;
#   - apt-get waits for its lock (DPkg::Lock::Timeout) and, when the wait
#     ends with apt's own message, the script says which process holds the
#     lock (a real one, held here with fcntl as apt and dpkg do), or that an
#     open file description lock names none;
#   - a newer version on the machine, installed or in any state dpkg keeps a
#     version for, is named and left as it is: apt-get is never called;
#   - a package installs with apt-get, and the earlier script's leftovers go;
#     one that cannot go is named, its manifest kept for the next run, and
#     install and --uninstall alike succeed, saying that copies remain; a
#     manifest that is a FIFO gets advice about the manifest.
# usage: install-command.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }
name=pavlore-corvanthil

# The scripts install.sh runs, in a copy of the tree of their own: a build,
# were one started, would find nothing of the real one.
mkdir -p "$work/src/scripts" "$work/src/packaging"
cp "$source_dir/scripts/install.sh" "$source_dir/scripts/build.sh" "$source_dir/scripts/env.sh" "$work/src/scripts/"
cp "$source_dir/packaging/earlier-install.sh" "$work/src/packaging/"

# Stand-ins. Each appends "NAME ARGS" to $work/calls; apt-get answers as
# STUB_APT says (ok, or lock), dpkg-query with STUB_STATE ("installed 1.2.0").
stubs="$work/stubs"
mkdir -p "$stubs"
stub() {
  { echo '#!/usr/bin/env bash'; echo "echo \"${1} \$*\" >> $work/calls"; cat; } > "$stubs/$1"
  chmod 755 "$stubs/$1"
}
stub sudo <<'STUB'
[ "$1" != -v ] || exit 0
exec "$@"
STUB
stub apt-get <<'STUB'
if [ "${STUB_APT:-ok}" = lock ]; then
  echo "E: Unable to acquire the dpkg frontend lock ($STUB_LOCK), is another process using it?" >&2
  exit 100
fi
STUB
stub dpkg-query <<'STUB'
[ -n "${STUB_STATE:-}" ] || { echo "dpkg-query: no packages found matching pavlore-corvanthil" >&2; exit 1; }
printf '%s' "$STUB_STATE"
STUB
for tool in cmake cpack ninja; do stub "$tool" <<< 'exit 1'; done

# A PATH of the machine's programs without sudo, the stand-ins before it.
mkdir -p "$work/nosudo"
shopt -s nullglob
for program in /usr/local/bin/* /usr/bin/* /bin/*; do
  [ "${program##*/}" = sudo ] || [ -e "$work/nosudo/${program##*/}" ] || ln -s "$program" "$work/nosudo/${program##*/}"
done
with_sudo="$stubs:$work/nosudo"
without_sudo="$work/nosudo-stubs:$work/nosudo"
mkdir -p "$work/nosudo-stubs"
for tool in apt-get dpkg-query cmake cpack ninja; do cp "$stubs/$tool" "$work/nosudo-stubs/"; done

# An ordinary user: nobody, when the test runs as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups); fi

# The package to install: its name and version are all the script reads.
make_package() {
  mkdir -p "$work/pkg-$1/DEBIAN"
  printf 'Package: %s\nVersion: %s\nArchitecture: all\nMaintainer: Zorvan <support@zorvan.example>\nDescription: stand-in\n' \
    "$name" "$1" > "$work/pkg-$1/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$work/pkg-$1" "$work/${name}_$1_all.deb" > /dev/null
}
make_package 1.0.0
package="$work/${name}_1.0.0_all.deb"

# An earlier install's leftovers in throwaway roots: one program and the
# manual, each with its manifest, as the earlier script recorded them.
lay_out_earlier() {
  home="$work/home" shared="$work/opt"
  rm -rf "$home" "$shared"
  mkdir -p "$home/.local/bin" "$home/.local/share/Zorvan" "$home/Documents/Zorvan" "$shared/Zorvan/User Manuals"
  echo "old host" > "$home/.local/bin/corvanthil-host"
  echo "old manual" > "$shared/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf"
  echo "mine" > "$home/Documents/Zorvan/My Sound.pcxq"
  printf 'dir %s\ndir %s\ndir %s\ndir %s\nfile %s %s\n' "$home/.local" "$home/.local/bin" "$home/.local/share" "$home/.local/share/Zorvan" \
    "$(sha256sum < "$home/.local/bin/corvanthil-host" | cut -d' ' -f1)" "$home/.local/bin/corvanthil-host" \
    > "$home/.local/share/Zorvan/PavloreCorvanthil.installed"
  printf 'dir %s\ndir %s\nfile %s %s\n' "$shared/Zorvan" "$shared/Zorvan/User Manuals" \
    "$(sha256sum < "$shared/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf" | cut -d' ' -f1)" \
    "$shared/Zorvan/User Manuals/PavloreCorvanthil Manual.pdf" > "$shared/Zorvan/.PavloreCorvanthil.installed"
  [ "${#as_user[@]}" -eq 0 ] || chown -R nobody "$home" "$shared"
}
earlier_gone() {
  [ ! -e "$work/home/.local" ] && [ ! -e "$work/opt/Zorvan" ] || { find "$work/home" "$work/opt"; fail "$1: the earlier install's leftovers stayed"; }
  [ "$(cat "$work/home/Documents/Zorvan/My Sound.pcxq")" = mine ] || fail "$1: ~/Documents/Zorvan changed"
}

# run_install PATH ARGS...: the script as the ordinary user; sets status.
run_install() {
  local path="$1"; shift
  : > "$work/calls"
  chmod 666 "$work/calls"
  status=0
  env PATH="$path" HOME="$work/home" CORVANTHIL_HOME="$work/home" CORVANTHIL_SHARED_ROOT="$work/opt" \
    "${as_user[@]}" bash "$work/src/scripts/install.sh" "$@" > "$work/out" 2> "$work/err" < /dev/null || status=$?
}
expect() {
  local what="$1" wanted="$2"
  [ "$status" = "$wanted" ] || { cat "$work/out" "$work/err"; fail "$what: exit $status, not $wanted"; }
}
built_nothing() {
  if grep -E '^(cmake|cpack|ninja|apt-get)' "$work/calls"; then fail "$1: built or called apt"; fi
}

# ---- arguments --------------------------------------------------------------------
while IFS='|' read -r args wanted; do
  read -r -a argv <<< "$args"
  run_install "$with_sudo" "${argv[@]}"
  expect "install.sh $args" "$wanted"
  built_nothing "install.sh $args"
  if [ "$wanted" = 0 ]; then
    grep -q '^Usage: bash scripts/install.sh' "$work/out" || fail "install.sh $args printed no usage"
    [ ! -s "$work/err" ] || fail "install.sh $args wrote to stderr"
  else
    grep -q '^Usage: bash scripts/install.sh' "$work/err" || fail "install.sh $args put no usage on stderr"
    [ ! -s "$work/out" ] || fail "install.sh $args wrote to stdout"
  fi
done <<CASES
--help|0
-h|0
--uninstal|2
install|2
--uninstall --help|2
--help extra|2
-x|2
CASES

run_install "$with_sudo" ''
expect "install.sh ''" 2
built_nothing "install.sh ''"
grep -q "unknown option ''" "$work/err" && grep -q '^Usage: bash scripts/install.sh' "$work/err" \
  || { cat "$work/err"; fail "install.sh '' was not refused with the usage"; }

# ---- an ordinary user without sudo --------------------------------------------------
if [ "${#as_user[@]}" -gt 0 ] || [ "$(id -u)" -ne 0 ]; then
  for args in "" --uninstall; do
    lay_out_earlier
    run_install "$without_sudo" $args
    expect "install.sh $args without sudo" 1
    built_nothing "install.sh $args without sudo"
    grep -q "as root" "$work/err" && grep -q "sudo" "$work/err" || { cat "$work/err"; fail "install.sh $args without sudo did not say how to install"; }
    [ -f "$work/home/.local/bin/corvanthil-host" ] || fail "install.sh $args without sudo changed the home"
  done
fi

# ---- --uninstall -------------------------------------------------------------------
lay_out_earlier
STUB_STATE="installed 1.0.0" run_install "$with_sudo" --uninstall
expect "--uninstall" 0
built_nothing_but_remove="$(grep -E '^(cmake|cpack|ninja)' "$work/calls" || true)"
[ -z "$built_nothing_but_remove" ] || fail "--uninstall built"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=[0-9]* remove -y -qq $name\$" "$work/calls" \
  || { cat "$work/calls"; fail "--uninstall did not remove the package with apt-get through sudo"; }
earlier_gone --uninstall
grep -q "earlier install: removed 1 files and 4 folders below $work/home" "$work/out" || { cat "$work/out"; fail "--uninstall did not say what it removed"; }

# Not installed: apt-get is not asked.
lay_out_earlier
run_install "$with_sudo" --uninstall
expect "--uninstall with nothing installed" 0
if grep -q '^apt-get' "$work/calls"; then fail "--uninstall asked apt-get to remove a package that is not installed"; fi
grep -q "is not installed" "$work/out" || fail "--uninstall did not say the package is not installed"
earlier_gone "--uninstall with nothing installed"

# ---- installing a package made elsewhere ------------------------------------------------
# Another program holds the package lock until apt-get's wait ends; the
# script finds who it is. apt and dpkg lock with fcntl (a process's lock);
# an open file description lock shows no process in /proc/locks.
while IFS='|' read -r how said; do
  lay_out_earlier
  rm -f "$work/lock-frontend" "$work/locked"
  python3 -c 'import fcntl, struct, sys, time
lock = open(sys.argv[1], "w")
if sys.argv[3] == "process": fcntl.lockf(lock, fcntl.LOCK_EX)
else: fcntl.fcntl(lock, fcntl.F_OFD_SETLK, struct.pack("hhqqi", fcntl.F_WRLCK, 0, 0, 0, 0))
open(sys.argv[2], "w").close(); time.sleep(120)' "$work/lock-frontend" "$work/locked" "$how" &
  holder=$!
  for _ in $(seq 100); do [ -e "$work/locked" ] || sleep 0.1; done
  CORVANTHIL_PACKAGE="$package" CORVANTHIL_LOCK_TIMEOUT=7 STUB_APT=lock STUB_LOCK="$work/lock-frontend" run_install "$with_sudo"
  kill "$holder"
  said="${said//@PID@/$holder}" holder=""
  [ "$status" -ne 0 ] || fail "install reported success with apt's lock held"
  grep -q "apt-get -o DPkg::Lock::Timeout=7 install" "$work/calls" || { cat "$work/calls"; fail "apt-get was not told to wait for its lock"; }
  grep -qF "after 7 seconds, $said still holds $work/lock-frontend" "$work/err" \
    || { cat "$work/err"; fail "install did not say what holds apt's lock ($how)"; }
  if grep -q 'process -1' "$work/err"; then fail "install named process -1"; fi
  [ -f "$work/home/.local/bin/corvanthil-host" ] || fail "install with apt's lock held took the earlier install away"
done <<CASES
process|process @PID@ (python3)
description|a process unknown to /proc/locks (an open file description lock)
CASES

# A newer version is on the machine: installed, or cut short in any state.
for state in installed half-installed unpacked half-configured triggers-awaited triggers-pending; do
  lay_out_earlier
  CORVANTHIL_PACKAGE="$package" STUB_STATE="$state 1.2.0" run_install "$with_sudo"
  expect "install under a newer version, $state" 1
  if grep -q '^apt-get' "$work/calls"; then fail "install called apt-get with a newer version $state"; fi
  grep -q "$name 1.2.0 is .*, and the one built here (1.0.0) is older; nothing was changed" "$work/err" \
    || { cat "$work/err"; fail "install did not name both versions ($state)"; }
done
grep -q "$name 1.2.0 is on the machine, triggers-pending, and" "$work/err" || { cat "$work/err"; fail "install did not name dpkg's state"; }

# The same version, an older one, and a newer one's leftover settings are
# installed over.
for state in "installed 1.0.0" "installed 0.9.0" "config-files 1.2.0" ""; do
  lay_out_earlier
  CORVANTHIL_PACKAGE="$package" STUB_STATE="$state" run_install "$with_sudo"
  expect "install over [$state]" 0
  grep -qF "apt-get -o DPkg::Lock::Timeout=300 install -y -qq --reinstall $package" "$work/calls" \
    || { cat "$work/calls"; fail "install over [$state] did not install the package with apt-get"; }
  earlier_gone "install over [$state]"
done
# A copy the remover may not remove (in a folder of root's inside the user's
# home): named, the manifest kept, and install and --uninstall alike exit 0
# with the package step done, saying that copies remain.
if [ "${#as_user[@]}" -gt 0 ]; then
  while IFS='|' read -r args state done; do
    lay_out_earlier
    chown root "$work/home/.local/bin"
    CORVANTHIL_PACKAGE="$package" STUB_STATE="$state" run_install "$with_sudo" $args
    expect "install.sh $args with an earlier copy that cannot go" 0
    grep -qF "could not remove $work/home/.local/bin/corvanthil-host" "$work/out" || { cat "$work/out"; fail "$args: the copy left was not named"; }
    grep -qF "install.sh: $done; some of the earlier install's copies remain, as said above." "$work/err" \
      || { cat "$work/err"; fail "$args: install.sh did not say the package step is done and copies remain"; }
    [ -f "$work/home/.local/share/Zorvan/PavloreCorvanthil.installed" ] || fail "$args: the manifest of a copy left was deleted"
    # Once it can go, the next run finds the manifest and takes it away.
    chown nobody "$work/home/.local/bin"
    CORVANTHIL_PACKAGE="$package" STUB_STATE="$state" run_install "$with_sudo" $args
    expect "install.sh $args again once the copy can go" 0
    [ ! -e "$work/home/.local" ] || { find "$work/home"; fail "$args: the next run did not take away what the first left"; }
  done <<CASES
||the package is installed
--uninstall|installed 1.0.0|the package is not installed
CASES
fi
# A manifest that is not a plain file (a FIFO): nothing is read or changed,
# and the advice is about the manifest, not about who may write.
lay_out_earlier
rm "$work/home/.local/share/Zorvan/PavloreCorvanthil.installed"
mkfifo "$work/home/.local/share/Zorvan/PavloreCorvanthil.installed"
[ "${#as_user[@]}" -eq 0 ] || chown -h nobody "$work/home/.local/share/Zorvan/PavloreCorvanthil.installed"
CORVANTHIL_PACKAGE="$package" run_install "$with_sudo"
expect "install with a FIFO for a manifest" 0
grep -qF "the copies go once the manifest is again the plain file the earlier install wrote" "$work/out" \
  || { cat "$work/out"; fail "the FIFO manifest got no advice that fits it"; }
if grep -q "can write to" "$work/out"; then cat "$work/out"; fail "the FIFO manifest got advice about who may write"; fi
[ -f "$work/home/.local/bin/corvanthil-host" ] || fail "something was removed without a manifest read"
echo "PASS"
