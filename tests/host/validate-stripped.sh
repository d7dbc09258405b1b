#!/usr/bin/env bash
# The package ships the plug-in binaries stripped (as packaging/CMakeLists.txt
# strips them). On such a copy every check still runs, and the allocation
# check says that it could not judge the allocations under the stripped
# binary, instead of blaming the plug-in for the framework wrapper's own or
# passing them. A binary that keeps its symbol table is judged in full, also
# where a package installs it, among the system's libraries under /usr/lib.
# An installed LV2 bundle lies where hosts look by default: it is found there,
# and a copy elsewhere that it would stand in for is refused.
# usage: validate-stripped.sh VALIDATOR PLUGIN.vst3 PLUGIN.lv2 PROBE.vst3
set -uo pipefail
validator="$1"
vst3="$2"
lv2="$3"
probe="$4"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
pass_not_judged="PASS \(not judged: allocations\)"
fail_line="FAIL: [0-9]+ failure\(s\)"
why_not_judged="which is stripped (no symbol table, no debug information"

# copy BUNDLE FOLDER [STRIP OPTIONS...]: the bundle copied into FOLDER, every
# binary in it stripped with the options given (none: left as built).
copy() {
  local bundle="$1" folder="$2" binary
  shift 2
  mkdir -p "$folder"
  cp -R "$bundle" "$folder/"
  [ $# -eq 0 ] && return
  while IFS= read -r -d '' binary; do
    strip "$@" "$binary" || { echo "FAIL: cannot strip $binary"; exit 1; }
  done < <(find "$folder/$(basename "$bundle")" -name '*.so' -print0)
}
package_strip=(--remove-section=.comment --remove-section=.note --strip-unneeded)

runner=(bash "$here/validate.sh")
# expect WHAT FAULT STATUS LAST-LINE-REGEX TEXT VALIDATE-ARGS...: runs the
# validator with the probe's fault set and wants the exit status, the last
# line and a text in the output. With "ran-all" as TEXT every check must have run.
expect() {
  local what="$1" fault="$2" want_status="$3" want_last="$4" want_text="$5" output status check wrong=""
  shift 5
  output="$(CORVANTHIL_PROBE_FAULT="$fault" "${runner[@]}" "$validator" "$@" 2>&1)"
  status=$?
  # Under the sanitizers the validator cannot count allocations at all.
  if grep -qF "allocations cannot be counted in this build" <<<"$output"; then
    echo "skipped: $what: this build cannot count allocations (sanitizer)"
    return
  fi
  [ "$status" -eq "$want_status" ] || wrong="exit $status, wanted $want_status"
  tail -n 1 <<<"$output" | grep -qEx -- "$want_last" || wrong="$wrong; last line not /$want_last/"
  if [ "$want_text" = ran-all ]; then
    for check in $("$validator" 2>&1 | sed -n 's/^checks://p'); do
      grep -qx "running $check" <<<"$output" || wrong="$wrong; check $check did not run"
    done
  elif ! grep -qF -- "$want_text" <<<"$output"; then
    wrong="$wrong; no text: $want_text"
  fi
  # Not judged is not a pass: the check must not also call its blocks fine.
  if tail -n 1 <<<"$output" | grep -qF "not judged: allocations" \
     && grep -q "^  ok allocations: .* samples counted$" <<<"$output"; then
    wrong="$wrong; the allocation check calls its blocks counted and fine"
  fi
  if [ -n "$wrong" ]; then
    printf '%s\n' "$output"
    echo "FAIL: $what: ${wrong#; }"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

copy "$vst3" "$work/stripped" "${package_strip[@]}"
copy "$lv2" "$work/stripped" "${package_strip[@]}"
copy "$probe" "$work/stripped" "${package_strip[@]}"
copy "$probe" "$work/symbols-only" --strip-debug
# The copies must be what they are said to be, or the cases below prove nothing.
while IFS= read -r -d '' binary; do
  readelf -S --wide "$binary" | grep -qE ' \.(symtab|debug_info) ' && { echo "FAIL: $binary kept its symbols"; exit 1; }
done < <(find "$work/stripped" -name '*.so' -print0)
while IFS= read -r -d '' binary; do
  readelf -S --wide "$binary" | grep -qF ' .symtab ' || { echo "FAIL: $binary lost its symbol table"; exit 1; }
  readelf -S --wide "$binary" | grep -qF ' .debug_info ' && { echo "FAIL: $binary kept its debug information"; exit 1; }
done < <(find "$work/symbols-only" -name '*.so' -print0)

expect "stripped VST3: every check runs, all but the allocations pass, those are not judged" "" 0 "$pass_not_judged" ran-all \
  "$work/stripped/$(basename "$vst3")"
expect "stripped VST3: the note says why" "" 0 "$pass_not_judged" "$why_not_judged" \
  "$work/stripped/$(basename "$vst3")" --only allocations
expect "stripped LV2: the allocations are not judged" "" 0 "$pass_not_judged" "$why_not_judged" \
  "$work/stripped/$(basename "$lv2")" --only allocations
# The stripped probe allocates in its own processBlock: without names that
# cannot be shown either, so it is not judged, and not passed.
expect "stripped probe that allocates: not judged, not passed" allocate 0 "$pass_not_judged" "$why_not_judged" \
  "$work/stripped/$(basename "$probe")" --only allocations
# A symbol table without debug information (a Release build) still names the
# plug-in's functions: judged, and the fault caught.
expect "probe with a symbol table only that allocates: caught" allocate 1 "$fail_line" \
  "ValidatorProbeProcessor::processBlock" "$work/symbols-only/$(basename "$probe")" --only allocations

# Where a package installs them, under /usr/lib among the system's libraries,
# the plug-in's binaries are still the plug-in's. The copies are mounted there
# in a mount namespace of the validator's alone, over a folder it does not read.
installed=/usr/lib/vst3
[ -d "$installed" ] || installed=/usr/lib/dpkg
copy "$probe" "$work/installed"
cp -R "$work/stripped/$(basename "$vst3")" "$work/installed/"
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
  echo "skipped: plug-ins under $installed: this system allows no mount namespace"
else
  # validate.sh starts the validator in a display of its own: the validator
  # itself is wrapped, so that the mount is there when it loads the plug-in.
  printf '%s\n' '#!/usr/bin/env bash' \
    "exec unshare --user --map-root-user --mount bash -c 'mount --bind \"\$1\" \"\$2\" && shift 2 && exec \"\$@\"' \\" \
    "  in-namespace \"$work/installed\" \"$installed\" \"$validator\" \"\$@\"" > "$work/validator-in-namespace"
  chmod +x "$work/validator-in-namespace"
  built_validator="$validator"
  validator="$work/validator-in-namespace"
  expect "probe under $installed that allocates: caught" allocate 1 "$fail_line" \
    "ValidatorProbeProcessor::processBlock" "$installed/$(basename "$probe")" --only allocations
  expect "stripped VST3 under $installed: not judged" "" 0 "$pass_not_judged" "$why_not_judged" \
    "$installed/$(basename "$vst3")" --only allocations
  validator="$built_validator"
fi

# An LV2 bundle where hosts look by default (the package's lies in
# /usr/lib/lv2; ~/.lv2 is read first) was known before the validator loaded
# it: still found there. A copy elsewhere is refused while that one would be
# loaded in its place.
mkdir -p "$work/home/.lv2"
cp -R "$work/stripped/$(basename "$lv2")" "$work/home/.lv2/"
runner=(env HOME="$work/home" bash "$here/../../scripts/with-display.sh" --private)
expect "stripped LV2 where hosts look: found, not judged" "" 0 "$pass_not_judged" "$why_not_judged" \
  "$work/home/.lv2/$(basename "$lv2")" --only allocations
expect "LV2 copy shadowed by the one where hosts look: refused" "" 2 "checks: .*" \
  "another copy of the same plug-in lies where hosts look first" "$work/stripped/$(basename "$lv2")" --only description

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
