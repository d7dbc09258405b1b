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
# It runs with the rights of whoever starts it, and acts only where nobody
# else could have written: the manifest and every folder from the given one
# down to what it removes must belong to root or to the user it runs as, and
# no one else may write to them (for a user, a group of their own may). Where
# that does not hold it changes nothing, keeps the manifest and says why. The
# package's preinst runs as root, so below /opt only root's folders count.
# Run as root on a home that is not root's, it starts nothing as its owner
# and looks no further: it prints the one command that owner can run, as
# themselves, and exits 0.
#
# Only what the manifest lists is looked at, and only where it lies inside the
# earlier install's own targets (a bundle, a preset set, a program, the menu
# entry, the icon, the manual, Ardour's cache file for the VST3), reached
# without a link but a user's ~/.vst3 or ~/.lv2 itself (users keep those on
# other disks). Every link on the way from there must be root's or the user's,
# in a folder no one else may write to; as root, a manifest that recorded no
# places (the oldest) is not followed through such a link at all. A file or
# folder of a package is never touched: this package's are known by device
# and inode, whatever path leads there; others' by asking dpkg with the path
# both as reached and with links resolved.
#
# A file goes while it is what the earlier install wrote: a plain file with
# the SHA-256 the manifest recorded, in a folder that leads where it led then.
# A file changed since, and every file of a bundle or preset set that the
# oldest manifests recorded whole without contents (nothing tells the earlier
# install's files from others there), is kept under the name
# NAME.earlier-install, where no host, shell or menu takes it for the
# product's, and named; the new name is made without ever following a link.
# Files of the user's in a bundle recorded file by file stay where they are and
# are named. A name holding a line break or another control character, or a
# manifest line naming one, is never acted on; everything said is printable,
# with control and Unicode format characters as \xNN. A folder goes only when
# it is empty and leads where the manifest recorded.
#
# The manifest goes once every place it records is gone, set aside as
# NAME.earlier-install, or holds a package's file: an earlier checkout's
# `install.sh --uninstall` reads it, and would delete what a package now owns.
# It stays, so that a later run carries on from it, while a place cannot be
# reached (a link leading nowhere, as to a disk not mounted; a folder that
# cannot be opened; a link not followed as root; a folder that leads
# elsewhere than recorded), while something could not be removed, when none
# of its lines names a place below the given folder (recorded under another
# one), and when nothing could be acted on. Presets and settings in
# ~/Documents/Zorvan are not listed and never looked at.
#
# Exit status: 0 when no copy it knows of is left; 1 when copies may remain,
# each named with its cause; 2 for a wrong call. The preinst never stops an
# install or upgrade: it either acts or names what it left, and exits 0, so
# that dpkg always unpacks the package whole.
#
# The work is done in Perl (perl-base is Essential, and only its core modules
# are used): names reach it whole, line breaks included, and each folder is
# entered by handle rather than by a path read back from a listing.
set -e
exec perl - "$0" "$@" <<'PERL'
use strict;
use warnings;
use Cwd qw(getcwd realpath);
use Errno qw(EEXIST);
use Fcntl qw(O_RDONLY O_NOFOLLOW O_NONBLOCK S_ISDIR S_ISREG S_ISLNK S_IWGRP S_IWOTH S_ISVTX);
use IPC::Open2 qw(open2);
use POSIX ();

