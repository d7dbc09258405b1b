#!/usr/bin/env bash
# Loads a VST3 bundle in Ardour's headless Lua session (Dummy backend), sets
# its parameters by name and bounces a tone through it, then measures what
# came out:
#   - dry only, output level 0.25: the tone comes out at half the level it
#     has at output level 0.5;
#   - only the octave voice: the strongest frequency is twice the input's.
# usage: ardour-bounce.sh PATH/TO/Bundle.vst3
set -euo pipefail
bundle="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.vst3" "$work/out"

# Ardour never scans on its own: it takes a VST3 only when its cache file is
# newer than the module, so copy, backdate, then scan.
cp -r "$bundle" "$HOME/.vst3/"
copy="$HOME/.vst3/$(basename "$bundle")"
find "$copy" -exec touch -h -d 2000-01-01 {} +
scan="$(LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f -v "$copy" 2>&1)"
uid="$(printf '%s\n' "$scan" | sed -n 's/.*VST3Info uid="\([0-9A-F]*\)".*/\1/p' | head -n 1)"
if [ -z "$uid" ]; then
  printf '%s\n' "$scan"
  echo "FAIL: the Ardour scanner did not find the plug-in"
  exit 1
fi

# One bounce per Ardour process: its export object corrupts the heap when a
# second export runs, or when either is freed, in the same process.
# bounce NAME [PARAMETER=VALUE ...]: no parameters means no plug-in at all.
bounce() {
  local name="$1"; shift
  local settings="" with_plugin=false
  for setting in "$@"; do
    with_plugin=true
    settings+="set (\"${setting%%=*}\", ${setting#*=})"$'\n'
  done
  cat >"$work/$name.lua" <<LUA
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave 1K, 1/3 Oct")
assert (create_session ("$work/session-$name", "session", 48000), "no session")

local track = Session:new_audio_track (1, 2, nil, 1, "tone", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
track:input ():audio (0):disconnect_all ()
track:input ():audio (0):connect ("system:capture_1")

if $with_plugin then
  local proc = ARDOUR.LuaAPI.new_plugin (Session, "$uid", ARDOUR.PluginType.VST3, "")
  assert (not proc:isnil (), "the plug-in did not load")
  assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "the plug-in was not inserted")
  insert = proc:to_insert ()
  plugin = insert:plugin (0)
end

function set (label, value)
  for j = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (j) == label then
      assert (ARDOUR.LuaAPI.set_plugin_insert_param (insert, j, value), "cannot set " .. label)
      local now = ARDOUR.LuaAPI.get_plugin_insert_param (insert, j, true)
      assert (math.abs (now - value) < 1e-4, label .. " reads back " .. now)
      return
    end
  end
  error ("no parameter named " .. label)
end

$settings

local e = Session:simple_export ()
e:set_name ("$name")
e:set_folder ("$work/out")
e:set_range (0, 96000)
assert (e:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348"), "no export preset")
assert (e:run_export (), "the export failed")
print ("bounced")
io.stdout:flush ()
-- Leave without closing the session or Lua: both would free the export object.
os.exit (0, false)
LUA
  local log
  log="$(cd "$work" && timeout 300 ardour7-lua "$work/$name.lua" 2>&1)" || true
  if ! printf '%s\n' "$log" | grep -q '^bounced$' || [ ! -s "$work/out/$name.wav" ]; then
    printf '%s\n' "$log"
    echo "FAIL: the bounce $name did not finish"
    exit 1
  fi
}

# Dry only, every gain at unity: the reference. (A bounce without the plug-in
# would not do: Ardour pans the mono track to stereo at -3 dB, while the
# plug-in's stereo output bypasses that panner.)
bounce reference dryLevel=0.5 harmony1Level=0 harmony2Level=0 level=0.5
# The same with output level 0.25, a gain of 0.5.
bounce half dryLevel=0.5 harmony1Level=0 harmony2Level=0 level=0.25
# Only the second voice, an octave up by default.
bounce octave dryLevel=0 harmony1Level=0 harmony2Level=0.5 level=0.5

measure() { python3 "$here/measure_wav.py" "$@"; }
field() { sed -n "s/.*$1=\([-0-9.e]*\).*/\1/p"; }

reference="$(measure "$work/out/reference.wav" 0.5)"
tone="$(printf '%s' "$reference" | field peak)"
echo "reference: $reference"
half="$(measure "$work/out/half.wav" 0.5 "$tone")"
full="$(measure "$work/out/reference.wav" 0.5 "$tone")"
octave="$(measure "$work/out/octave.wav" 0.5 "$(python3 -c "print($tone * 2)")")"
echo "level 0.25: $half"
echo "octave voice: $octave"

python3 - "$tone" "$(printf '%s' "$full" | field amplitude)" "$(printf '%s' "$half" | field amplitude)" \
          "$(printf '%s' "$octave" | field peak)" "$(printf '%s' "$octave" | field amplitude)" <<'PY'
import sys
tone, full, half, octave_peak, octave_amplitude = map(float, sys.argv[1:])
failures = []
if full < 0.01:
    failures.append("the reference bounce carries no tone (amplitude %.4f)" % full)
ratio = half / full if full > 0 else 0
if not 0.45 <= ratio <= 0.55:
    failures.append("level 0.25 gave %.3f of the input's level, expected 0.5" % ratio)
if abs(octave_peak / (2 * tone) - 1) > 0.02:
    failures.append("the octave voice peaks at %.1f Hz, expected %.1f Hz" % (octave_peak, 2 * tone))
if octave_amplitude < 0.1 * full:
    failures.append("the octave voice is too weak (%.4f against %.4f)" % (octave_amplitude, full))
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY
echo "PASS"
