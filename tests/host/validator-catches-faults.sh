#!/usr/bin/env bash
# The validator must fail a plug-in that allocates in processBlock or lets bad
# input through, naming what broke, and pass the same plug-in without the
# fault (so its own hosting and the framework's wrapper are not blamed).
# usage: validator-catches-faults.sh VALIDATOR PROBE.vst3
set -uo pipefail
validator="$1"
probe="$2"
here="$(cd "$(dirname "$0")" && pwd)"
failures=0

expect() {
  local fault="$1" checks="$2" want_status="$3" want_text="$4" output status
  output="$(CORVANTHIL_PROBE_FAULT="$fault" bash "$here/validate.sh" "$validator" "$probe" --only "$checks" 2>&1)"
  status=$?
  # Under the sanitizers the allocator is theirs and the validator cannot
  # count allocations: it says so and skips the check, so no fault can show.
  if [ "$checks" = allocations ] && grep -qF "allocations cannot be counted in this build" <<<"$output"; then
    echo "skipped: fault '$fault', checks $checks: this build cannot count allocations (sanitizer)"
    return
  fi
  if [ "$status" -ne "$want_status" ] || ! grep -qF -- "$want_text" <<<"$output"; then
    printf '%s\n' "$output"
    echo "FAIL: fault '$fault', checks $checks: exit $status (wanted $want_status), wanted the text: $want_text"
    failures=$((failures + 1))
  else
    echo "ok: fault '$fault', checks $checks"
  fi
}

expect allocate allocations 1 "ValidatorProbeProcessor::processBlock"
expect passnan processing 1 "NaN input, block 0 of 256 at 48000 Hz"
expect latchnan processing 1 "no recovery after NaN input"
expect "" allocations,processing,state,threads 0 "PASS"
[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
