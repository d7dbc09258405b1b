#!/usr/bin/env bash
# With a display the Standalone is the framework's application as before: its
# window opens, and closed from the window manager it ends with status 0 and
# keeps its settings file. Run inside a display of its own (with-display.sh).
#   standalone-window.sh STANDALONE
set -uo pipefail
standalone=$1
work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"; exit 1; }

"$standalone" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Pavlore Corvanthil$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window named \"Pavlore Corvanthil\" within 60 s"

# A window manager that reports an early size or a place of its own back
# after the window is on screen, as a slow one does, is answered with the
# window's own size and place.
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *\(Position\|Geometry\): \([0-9x,]*\).*/\2/p' | tr '\n' ' '; }
timeout 60 xdotool search --sync --onlyvisible --name '^Pavlore Corvanthil$' >/dev/null 2>&1 || fail "the window never came on screen"
laid_out=$(geometry)
[ -n "$laid_out" ] || fail "no geometry for the window"
# The program is held still while the window manager carries the report
# out, so it cannot answer before the report is on screen.
kill -STOP "$pid"
xdotool windowsize "$window" 126 126 windowmove "$window" 1 1 2>/dev/null
deadline=$((SECONDS + 60))
until [ "$(geometry)" != "$laid_out" ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
early=$(geometry)
kill -CONT "$pid"
[ "$early" != "$laid_out" ] || fail "the window manager never carried out the early report"
deadline=$((SECONDS + 60))
until [ "$(geometry)" = "$laid_out" ] || [ $SECONDS -ge $deadline ]; do sleep 0.2; done
[ "$(geometry)" = "$laid_out" ] || fail "the window stayed at $(geometry) after an early report, laid out at $laid_out"

# As a user closes it: the window manager's close (Alt+F4 in jwm).
deadline=$((SECONDS + 60))
while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null
  sleep 1
done
kill -0 "$pid" 2>/dev/null && fail "still running 60 s after it was closed"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit $status after closing, wanted 0"
[ -s "$HOME/.config/Pavlore Corvanthil.settings" ] || fail "no settings file in ~/.config after closing: $(find "$HOME" -type f)"
echo "PASS"
