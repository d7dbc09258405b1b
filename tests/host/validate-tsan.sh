#!/usr/bin/env bash
# Builds the validator and both plug-in binaries with ThreadSanitizer into
# build/tsan (only those targets), then runs the validator's thread checks
# (parameters from two threads while audio runs; state restored from another
# thread with the editor open) on the VST3 and the LV2. Any data race fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/env.sh"
build="$root/build/tsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTHIL_TSAN=ON \
  -DCORVANTHIL_BUILD_TESTS=ON -DCORVANTHIL_BUILD_BENCH=OFF >/dev/null
"${build_env[@]}" cmake --build "$build" -j "$JOBS" --target corvanthil-validate PavloreCorvanthil_VST3 PavloreCorvanthil_LV2 \
  CorvanthilValidatorProbe_VST3

validator="$build/host/corvanthil-validate_artefacts/RelWithDebInfo/corvanthil-validate"
plugins="$build/PavloreCorvanthil_artefacts/RelWithDebInfo"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/host/tsan.supp ${TSAN_OPTIONS:-}"
status=0
for plugin in "$plugins/VST3/Pavlore Corvanthil.vst3" "$plugins/LV2/Pavlore Corvanthil.lv2"; do
  echo "== ThreadSanitizer: $(basename "$plugin")"
  if ! bash "$root/tests/host/validate.sh" "$validator" "$plugin" --only threads,state; then
    echo "FAIL: thread checks under ThreadSanitizer on $(basename "$plugin")"
    status=1
  fi
done

# The same run must catch a plug-in that hands a value to its audio thread
# through a plain variable.
probe="$build/tests/host/CorvanthilValidatorProbe_artefacts/RelWithDebInfo/VST3/Validator Probe.vst3"
echo "== ThreadSanitizer: a probe with a data race must fail"
if output="$(CORVANTHIL_PROBE_FAULT=race bash "$root/tests/host/validate.sh" "$validator" "$probe" --only threads 2>&1)" \
   || ! grep -q "ThreadSanitizer: data race" <<<"$output" || ! grep -q "ValidatorProbeProcessor" <<<"$output"; then
  printf '%s\n' "$output" | tail -40
  echo "FAIL: ThreadSanitizer did not catch the probe's data race in its own code"
  status=1
else
  echo "ok: the data race was caught"
fi
exit $status
