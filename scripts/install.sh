#!/usr/bin/env bash
# Installs or removes the Debian package pavlore-corvanthil, through sudo when
# not run as root (--help says more).
#
# Environment, for the tests:
#   CORVANTHIL_PACKAGE       install this package file; build nothing
#   CORVANTHIL_HOME          the home holding the earlier script's copies
#                            (default: $HOME, or sudo's caller's home)
#   CORVANTHIL_SHARED_ROOT   the folder holding Zorvan/ (default: /opt)
#   CORVANTHIL_LOCK_TIMEOUT  seconds to wait for apt's lock (default: 300)
#   DPKG_ROOT                the root whose dpkg database says which files are
#                            a package's (default: the machine's)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name=pavlore-corvanthil

usage() {
  cat <<'TEXT'
Usage: bash scripts/install.sh [--uninstall | --help]

With no option: builds Release, makes the Debian package pavlore-corvanthil
(build/release/package/) and installs it with apt-get, through sudo when not
run as root. dpkg records every file it puts on the machine.

  --uninstall   remove the package with apt-get
  -h, --help    show this help and exit

Either way, what the install script of earlier versions put in your home
folder (~/.vst3, ~/.lv2, ~/.local/bin, the menu entry) and in /opt/Zorvan is
taken away too: its unchanged copies, the folders they leave empty and its
manifests. A copy changed since is kept as NAME.earlier-install and named; a
file of yours inside those folders stays and is named. Nothing where others
could have written, and no file of a package, is touched. Presets and
settings in ~/Documents/Zorvan never are. A manifest goes only once every
place it records is gone or set aside; a place that cannot be reached (a link
to a disk not mounted, a folder that cannot be opened) is named, and the
manifest stays for a later run.

Run it as yourself: it asks sudo for the package alone and takes your home's
copies away with your own rights. Run as root (or through sudo) it takes away
only root's own home's copies: for any other home, sudo's caller's included,
it runs nothing as that user and prints the one command they can run as
themselves, without sudo.

Another apt or dpkg run holding the package lock is waited for (5 minutes).
A newer version on the machine, installed or cut short, is left as it is.

Exit status, the same for install and --uninstall: 0 once the package is
installed (removed, or found not installed, with --uninstall), also where
earlier copies remain: those are named, with what would let them go, and a
last line says so; 1 when nothing was installed or removed (apt failed, sudo
is missing or refused, a newer version is on the machine); 2 for a wrong
argument, with nothing done.
TEXT
}

mode=install
if [ $# -gt 1 ]; then usage >&2; exit 2; fi
# An empty argument is refused like any other unknown one: a caller's unset
# variable must not start minutes of building.
if [ $# -eq 1 ]; then
  case "$1" in
    --uninstall) mode=uninstall ;;
    -h|--help) usage; exit 0 ;;
    *) echo "install.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
fi

# Root's commands go through sudo; checked before minutes of building.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "install.sh: installing a package needs root, and sudo is not installed." >&2
    echo "install.sh: run it as root (su -c 'bash scripts/install.sh'), or install sudo, allow yourself to use it, and run it again." >&2
    exit 1
  fi
  if ! sudo -v; then
    echo "install.sh: sudo did not let you in: run it as root, or as a user sudo allows." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

# The earlier script's per-user copies are in the home of the user who ran it,
# also when this runs through sudo.
home="${CORVANTHIL_HOME:-}"
if [ -z "$home" ]; then
  home="$HOME"
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ]; then
    home="$(getent passwd "$SUDO_USER" | cut -d: -f6)" || true
    [ -n "$home" ] || home="$HOME"
  fi
fi
shared="${CORVANTHIL_SHARED_ROOT:-/opt}"
lock_timeout="${CORVANTHIL_LOCK_TIMEOUT:-300}"

# lock_holder FILE: "process PID (NAME)" for whoever holds a lock on FILE, as
# /proc/locks shows it (apt and dpkg lock with fcntl; readable by anyone). A
# lock is known by its file's device and inode ("MAJ:MIN:INODE", the device
# numbers in hex): an inode number alone repeats across file systems. An open
# file description lock names no process (pid -1).
lock_holder() {
  local major minor inode id fields pid
  read -r major minor inode < <(stat -L -c '%Hd %Ld %i' -- "$1" 2>/dev/null) || return 1
  id="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")"
  while read -r -a fields; do
    [ "${fields[1]:-}" != "->" ] && [ "${fields[5]:-}" = "$id" ] || continue
    pid="${fields[4]}"
    if [ "$pid" = -1 ]; then
      echo "a process unknown to /proc/locks (an open file description lock)"
    else
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo "ended since"))"
    fi
    return 0
  done < /proc/locks
  return 1
}