$| = 1;
# shown TEXT: TEXT as one printable line. Control characters (C0, DEL, and
# C1 whether coded in UTF-8 or as single bytes), bytes that are not UTF-8 and
# Unicode format characters (bidi overrides and isolates such as U+202E and
# U+2066, zero-width characters), which steer a terminal or reorder and hide
# what it shows, become \xNN, byte by byte.
my $character = qr{[\xc2-\xdf][\x80-\xbf]|[\xe0-\xef][\x80-\xbf]{2}|[\xf0-\xf4][\x80-\xbf]{3}|[\x00-\x1f\x7f-\xff]};
sub as_is {
  my ($c) = @_;
  return 0 if length($c) == 1; # a control character, or a byte that is not UTF-8
  my $decoded = $c;
  return utf8::decode($decoded) && length($decoded) == 1 && $decoded !~ /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Cs}]/;
}
sub escaped { my ($c) = @_; return as_is($c) ? $c : join '', map { sprintf '\\x%02x', ord } split //, $c; }
sub shown { my ($s) = @_; $s =~ s{($character)}{escaped($1)}ge; return $s; }
# quoted WORD: WORD as a shell word a user can paste as it stands: in single
# quotes, or in bash's $'...' with \xNN for what shown would escape.
sub quoted {
  my ($s) = @_;
  return $s if $s =~ m{^[A-Za-z0-9_./,:+@%=-]+\z};
  if (shown($s) eq $s) { $s =~ s/'/'\\''/g; return "'$s'"; }
  $s =~ s{([\\'])|($character)}{defined $1 ? "\\$1" : escaped($2)}ge;
  return "\$'$s'";
}
# Everything said goes through shown: paths come from manifests, listings and
# link targets that others may have named.
sub say_ { print "earlier install: " . shown($_[0]) . "\n"; }

my $preinst = 0;
# The preinst never fails once it may have changed something: dpkg then
# unpacks the package whole over whatever stayed.
END { if ($preinst && $?) { print "earlier install: stopped early; the package's files are put in place all the same\n"; $? = 0; } }
# This script's own path, for a command another user can run.
my $self = shift @ARGV;
$self = realpath($self) // $self;
my ($action, $given) = @ARGV;
$action //= '';
my $kind = '';
if ($action eq 'home' || $action eq 'shared') {
  $kind = $action;
} elsif ($action eq 'install' || $action eq 'upgrade') {
  ($kind, $preinst) = ('shared', 1);
  $given = ($ENV{DPKG_ROOT} // '') . '/opt';
} elsif ($action eq 'abort-upgrade') {
  exit 0;
} else {
  print STDERR "earlier-install.sh: unknown action '" . shown($action) . "'\n";
  exit 2;
}
if (!defined $given || $given eq '') { print STDERR "earlier-install.sh: no folder given\n"; exit 2; }
if ($given =~ /[\x00-\x1f\x7f]/) { print STDERR "earlier-install.sh: the folder's name holds a control character\n"; exit 2; }

# lexical PATH: absolute, without "." steps or doubled slashes, ".." taken
# back (links are kept), as the earlier install recorded its paths; undef for
# a relative path when $relative_ok is false.
sub lexical {
  my ($path, $relative_ok) = @_;
  if ($path !~ m{^/}) { return undef unless $relative_ok; $path = getcwd() . "/$path"; }
  my @parts;
  for my $part (split m{/}, $path) {
    next if $part eq '' || $part eq '.';
    if ($part eq '..') { return undef unless $relative_ok; pop @parts; next; }
    push @parts, $part;
  }
  return '/' . join('/', @parts);
}
my $base = lexical($given, 1);
my $prefix = $base eq '/' ? '' : $base;

# ---- the earlier install's places, relative to the base -----------------------
my ($manifest_rel, %file_targets, %on_the_way, $tree_root_pattern, $cache_pattern);
my $vst3 = 'Pavlore Corvanthil.vst3';
my $lv2 = 'Pavlore Corvanthil.lv2';
if ($kind eq 'home') {
  $manifest_rel = '.local/share/Zorvan/PavloreCorvanthil.installed';
  $tree_root_pattern = qr{^(?:\.vst3/\Q$vst3\E|\.lv2/\Q$lv2\E)$};
  %file_targets = map { $_ => 1 } ('.local/bin/pavlore-corvanthil', '.local/bin/corvanthil-host',
    '.local/share/applications/com.zorvan.pavlorecorvanthil.desktop',
    '.local/share/icons/hicolor/256x256/apps/com.zorvan.pavlorecorvanthil.png');
  $cache_pattern = qr{^\.cache/ardour7/vst/[^/]+\.v3i$};
  %on_the_way = map { $_ => 1 } qw(.vst3 .lv2 .local .local/bin .local/share .local/share/Zorvan
    .local/share/applications .local/share/icons .local/share/icons/hicolor .local/share/icons/hicolor/256x256
    .local/share/icons/hicolor/256x256/apps .cache .cache/ardour7 .cache/ardour7/vst);
} else {
  $manifest_rel = 'Zorvan/.PavloreCorvanthil.installed';
  $tree_root_pattern = qr{^Zorvan/Default Presets/PavloreCorvanthil/Ver\.[^/]+$};
  %file_targets = ('Zorvan/User Manuals/PavloreCorvanthil Manual.pdf' => 1);
  $cache_pattern = qr{(?!)};
  %on_the_way = map { $_ => 1 } ('Zorvan', 'Zorvan/Default Presets', 'Zorvan/Default Presets/PavloreCorvanthil',
    'Zorvan/User Manuals');
}
sub tree_root_of {
  my ($rel) = @_;
  my $up = $rel;
  while ($up ne '') {
    return $up if $up =~ $tree_root_pattern;
    $up = $up =~ m{^(.*)/[^/]*$} ? $1 : '';
  }
  return undef;
}
sub is_cache { my ($rel) = @_; return $kind eq 'home' && $rel =~ $cache_pattern; }
sub parent_of { my ($rel) = @_; return $rel =~ m{^(.*)/([^/]+)$} ? ($1, $2) : ('', $rel); }
sub full { my ($rel) = @_; return $rel eq '' ? $base : "$prefix/$rel"; }

# ---- who may have written ----------------------------------------------------------
my $me = $>;
my $my_name = (getpwuid $me)[0] // '';
# own_group GID: a group of the user's own (Debian's user private groups, with
# umask 002): named as the user, no one else in it.
sub own_group {
  my ($gid) = @_;
  return 0 if $me == 0;
  my ($name, undef, undef, $members) = getgrgid $gid;
  return 0 unless defined $name && $name eq $my_name;
  return !grep { $_ ne $my_name } split ' ', ($members // '');
}
sub owner_name { my ($uid) = @_; my $name = (getpwuid $uid)[0]; return defined $name ? $name : "user $uid"; }
# others_may_write STAT...: why someone other than root or this user could
# change the entries of a folder (or a file's content); undef when no one can.
sub others_may_write {
  my ($mode, $uid, $gid) = @_[2, 4, 5];
  return "it belongs to " . owner_name($uid) if $uid != 0 && $uid != $me;
  return sprintf("others can write to it (mode %04o)", $mode & 07777) if $mode & S_IWOTH;
  return sprintf("its group can write to it (mode %04o)", $mode & 07777) if ($mode & S_IWGRP) && !own_group($gid);
  return undef;
}

# ---- another user's home -------------------------------------------------------------
# Root acts on a home of root's alone. In another user's home everything is
# theirs to change under root's feet, and a process of theirs would be one
# they can trace, hold and answer for: root runs none. It says, in one line,
# what that user can run as themselves, and looks no further.
# readable_by UID PATH: UID may read PATH (by the modes of every folder on the
# way and of the file; root reads it for them nowhere).
sub readable_by {
  my ($uid, $path) = @_;
  my ($name, $gid) = (getpwuid $uid)[0, 3];
  my %groups = defined $gid ? ($gid => 1) : ();
  if (defined $name) {
    setgrent;
    while (my ($group, undef, $id, $members) = getgrent) { $groups{$id} = 1 if grep { $_ eq $name } split ' ', $members; }
    endgrent;
  }
  my $may = sub {
    my ($st, $bit) = @_;
    return $st->[4] == $uid ? ($st->[2] >> 6) & $bit : $groups{$st->[5]} ? ($st->[2] >> 3) & $bit : $st->[2] & $bit;
  };
  my $at = '';
  for my $part (grep { $_ ne '' } split m{/}, $path) {
    my @st = stat($at eq '' ? '/' : $at) or return 0;
    return 0 unless $may->(\@st, 1);
    $at .= "/$part";
  }
  my @st = stat $at or return 0;
  return $may->(\@st, 4);
}
if ($kind eq 'home' && $me == 0) {
  my ($link_owner, $owner) = ((lstat $base)[4], (stat $base)[4]);
  my ($uid) = grep { defined($_) && $_ != 0 } $link_owner, $owner;
  if (defined $uid) {
    my $user = owner_name($uid);
    my $home = quoted($base);
    if (readable_by($uid, $self)) {
      say_("$base is ${user}'s: root leaves what the earlier install put there to $user; as $user, without sudo, run: sh "
        . quoted($self) . " home $home");
    } else {
      say_("$base is ${user}'s: root leaves what the earlier install put there to $user, who cannot read $self; as $user,"
        . " copy packaging/earlier-install.sh of this project where $user can read it and run: sh earlier-install.sh home $home");
    }
    exit 0;
  }
}

# The first refusal, and what it calls for: 'rights' (who may write where),
# 'dpkg' (dpkg could not be asked).
my ($refusal, $refusal_kind);
sub refuse {
  my ($what, $why, $kind_of) = @_;
  $refusal_kind //= $kind_of // 'rights';
  $refusal //= "$what: $why";
  return undef;
}

# ---- folders, entered one step at a time -----------------------------------------------
# Each folder is entered by its name in the folder above, and is known to be
# the one looked at (device and inode); the handles kept open bring the later
# steps back into that very folder, whatever is renamed or linked meanwhile.
# A node is {dh, dev, ino, phys (its path with links resolved), show}, or
# {stop => why} where the way ends (missing, a link, not a folder).
my %node;
my $node_count = 0;

sub check_ancestors {
  my ($phys, $show) = @_;
  my $up = $phys;
  while ($up =~ s{/[^/]+$}{}) {
    my $path = $up eq '' ? '/' : $up;
    my @st = stat $path or return refuse($show, "cannot look at $path, where its link leads");
    my $why = others_may_write(@st);
    # A sticky folder of root's (/tmp) lets no one move what is not theirs.
    $why = undef if $why && $st[4] == 0 && ($st[2] & S_ISVTX);
    return refuse($show, "it leads into $path, and $why") if $why;
    last if $up eq '';
  }
  return 1;
}

# way_of FOLDER NAME SHOW: where the link NAME in FOLDER (a path with links
# resolved) leads, followed one step at a time as the system does. Every link
# on the way, not only the first, must be root's or this user's and sit in a
# folder no one else may write to (a sticky /tmp is no such folder: anyone may
# put a link there). '' where the way ends at nothing; undef when refused.
my %leads_to; # folder lines: rel => { hash => 1 }
sub way_of {
  my ($folder, $name, $show) = @_;
  my @steps = ($name);
  my $at = $folder eq '/' ? '' : $folder;
  my $links = 0;
  while (@steps) {
    my $step = shift @steps;
    next if $step eq '' || $step eq '.';
    if ($step eq '..') { $at =~ s{/[^/]*\z}{}; next; }
    my $path = "$at/$step";
    my @l = lstat $path or return '';
    if (!S_ISLNK($l[2])) { $at = $path; next; }
    return refuse($show, "more than 40 links lead on from it") if ++$links > 40;
    return refuse($show, "the link $path on its way belongs to " . owner_name($l[4])) if $l[4] != 0 && $l[4] != $me;
    my $holder = $at eq '' ? '/' : $at;
    my @f = stat $holder or return refuse($show, "cannot look at $holder, which holds the link $path on its way");
    my $why = others_may_write(@f);
    return refuse($show, "the link $path on its way sits in $holder, and $why") if $why;
    my $to = readlink $path;
    return refuse($show, "cannot read the link $path on its way: $!") unless defined $to;
    $at = '' if $to =~ m{^/};
    unshift @steps, split m{/}, $to;
  }
  return $at eq '' ? '/' : $at;
}

# gone_or SHOW: after a failed lstat, nothing there ('missing'), or a place
# that cannot be looked at (permission denied is not "missing").
sub gone_or {
  my ($show) = @_;
  return { stop => 'missing' } if $!{ENOENT} || $!{ENOTDIR};
  return { stop => "cannot look at $show: $!" };
}
# unreachable NODE: the way to it ends at something that may still hold the
# earlier install's copies (a link not followed, one leading nowhere, a folder
# that cannot be looked at).
sub unreachable { my ($n) = @_; return $n->{stop} && $n->{stop} ne 'missing' && $n->{stop} ne 'not a folder'; }

sub enter {
  my ($parent, $name, $rel) = @_;
  my $show = full($rel);
  chdir $parent->{dh} or return refuse($show, "cannot go back into its folder: $!");
  my @l = lstat $name;
  return gone_or($show) unless @l;
  my $through_link;
  if (S_ISLNK($l[2])) {
    return { stop => 'a link the earlier install did not make is on its way' }
      unless $kind eq 'home' && ($rel eq '.vst3' || $rel eq '.lv2');
    # The oldest manifests recorded no places: root cannot tell where such a
    # link led at the earlier install, and a user may have turned it since.
    return { stop => "$show is a link, and a manifest that recorded no places is not followed through one as root" }
      if $me == 0 && !%leads_to;
    $through_link = way_of($parent->{phys}, $name, $show);
    return undef unless defined $through_link;
    @l = $through_link eq '' ? () : stat $through_link;
    # A link that leads to nothing is most often a disk not mounted now: what
    # the earlier install put there comes back with it.
    return { stop => "$show is a link to " . (readlink($name) // '?') . ", where nothing can be reached now (a disk not mounted?)" }
      unless @l;
    chdir $parent->{dh} or return refuse($show, "cannot go back into its folder: $!");
  }
  return { stop => 'not a folder' } unless S_ISDIR($l[2]);
  return refuse($base, "more folders below it than the earlier install made") if ++$node_count > 400;
  opendir(my $dh, $name) or return refuse($show, "cannot open it: $!");
  chdir $dh or return refuse($show, "cannot enter it: $!");
  my @s = stat '.';
  return refuse($show, "it changed while it was looked at") unless @s && $s[0] == $l[0] && $s[1] == $l[1];
  my $why = others_may_write(@s);
  return refuse($show, $why) if $why;
  my $phys = $through_link // getcwd() // return refuse($show, "cannot tell where it leads");
  return undef if defined $through_link && !check_ancestors($phys, $show);
  return { dh => $dh, dev => $s[0], ino => $s[1], phys => $phys, show => $show };
}

sub node_for {
  my ($rel) = @_;
  return $node{$rel} if exists $node{$rel};
  my $n;
  if ($rel eq '') {
    if (opendir(my $dh, $base)) {
      my @s = stat $dh;
      chdir $dh or return refuse($base, "cannot enter it: $!");
      my $why = others_may_write(@s);
      $n = $why ? refuse($base, $why) : { dh => $dh, dev => $s[0], ino => $s[1], phys => getcwd(), show => $base };
    } else {
      $n = $!{ENOENT} ? { stop => 'missing' } : refuse($base, "cannot open it: $!", 'open');
    }
  } else {
    my ($up, $name) = parent_of($rel);
    my $parent = node_for($up);
    return undef unless $parent;
    $n = $parent->{stop} ? { stop => $parent->{stop} } : enter($parent, $name, $rel);
  }
  $node{$rel} = $n if $n;
  return $n;
}

# leads_as_recorded NODE REL: a folder the manifest says where it led at the
# earlier install (links resolved) leads there still.
sub sha256_text {
  my ($text) = @_;
  my $pid = open2(my $out, my $in, 'sha256sum');
  print $in $text;
  close $in;
  my $line = <$out> // '';
  waitpid $pid, 0;
  return $line =~ /^([0-9a-f]{64})/ ? $1 : '';
}
sub leads_as_recorded {
  my ($n, $rel) = @_;
  return 1 unless $leads_to{$rel};
  $n->{place} //= sha256_text($n->{phys});
  return $leads_to{$rel}{$n->{place}};
}

# sha256_file HANDLE: the SHA-256 of the file open on HANDLE.
sub sha256_file {
  my ($fh) = @_;
  my $pid = open(my $out, '-|');
  return '' unless defined $pid;
  if (!$pid) {
    open(STDIN, '<&', $fh) or POSIX::_exit(1);
    exec 'sha256sum' or POSIX::_exit(1);
  }
  my $line = <$out> // '';
  close $out;
  return $line =~ /^([0-9a-f]{64})/ ? $1 : '';
}

# ---- the manifest ---------------------------------------------------------------------
my $manifest = full($manifest_rel);
my ($manifest_dir_rel, $manifest_name) = parent_of($manifest_rel);
my @lines;
my $manifest_node;
{
  my $n = node_for($manifest_dir_rel);
  if ($n && $n->{stop}) {
    exit 0 if $n->{stop} eq 'missing';
    refuse($manifest, "its folder cannot be reached: $n->{stop}", unreachable($n) ? 'open' : 'manifest');
  } elsif ($n) {
    chdir $n->{dh};
    my @l = lstat $manifest_name;
    if (!@l) {
      exit 0 if $!{ENOENT};
      refuse($manifest, "cannot look at it: $!", 'open');
    } elsif (!S_ISREG($l[2])) {
      refuse($manifest, "not a plain file", 'manifest');
    } elsif (sysopen(my $fh, $manifest_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) {
      my @s = stat $fh;
      my $why = others_may_write(@s);
      if (!(@s && $s[0] == $l[0] && $s[1] == $l[1] && S_ISREG($s[2]))) { refuse($manifest, "it changed while it was read", 'again'); }
      elsif ($why) { refuse($manifest, $why); }
      elsif ($s[7] > 4 << 20) { refuse($manifest, "far larger than any the earlier install wrote", 'manifest'); }
      else {
        local $/ = "\n";
        @lines = <$fh>;
        $manifest_node = $n;
        $n->{manifest} = [$s[0], $s[1]];
      }
      close $fh;
    } else {
      refuse($manifest, "cannot read it: $!", 'open');
    }
  }
}

# give_up: nothing is changed; says why, and what would let the copies go.
sub give_up {
  # A folder others may write to is no news where there is no manifest.
  my @m = lstat $manifest;
  exit 0 if !@m && $!{ENOENT};
  say_(@m ? "left everything below $base as it was, the manifest $manifest too: $refusal"
          : "left everything below $base as it was, and could not look for the manifest $manifest: $refusal");
  my @home = $kind eq 'home' ? stat $base : ();
  my $who = $me == 0 ? 'root' : $my_name;
  if ($refusal_kind eq 'dpkg') {
    say_("nothing goes while dpkg cannot say which files are a package's; run this again where dpkg-query works");
  } elsif ($refusal_kind eq 'again') {
    say_("it changed while it was looked at; run this again");
  } elsif (@home && $home[4] != $me) {
    my $owner = owner_name($home[4]);
    say_("$base is ${owner}'s: what the earlier install put there goes when $owner runs this, as $owner");
  } elsif ($refusal_kind eq 'open') {
    say_("the copies go once $who can open every folder on the way; then run this again");
  } elsif ($refusal_kind eq 'manifest') {
    say_("the copies go once the manifest is again the plain file the earlier install wrote; then run this again");
  } else {
    say_("the copies go once only " . ($me == 0 ? 'root' : "root and $my_name")
      . " can write to the manifest and the folders above them; then run this again");
  }
  say_("copies of the earlier install may remain");
  exit($preinst ? 0 : 1);
}
give_up() if $refusal;

# ---- its lines ---------------------------------------------------------------------------
#   folder SHA256 PATH   where the folder PATH led (SHA-256 of its resolved path)
#   dir PATH             a folder the earlier install made
#   file SHA256 PATH     a plain file it wrote, with its content's SHA-256
#   cache PATH           Ardour's scan cache file for the VST3
#   tree PATH            (the oldest manifests) a whole bundle, preset set or file
my (%file_hashes, %caches, %trees, %dirs);
my $matched = 0;
my $number = 0;
for my $line (@lines) {
  $number++;
  $line =~ s/\r?\n\z//;
  next if $line eq '';
  my ($what, $hash, $path);
  if ($line =~ /^(file|folder) ([0-9a-f]{64}) (.+)$/) { ($what, $hash, $path) = ($1, $2, $3); }
  elsif ($line =~ /^(dir|cache|tree) (.+)$/) { ($what, $path) = ($1, $2); }
  if (defined $path && $path =~ /[\x00-\x1f\x7f]/) {
    say_("ignored line $number of $manifest: the path it names holds a control character");
    next;
  }
  my $rel;
  if (defined $what && defined(my $clean = lexical($path, 0))) {
    if ($clean eq $base) { $rel = ''; }
    elsif (substr($clean, 0, length($prefix) + 1) eq "$prefix/") { $rel = substr($clean, length($prefix) + 1); }
  }
  my $good = 0;
  if (defined $rel) {
    my $root = tree_root_of($rel);
    if ($what eq 'file') {
      if ($file_targets{$rel} || is_cache($rel) || ($root && $root ne $rel)) { $file_hashes{$rel}{$hash} = 1; $good = 1; }
    } elsif ($what eq 'folder') {
      if ($rel eq '' || $on_the_way{$rel} || $root) { $leads_to{$rel}{$hash} = 1; $good = 1; }
    } elsif ($what eq 'dir') {
      if ($on_the_way{$rel} || $root) { $dirs{$rel} = 1; $good = 1; }
    } elsif ($what eq 'cache') {
      if (is_cache($rel)) { $caches{$rel} = 1; $good = 1; }
    } elsif ($what eq 'tree') {
      if (is_cache($rel)) { $caches{$rel} = 1; $good = 1; }
      elsif ($file_targets{$rel} || (defined $root && $root eq $rel)) { $trees{$rel} = 1; $good = 1; }
    }
  }
  if ($good) { $matched++; }
  else { say_("ignored line $number of $manifest: it names nothing the earlier install wrote below $base"); }
}
if (!$matched) {
  say_("kept the manifest $manifest: none of its lines names something the earlier install wrote below $base");
  exit 0;
}

# ---- the plan: what goes, what is set aside, what stays and why -----------------------
# Nothing changes until every folder on the way has been looked at.
my @files;     # { node, name, rel, dev, ino, do => remove|aside|keep, why }
my %planned;   # rel => 1
my %tree_dirs; # rel => 1: a folder inside a bundle or preset set
my %targets;   # rel of a target there before => 1

# plan_keep REL WHY [GONE]: REL stays, and is named. Unless GONE (the earlier
# install's copy is no longer there: the place holds what a run before set
# aside), the earlier copy may still be there, and the manifest stays.
sub plan_keep {
  my ($rel, $why, $gone) = @_;
  push @files, { rel => $rel, do => 'keep', why => $why, gone => $gone };
  $planned{$rel} = 1;
}

# entry REL: (node of its folder, its name, lstat) or () where there is nothing
# to act on; names what it cannot reach.
sub entry {
  my ($rel) = @_;
  my ($up, $name) = parent_of($rel);
  my $n = node_for($up) or return ();
  if ($n->{stop}) {
    plan_keep($rel, $n->{stop}) if unreachable($n);
    return ();
  }
  chdir $n->{dh};
  my @l = lstat $name;
  if (!@l) {
    my $stop = gone_or(full($rel));
    plan_keep($rel, $stop->{stop}) if unreachable($stop);
    return ();
  }
  return ($n, $name, @l);
}

sub plan_file {
  my ($rel, $hashes, $tree_file) = @_;
  return if $planned{$rel};
  my ($n, $name, @l) = entry($rel) or return;
  my ($up) = parent_of($rel);
  $targets{tree_root_of($rel) // $rel} = 1;
  my %item = (node => $n, name => $name, rel => $rel, dev => $l[0], ino => $l[1]);
  $planned{$rel} = 1;
  if (!leads_as_recorded($n, $up)) {
    push @files, { %item, do => 'keep', why => 'its folder leads elsewhere than at the earlier install' };
  } elsif (!S_ISREG($l[2])) {
    push @files, { %item, do => 'keep', why => $tree_file ? "not a plain file" : 'not the plain file the earlier install wrote' };
  } elsif ($tree_file) {
    push @files, { %item, do => 'aside', why => 'recorded without its content, so it cannot be told from a changed copy' };
  } elsif (!$hashes) {
    push @files, { %item, do => 'remove' }; # Ardour's cache file, whatever it holds
  } elsif (sysopen(my $fh, $name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) {
    my @s = stat $fh;
    my $hash = (@s && $s[0] == $l[0] && $s[1] == $l[1]) ? sha256_file($fh) : '';
    close $fh;
    push @files, $hashes->{$hash} ? { %item, do => 'remove' }
                                  : { %item, do => 'aside', why => 'changed since the earlier install' };
  } else {
    push @files, { %item, do => 'keep', why => "cannot be read: $!" };
  }
}

# plan_tree REL: every file of a bundle or preset set recorded without
# contents, folder by folder.
sub plan_tree {
  my ($rel) = @_;
  my $n = node_for($rel) or return;
  return if $n->{stop};
  $tree_dirs{$rel} = 1;
  chdir $n->{dh};
  rewinddir $n->{dh};
  my @names = sort grep { $_ ne '.' && $_ ne '..' } readdir $n->{dh};
  for my $name (@names) {
    my $child = "$rel/$name";
    if ($name =~ /[\x00-\x1f\x7f]/) { plan_keep($child, 'its name holds a line break or another control character'); next; }
    # What a run before set aside, and kept the manifest for, stays so.
    if ($name =~ /\.earlier-install(?:\.[0-9]+)?\z/) { plan_keep($child, 'set aside before', 1); next; }
    chdir $n->{dh};
    my @l = lstat $name or next;
    if (S_ISDIR($l[2])) { plan_tree($child); }
    else { plan_file($child, undef, 1); }
  }
}

plan_file($_, $file_hashes{$_}, 0) for sort keys %file_hashes;
plan_file($_, undef, 0) for sort keys %caches;
for my $rel (sort keys %trees) {
  my ($n, $name, @l) = entry($rel) or next;
  if (S_ISDIR($l[2])) { plan_tree($rel); }
  else { plan_file($rel, undef, 1); }
}
# Folders: those listed, and every folder of a bundle or preset set; deepest
# first.
for my $rel (keys %file_hashes) {
  my $root = tree_root_of($rel) or next;
  my ($up) = parent_of($rel);
  while (1) { $tree_dirs{$up} = 1; last if $up eq $root; ($up) = parent_of($up); }
}
$tree_dirs{$_} = 1 for grep { defined tree_root_of($_) } keys %dirs;
my %all_dirs = (%dirs, %tree_dirs);
my @dir_rels = sort { ($b =~ tr{/}{}) <=> ($a =~ tr{/}{}) || $a cmp $b } grep { $_ ne '' } keys %all_dirs;
my @folders; # { node (the folder's own), parent, name, rel }
for my $rel (@dir_rels) {
  my $n = node_for($rel) or next;
  my ($up, $name) = parent_of($rel);
  if ($n->{stop}) {
    # Named where the way ends, not again for every folder below.
    plan_keep($rel, $n->{stop}) if unreachable($n) && !$planned{$rel} && !($node{$up} && $node{$up}{stop});
    next;
  }
  push @folders, { node => $n, parent => $node{$up}, name => $name, rel => $rel };
}
give_up() if $refusal;

# ---- dpkg's files ------------------------------------------------------------------------
# dpkg records a path as the package names it, and matches no other spelling:
# where a folder on the way is a link (/opt -> /srv/opt), neither the path as
# reached nor as resolved need be the recorded one. This package's own files
# are therefore known by device and inode; other packages' by asking dpkg
# with both paths. Below $DPKG_ROOT dpkg records paths without that prefix.
my $given_root = $ENV{DPKG_ROOT} // '';
my $dpkg_root = $given_root ne '' ? realpath($given_root) // $given_root : '';
my @database = ($ENV{DPKG_ADMINDIR} // '') ne '' ? ("--admindir=$ENV{DPKG_ADMINDIR}")
             : $dpkg_root ne '' ? ("--root=$given_root") : ();
sub recorded_path {
  my ($path) = @_;
  for my $root (grep { $_ ne '' && $_ ne '/' } $dpkg_root, lexical($given_root, 0) // '') {
    return $path eq $root ? '/' : substr($path, length $root) if index("$path/", "$root/") == 0;
  }
  return $path;
}
# dpkg_query ARGS...: the lines dpkg-query prints, or undef when it could not
# be asked (exit 1 only says some path or package is unknown to it).
sub dpkg_query {
  my $pid = open(my $out, '-|');
  return undef unless defined $pid;
  if (!$pid) { open(STDERR, '>', '/dev/null'); exec 'dpkg-query', @database, @_ or POSIX::_exit(127); }
  my @out = <$out>;
  close $out;
  return undef if $? >> 8 > 1 || $? & 127;
  chomp @out;
  return \@out;
}
my %ours; # "dev:ino" of every file and folder this package lists
if (@folders || grep { $_->{do} ne 'keep' } @files) {
  my $listed = dpkg_query('-L', 'pavlore-corvanthil');
  refuse($base, "dpkg could not be asked which files are a package's", 'dpkg') unless $listed;
  for my $path (grep { m{^/} } @{$listed // []}) {
    my @s = stat "$dpkg_root$path" or next;
    $ours{"$s[0]:$s[1]"} = 1;
  }
}
sub is_ours { my ($dev, $ino) = @_; return $ours{"$dev:$ino"}; }
my %ask; # recorded path => 1
# paths_of REL NODE: REL as reached and as resolved, as dpkg would record them.
sub paths_of {
  my ($rel, $phys) = @_;
  my %both = map { recorded_path($_) => 1 } full($rel), $phys;
  $ask{$_} = 1 for keys %both;
  return keys %both;
}
for my $f (grep { $_->{do} ne 'keep' } @files) {
  $f->{asked} = [paths_of($f->{rel}, "$f->{node}{phys}/$f->{name}")];
  $f->{ours} = is_ours($f->{dev}, $f->{ino});
  my ($up) = parent_of($f->{rel});
  my $root = tree_root_of($f->{rel});
  # Inside a bundle or preset set that is a package's, nothing is ours.
  while (defined $root && $tree_dirs{$up} && $node{$up} && !$node{$up}{stop}) {
    push @{$f->{asked}}, paths_of($up, $node{$up}{phys});
    $f->{ours} ||= is_ours($node{$up}{dev}, $node{$up}{ino});
    last if $up eq $root;
    ($up) = parent_of($up);
  }
}
for my $d (@folders) {
  $d->{asked} = [paths_of($d->{rel}, $d->{node}{phys})];
  $d->{ours} = is_ours($d->{node}{dev}, $d->{node}{ino});
}
my %owner;
if (%ask && !$refusal) {
  # dpkg-query takes *, ?, [ and \ as a pattern; escaped, they match themselves.
  my @args = map { (my $p = $_) =~ s/([*?\[\\])/\\$1/g; $p } sort keys %ask;
  while (my @chunk = splice @args, 0, 200) {
    my $said = dpkg_query('-S', @chunk);
    if (!$said) { refuse($base, "dpkg could not be asked which files are a package's", 'dpkg'); last; }
    for my $line (@$said) { $owner{$2} = $1 if $line =~ /^(.+?): (\/.*)$/ && $ask{$2}; }
  }
}
give_up() if $refusal;
for my $f (grep { $_->{asked} } @files) {
  my ($owned) = grep { $owner{$_} } @{$f->{asked}};
  # What a package owns there now is no earlier copy: the manifest may go,
  # and must, lest an earlier checkout's --uninstall delete it by that list.
  @$f{qw(do why gone)} = ('keep', "a file of the package $owner{$owned}", 1) if $owned;
  @$f{qw(do why gone)} = ('keep', 'a file of the package pavlore-corvanthil', 1) if $f->{ours};
}
@folders = grep { !$_->{ours} && !grep { $owner{$_} } @{$_->{asked}} } @folders;

# ---- acting -----------------------------------------------------------------------------
# $remain: places the manifest records that may still hold an earlier copy
# (named as kept, not set aside): while there are any, the manifest stays.
my ($removed_files, $removed_folders, $failed, $remain) = (0, 0, 0, 0);
my (%named, %set_aside);
# really REL: where REL really is, when a link on the way leads elsewhere
# than its path as reached.
sub really {
  my ($rel) = @_;
  my ($up, $name) = parent_of($rel);
  my $n = $node{$up};
  return '' unless $n && !$n->{stop} && $n->{phys} ne full($up);
  return "; it is at " . ($n->{phys} eq '/' ? '' : $n->{phys}) . "/$name";
}
sub kept { my ($rel, $why) = @_; $named{$rel} = 1; say_("kept " . full($rel) . " ($why)" . really($rel)); }

# still_there ITEM: back in its folder, the entry is the one looked at.
sub still_there {
  my ($f) = @_;
  chdir $f->{node}{dh} or return 0;
  my @l = lstat $f->{name};
  return @l && $l[0] == $f->{dev} && $l[1] == $f->{ino};
}

# set_aside NAME: gives the file in the current folder a name no host, shell
# or menu takes. A hard link never follows or replaces what is at the new
# name; where the file system has none, the folder is writable by this user
# or root alone, so a name found free stays free.
sub set_aside {
  my ($name) = @_;
  for my $n (1 .. 100) {
    my $aside = "$name.earlier-install" . ($n == 1 ? '' : ".$n");
    next if lstat $aside;
    if (link $name, $aside) {
      return $aside if unlink $name;
      my $error = "$!";
      unlink $aside;
      return (undef, $error);
    }
    next if $! == EEXIST;
    return (undef, "$!") if lstat $aside;
    return rename($name, $aside) ? $aside : (undef, "$!");
  }
  return (undef, 'every name it could take is taken');
}

for my $f (@files) {
  if ($f->{do} eq 'keep') { kept($f->{rel}, $f->{why}); $remain++ unless $f->{gone}; next; }
  if (!still_there($f)) { kept($f->{rel}, 'it changed while it was looked at'); $remain++; next; }
  if ($f->{do} eq 'remove') {
    if (unlink $f->{name}) { $removed_files++; }
    else { say_("could not remove " . full($f->{rel}) . ": $!" . really($f->{rel})); $failed++; }
  } else {
    my ($aside, $error) = set_aside($f->{name});
    my ($up) = parent_of($f->{rel});
    if (defined $aside) {
      kept(($up eq '' ? '' : "$up/") . $aside, $f->{why});
      $named{$f->{rel}} = 1;
      $set_aside{tree_root_of($f->{rel}) // $f->{rel}} = 1;
    }
    else { say_("could not rename " . full($f->{rel}) . ": $error" . really($f->{rel})); $failed++; }
  }
}

# Where a folder, or the one holding it, leads elsewhere than the manifest
# recorded, it is someone else's folder that happens to be there, and where
# the recorded one went cannot be told.
for my $d (grep { $_->{parent} && !$_->{parent}{stop} } @folders) {
  my ($up) = parent_of($d->{rel});
  $d->{elsewhere} = !leads_as_recorded($d->{node}, $d->{rel}) || !leads_as_recorded($d->{parent}, $up);
  $remain++ if $d->{elsewhere};
}

my $manifest_gone = 0;
if (!$failed && !$remain) {
  chdir $manifest_node->{dh};
  my @l = lstat $manifest_name;
  if (!(@l && $l[0] == $manifest_node->{manifest}[0] && $l[1] == $manifest_node->{manifest}[1])) {
    say_("kept $manifest: it changed while it was read");
  } elsif (unlink $manifest_name) {
    $manifest_gone = 1;
  } else {
    say_("could not remove $manifest: $!");
    $failed++;
  }
}

# Folders deepest first; one that still holds something stays. In a bundle or
# a preset set, what it holds that nothing above named is named now;
# ~/.local/bin or Ardour's cache folder holding other things of the user's is
# no news.
for my $d (@folders) {
  my $p = $d->{parent} or next;
  next if $p->{stop};
  chdir $p->{dh} or next;
  my @l = lstat $d->{name};
  next unless @l && $l[0] == $d->{node}{dev} && $l[1] == $d->{node}{ino};
  if ($d->{elsewhere}) { kept($d->{rel}, 'it leads elsewhere than at the earlier install'); next; }
  if (rmdir $d->{name}) { $removed_folders++; next; }
  next unless $tree_dirs{$d->{rel}};
  rewinddir $d->{node}{dh};
  for my $name (sort grep { $_ ne '.' && $_ ne '..' } readdir $d->{node}{dh}) {
    my $child = "$d->{rel}/$name";
    kept($child, "not the earlier install's") unless $named{$child} || $all_dirs{$child};
  }
}

for my $rel (sort keys %targets) {
  my ($up, $name) = parent_of($rel);
  my $n = $node{$up};
  next unless $n && !$n->{stop} && chdir $n->{dh};
  say_("removed " . full($rel) . really($rel)) unless $set_aside{$rel} || lstat $name;
}
if ($manifest_gone) {
  say_("removed $removed_files files and $removed_folders folders below $base, and the manifest $manifest");
} else {
  say_("removed $removed_files files and $removed_folders folders below $base; kept the manifest $manifest for the next run");
}
say_("$failed things could not be removed; see above") if $failed;
say_("copies of the earlier install may remain in $remain of the places named above as kept;"
  . " once they can be reached (a disk mounted, a folder opened) or are gone, run this again") if $remain;
exit($preinst || !($failed || $remain) ? 0 : 1);
__END__
PERL
