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
# (tests start and end by the dozen): a client may then fail to connect, or
# connect to the old server and hang. So every query here has a time limit,
# and a window manager that died, or has not announced itself on the root
# window within 10 s, is started again. Windows opened before it
# runs are taken over later, which moves and refocuses them under a test's
# feet. 30 s in all covers a loaded machine; each wait ends as soon as the
# server and the window manager are there.
deadline=$((SECONDS + 30))
until timeout 5 xdpyinfo >/dev/null 2>&1 || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
wm_started=0
while [ $SECONDS -lt $deadline ]; do
  if [ -n "$wm_pid" ] && { ! kill -0 "$wm_pid" 2>/dev/null || [ $((SECONDS - wm_started)) -ge 10 ]; }; then
    kill "$wm_pid" 2>/dev/null || true
    wm_pid=
  fi
  if [ -z "$wm_pid" ]; then
    jwm >/dev/null 2>&1 &
    wm_pid=$!
    wm_started=$SECONDS
  fi
  timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
set +e
"$@"
status=$?
exit $status
