#!/usr/bin/env bash
# The two programs as a shell without a graphical display meets them (ssh, a
# console, a service): the Standalone says in one line that it needs a display
# and which one it tried, and exits 1; --help and --version of both programs
# answer without one, on standard output, and exit 0.
#   standalone-without-display.sh STANDALONE HOST VERSION
set -uo pipefail
standalone=$1 host=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing the programs do here may touch the user's files.
export HOME="$work/home"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs a program with a time limit (a program that opened a window after all
# would never end); sets status, out and err.
run() {
  timeout 60 "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# expect_refusal WHAT TRIED ENV...: exit 1, nothing on standard output, one
# line on standard error naming the display tried.
expect_refusal() {
  local what=$1 tried=$2
  shift 2
  run env "$@" "$standalone"
  [ "$status" -eq 1 ] || fail "$what: exit $status, wanted 1 (stderr: $err)"
  [ -z "$out" ] || fail "$what: printed on standard output: $out"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$what: wanted one line on standard error, got: $err"
  case "$err" in
    "pavlore-corvanthil: needs a graphical display"*"$tried"*) ;;
    *) fail "$what: the line does not say it needs a display and that it tried $tried: $err" ;;
  esac
  [ ! -e "$HOME/.config" ] || fail "$what: wrote settings: $(find "$HOME/.config")"
}

# With DISPLAY unset the framework tries the first local display, which on a
# desktop, or in another test's private display, is real. Where the system
# allows, the run gets a network namespace (no abstract sockets) with an empty
# socket folder, so no local display answers; where one still does, the case
# is left out rather than opening a window on it.
isolate=()
for prefix in "unshare --mount --net" "unshare --map-root-user --mount --net"; do
  if $prefix true 2>/dev/null; then
    isolate=($prefix sh -c '[ ! -d /tmp/.X11-unix ] || mount -t tmpfs none /tmp/.X11-unix; exec "$@"' isolate)
    break
  fi
done
if "${isolate[@]}" timeout 5 xdpyinfo -display :0 >/dev/null 2>&1; then
  echo "note: display :0 answers here, so the run without DISPLAY is not tried"
else
  expect_refusal "without DISPLAY" '":0.0" (DISPLAY is not set)' "${isolate[@]}" env -u DISPLAY
fi

# A display that nobody serves: a number with neither socket nor lock file.
free=4242
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
expect_refusal "with DISPLAY=:$free and no server" "\":$free\"" DISPLAY=":$free"

# program option first-line: exit 0, that first line on standard output,
# nothing on standard error, with no display at all.
while read -r program option first; do
  binary=$standalone
  [ "$program" = corvanthil-host ] && binary=$host
  run env -u DISPLAY "$binary" "$option"
  [ "$status" -eq 0 ] || fail "$program $option: exit $status, wanted 0 (stderr: $err)"
  [ "$(printf '%s\n' "$out" | head -n 1)" = "$first" ] || fail "$program $option: first line is \"$(printf '%s\n' "$out" | head -n 1)\", wanted \"$first\""
  [ -z "$err" ] || fail "$program $option: printed on standard error: $err"
done <<LIST
pavlore-corvanthil --help Usage: pavlore-corvanthil [OPTION]
pavlore-corvanthil --version pavlore-corvanthil $version
corvanthil-host --help Usage: corvanthil-host describe
corvanthil-host --version corvanthil-host $version
LIST

# Both options are listed in the help they belong to.
for binary in "$standalone" "$host"; do
  run env -u DISPLAY "$binary" --help
  for option in --help --version; do
    printf '%s\n' "$out" | grep -q -- "^ .*$option " || fail "$(basename "$binary") --help does not list $option"
  done
done

# Help that cannot be written is a failure, as for GNU programs.
if [ -w /dev/full ]; then
  env -u DISPLAY "$standalone" --help >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "--help to a full disk: exit $status, wanted 1"
  grep -q "cannot write to standard output" "$work/err" || fail "--help to a full disk says: $(cat "$work/err")"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
