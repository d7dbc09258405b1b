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
# The display number can still belong to a server that is shutting down
# (tests start and end by the dozen), so clients may fail to connect for a
# moment; a window manager that failed so is started again. Windows opened
# before it runs are taken over later, which moves and refocuses them under
# a test's feet: wait until it has announced itself on the root window.
# 30 s covers a loaded machine; each wait ends as soon as the server is there.
deadline=$((SECONDS + 30))
until xdpyinfo >/dev/null 2>&1 || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
while [ $SECONDS -lt $deadline ]; do
  if [ -z "$wm_pid" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
    jwm >/dev/null 2>&1 &
    wm_pid=$!
  fi
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
set +e
"$@"
status=$?
exit $status
