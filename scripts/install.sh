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
#   CORVANTHIL_HOME_PART_TIMEOUT  seconds the home part may take when it runs
#                            as sudo's caller (default: 300)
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
manifests, with your rights in your home folder. A copy changed since is kept
as NAME.earlier-install and named; a file of yours inside those folders stays
and is named. Nothing where others could have written, and no file of a
package, is touched. Presets and settings in ~/Documents/Zorvan never are.

Another apt or dpkg run holding the package lock is waited for (5 minutes).
A newer version on the machine, installed or cut short, is left as it is.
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
home_part_limit="${CORVANTHIL_HOME_PART_TIMEOUT:-300}"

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

# home_owner: how the home part runs, as root, on $home: "self" (as whoever
# runs this: root's own home, or not root), "UID GID" (as sudo's caller, for
# that user's home or a home of root's kept for them: root must not act on
# what a user can change under it), or "other UID" (another user's home: that
# user's process would be one root waits on and reads from, so it is not run).
home_owner() {
  local uid caller=""
  [ "$(id -u)" -eq 0 ] || { echo self; return; }
  uid="$(stat -L -c %u -- "$home")"
  [ -z "${SUDO_USER:-}" ] || caller="$(id -u -- "$SUDO_USER" 2>/dev/null)" || caller=""
  if [ "$uid" -eq 0 ] && [ -n "$caller" ]; then uid="$caller"; fi
  if [ "$uid" -eq 0 ]; then echo self
  elif [ "$uid" = "$caller" ]; then echo "$uid $(id -g -- "$SUDO_USER")"
  else echo "other $uid"
  fi
}

# as_owner UID GID CMD...: runs CMD as that user in a session of its own with
# no terminal, reading only the script on its standard input; what it says
# comes through a pipe and is shown printable. The user can trace, stop or
# fork that process: after $home_part_limit seconds it is killed and what its
# children still hold open is no longer read.
as_owner() {
  local uid="$1" gid="$2"; shift 2
  perl -e '
    use POSIX ();
    my ($limit, @cmd) = @ARGV;
    pipe(my $from, my $to) or die "install.sh: no pipe: $!\n";
    my $pid = fork // die "install.sh: cannot start the home part: $!\n";
    if (!$pid) {
      close $from;
      open(STDOUT, ">&", $to) and open(STDERR, ">&", $to) or POSIX::_exit(127);
      # Nothing else root holds open, a terminal on another descriptor
      # included, goes with it.
      opendir(my $fds, "/proc/self/fd") or POSIX::_exit(127);
      my @open = grep { /^\d+$/ && $_ > 2 } readdir $fds;
      closedir $fds;
      POSIX::close($_) for @open;
      exec @cmd or POSIX::_exit(127);
    }
    close $to;
    my $end = time + $limit;
    my ($status, $text, $open) = (undef, "", 1);
    my $bits = ""; vec($bits, fileno $from, 1) = 1;
    while (1) {
      # Once it has ended, what a child of its may still write gets 2 seconds.
      if (!defined $status && waitpid($pid, POSIX::WNOHANG()) == $pid) { $status = $?; $end = time + 2 if $end > time + 2; }
      last if defined $status && !$open;
      my $left = $end - time;
      last if $left <= 0;
      if (!$open) { select(undef, undef, undef, 0.1); next; }
      next unless select(my $r = $bits, undef, undef, $left < 1 ? $left : 1) > 0;
      my $got = sysread($from, my $chunk, 65536);
      if (!$got) { $open = 0; next; }
      $text .= $chunk;
      while ($text =~ s/\A([^\n]*)\n// || $text =~ s/\A([^\n]{4096})//) { print shown($1), "\n"; }
    }
    print shown($text), "\n" if $text ne "";
    if (!defined $status) {
      kill "KILL", $pid;
      waitpid $pid, 0;
      print "install.sh: the home part was still running after $limit seconds; it was stopped\n";
      exit 1;
    }
    exit(($status & 127) ? 1 : $status >> 8);
    sub shown {
      my ($s) = @_;
      $s =~ s{([\xc2-\xdf][\x80-\xbf]|[\xe0-\xef][\x80-\xbf]{2}|[\xf0-\xf4][\x80-\xbf]{3}|[\x00-\x1f\x7f-\xff])}{
        my $c = $1;
        length($c) > 1 && $c !~ /^\xc2[\x80-\x9f]/ ? $c : join "", map { sprintf "\\x%02x", ord } split //, $c;
      }ge;
      return $s;
    }
  ' "$home_part_limit" setsid -w setpriv --reuid="$uid" --regid="$gid" --init-groups -- \
    env -i PATH="$PATH" HOME="$home" ${DPKG_ROOT:+DPKG_ROOT="$DPKG_ROOT"} ${DPKG_ADMINDIR:+DPKG_ADMINDIR="$DPKG_ADMINDIR"} \
    ${LANG:+LANG="$LANG"} "$@"
}

# earlier_install: what the earlier install script left. The home part runs
# as the home's owner (read from its standard input: the checkout may be where
# that user cannot read); the shared part needs root unless its folder is the
# user's own.
earlier_install() {
  local shared_cmd=() owner status=0
  if [ -d "$home" ]; then
    read -r -a owner <<< "$(home_owner)"
    case "${owner[0]}" in
      self) sh -s home "$home" < "$root/packaging/earlier-install.sh" || status=1 ;;
      other)
        echo "install.sh: left the earlier install's copies in $home to its owner: as $(id -nu -- "${owner[1]}" 2>/dev/null || echo "user ${owner[1]}"), run: sh $(printf '%q' "$root/packaging/earlier-install.sh") home $(printf '%q' "$home")" ;;
      *) as_owner "${owner[@]}" sh -s home "$home" < "$root/packaging/earlier-install.sh" || status=1 ;;
    esac
  fi
  if [ -e "$shared/Zorvan/.PavloreCorvanthil.installed" ] || [ -L "$shared/Zorvan/.PavloreCorvanthil.installed" ]; then
    [ -w "$shared/Zorvan" ] || shared_cmd=("${sudo_cmd[@]}")
    "${shared_cmd[@]}" sh "$root/packaging/earlier-install.sh" shared "$shared" || status=1
  fi
  return "$status"
}

if [ "$mode" = uninstall ]; then
  case "$(package_state)" in
    not-installed*|config-files*) echo "The package $name is not installed." ;;
    *) apt_run remove -y -qq "$name"; echo "Removed the package $name." ;;
  esac
  earlier_install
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
# The package is in place whatever the earlier copies do: what could not be
# taken away is named above, and the install has succeeded.
earlier_install || echo "install.sh: some of the earlier install's copies could not be taken away (named above); the package is installed." >&2