# apt_run ARGS...: apt-get through sudo, waiting for the package lock while
# another apt or dpkg run holds it; when the wait ends, says who holds it.
apt_run() {
  local log status holder lock=/var/lib/dpkg/lock-frontend
  if holder="$(lock_holder "$lock")"; then
    echo "install.sh: $holder holds $lock; waiting up to $lock_timeout seconds for it." >&2
  fi
  log="$(mktemp)"
  set +e
  { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_timeout" "$@" \
      2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
  status="${PIPESTATUS[0]}"
  set -e
  if [ "$status" -ne 0 ] && grep -q -e 'Unable to acquire the dpkg' -e 'Could not get lock' "$log"; then
    lock="$(sed -n 's/.*dpkg frontend lock (\(.*\)), is another process.*/\1/p; s/.*Could not get lock \(.*\)\. It is held.*/\1/p' "$log" | head -n 1)"
    holder="$(lock_holder "${lock:-/var/lib/dpkg/lock-frontend}")" || holder="another apt or dpkg run"
    echo "install.sh: after $lock_timeout seconds, $holder still holds ${lock:-the package lock}." >&2
    echo "install.sh: nothing was installed or removed; run it again when that has finished." >&2
  fi
  rm -f "$log"
  return "$status"
}

# package_state: dpkg's state of the package and its version ("installed
# 1.0.0"); "not-installed" when dpkg has never heard of it.
package_state() {
  dpkg-query -W -f='${db:Status-Status} ${Version}' "$name" 2>/dev/null || echo not-installed
}

# earlier_install: takes away what the earlier install script left, in the
# home with the rights of whoever runs this (as root, the remover acts on a
# home of root's alone, and for another user's home prints the command that
# user can run), in the shared folder as root unless it is the user's own.
# Fails when copies remain; the remover has named them.
earlier_install() {
  local shared_cmd=() status=0
  sh "$root/packaging/earlier-install.sh" home "$home" || status=$?
  if [ -e "$shared/Zorvan/.PavloreCorvanthil.installed" ] || [ -L "$shared/Zorvan/.PavloreCorvanthil.installed" ]; then
    [ -w "$shared/Zorvan" ] || shared_cmd=("${sudo_cmd[@]}")
    "${shared_cmd[@]}" sh "$root/packaging/earlier-install.sh" shared "$shared" || status=$?
  fi
  return "$status"
}
# earlier_left DONE: after a remover that failed, what that means.
earlier_left() {
  echo "install.sh: $1; some of the earlier install's copies remain, as said above." >&2
}

if [ "$mode" = uninstall ]; then
  case "$(package_state)" in
    not-installed*|config-files*) echo "The package $name is not installed." ;;
    *) apt_run remove -y -qq "$name"; echo "Removed the package $name." ;;
  esac
  earlier_install || earlier_left "the package is not installed"
  exit 0
fi

package="${CORVANTHIL_PACKAGE:-}"
if [ -z "$package" ]; then
  # The product alone: the tests' packages are not on a musician's machine.
  source "$root/scripts/env.sh"
  bash "$root/scripts/build.sh" "${package_build[@]}"
  out="$root/build/release/package"
  rm -rf "$out"
  (cd "$root/build/release" && cpack -G DEB -B "$out" >/dev/null)
  packages=("$out"/"$name"_*.deb)
  [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "install.sh: cpack made no package" >&2; exit 1; }
  package="${packages[0]}"
fi
built="$(dpkg-deb --field "$package" Version)"
read -r state installed < <(package_state) || true
# Any state with the package's files on the machine counts, not only
# "installed": a newer version cut short while unpacking is still newer.
case "$state" in
  installed) being="is installed" ;;
  not-installed|config-files|"") being="" ;;
  *) being="is on the machine, $state" ;;
esac
if [ -n "$being" ] && [ -n "${installed:-}" ] && dpkg --compare-versions "$installed" gt "$built"; then
  echo "install.sh: $name $installed $being, and the one built here ($built) is older; nothing was changed." >&2
  echo "install.sh: to go back to $built, remove the installed one first (bash scripts/install.sh --uninstall)." >&2
  exit 1
fi
# --reinstall: a rebuild of the same version replaces the installed files too.
# The package's own preinst takes away the earlier script's files in /opt.
apt_run install -y -qq --reinstall "$package"
echo "Installed ${package##*/}"
# The package is in place whatever the earlier copies do: the remover has
# named what stays, and the install has succeeded.
earlier_install || earlier_left "the package is installed"

