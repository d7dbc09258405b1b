#!/usr/bin/env bash
# Shows an installed LV2 to lilv (lv2info must find it under its URI and name),
# then runs it in jalv on a private JACK server with the dummy backend: the
# plug-in must come up with its stereo ports, run audio for a while, and
# give finite output (silence in, so silence out).
# usage: lv2-jalv.sh PATH/TO/LV2-FOLDER URI
set -euo pipefail
lv2_folder="$1"
uri="$2"
work="$(mktemp -d)"
jack_pid=
jalv_pid=
feeder_pid=
# Ends one of our processes: politely first, then for good, since a jalv
# whose server went away at the same moment can ignore the first signal and
# a wait for it would hang the test.
stop() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$feeder_pid"
  stop "$jalv_pid"
  stop "$jack_pid"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home"
mkdir -p "$HOME"
export LV2_PATH="$lv2_folder"

info="$(lv2info "$uri" 2>&1)" || { printf '%s\n' "$info"; echo "FAIL: lv2info does not know $uri"; exit 1; }
grep -q "Name: *Pavlore Corvanthil" <<<"$info" || { printf '%s\n' "$info"; echo "FAIL: wrong plug-in name"; exit 1; }
for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
  grep -q "Symbol: *$port\$" <<<"$info" || { echo "FAIL: lv2info shows no port $port"; exit 1; }
done
echo "lv2info: $uri found"

# How long to wait for a server or a program to come up: a loaded machine
# starts them seconds late, and each wait ends as soon as they are there.
deadline=30

# A server of our own, so parallel tests and a user's JACK are left alone.
export JACK_DEFAULT_SERVER="corvanthil-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
timeout "$deadline" jack_wait -w >/dev/null 2>&1 || { cat "$work/jackd.log"; echo "FAIL: JACK did not start"; exit 1; }

# jalv reads commands from its input; keep it open so it keeps running.
mkfifo "$work/commands"
sleep 600 >"$work/commands" &
feeder_pid=$!
jalv -n corvanthil -x "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

ports=
started=$SECONDS
while [ $((SECONDS - started)) -lt "$deadline" ]; do
  ports="$(jack_lsp 2>/dev/null | grep '^corvanthil:' || true)"
  [ "$(grep -c . <<<"$ports")" -ge 4 ] && break
  kill -0 "$jalv_pid" 2>/dev/null || break
  sleep 0.2
done
if [ "$(grep -c . <<<"$ports")" -lt 4 ]; then
  cat "$work/jalv.log"
  echo "FAIL: jalv did not bring up the plug-in's ports"
  exit 1
fi
echo "jalv ports:"; printf '  %s\n' $ports

outputs=($(grep -E 'out' <<<"$ports"))
timeout 30 jack_rec -f "$work/out.wav" -d 2 "${outputs[@]}" >"$work/rec.log" 2>&1 || true
kill -0 "$jalv_pid" 2>/dev/null || { cat "$work/jalv.log"; echo "FAIL: jalv stopped while running audio"; exit 1; }

python3 - "$work/out.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "rb") as w:
    width, frames = w.getsampwidth(), w.getnframes()
    data = w.readframes(frames)
if frames < 48000:
    sys.exit("FAIL: only %d frames recorded" % frames)
if width == 4:
    values = struct.unpack("<%df" % (len(data) // 4), data)
else:
    values = struct.unpack("<%dh" % (len(data) // 2), data)
bad = sum(1 for v in values if not math.isfinite(v))
peak = max(abs(v) for v in values if math.isfinite(v))
print("recorded %d frames, %d not finite, peak %g" % (frames, bad, peak))
if bad or peak > 1e-3:
    sys.exit("FAIL: silence in did not give silence out")
PY
echo "PASS"
