#!/usr/bin/env bash
# Runs a command inside a virtual X server with a window manager, so it can
# open real windows, menus and message boxes.
#   with-display.sh CMD...            reuse the current display if there is one
#   with-display.sh --private CMD...  always start a display of its own (tests
#                                      run in parallel must not share focus)
set -euo pipefail
private=0
if [ "${1:-}" = "--private" ]; then private=1; shift; fi
if [ $private -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
# Xvfb picks a free display number itself and writes it to the given fd.
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null; rm -f "$fifo"; }
trap cleanup EXIT
read -r num <"$fifo"
export DISPLAY=":$num"
jwm >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.3
set +e
"$@"
status=$?
exit $status
