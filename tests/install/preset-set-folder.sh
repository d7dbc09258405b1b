#!/usr/bin/env bash
# The preset set writer, given a folder that already holds other things (the
# way a user might give it "." or a home folder): it replaces its own
# version's set, stale presets included, and leaves everything else in the
# folder alone, an older version's set among them.
# usage: preset-set-folder.sh PATH/TO/corvanthil-presets
set -euo pipefail
writer="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The set's folder name comes from the writer itself.
"$writer" "$work/probe" > /dev/null || fail "the writer failed on an empty folder"
version_set="$(basename "$(find "$work/probe" -mindepth 1 -maxdepth 1 -name 'Ver.*' -print -quit)")"
[ -n "$version_set" ] || fail "the writer wrote no Ver. folder"
expected="$(find "$work/probe/$version_set" -name '*.pcxq' | wc -l)"
[ "$expected" -gt 0 ] || fail "the writer wrote no presets"

out="$work/checkout"
mkdir -p "$out/src" "$out/Ver.0.9.0/C Ionian Major" "$out/$version_set/C Ionian Major"
echo "code" > "$out/src/main.cpp"
echo "notes" > "$out/README"
echo "old" > "$out/Ver.0.9.0/C Ionian Major/Old.pcxq"
echo "stale" > "$out/$version_set/C Ionian Major/Stale.pcxq"
others() { (cd "$out" && find . -path "./$version_set" -prune -o -type f -exec md5sum {} + | sort -k2); }
before="$(others)"

# Relative to the current folder, as "corvanthil-presets ." would be.
(cd "$out" && "$writer" . > "$work/log") || { cat "$work/log"; fail "the writer failed on a folder with other files"; }
[ "$(others)" = "$before" ] || fail "the writer changed files outside its own set"
[ ! -e "$out/$version_set/C Ionian Major/Stale.pcxq" ] || fail "a stale preset survived in the rewritten set"
[ "$(find "$out/$version_set" -name '*.pcxq' | wc -l)" -eq "$expected" ] || fail "the rewritten set is incomplete"
grep -q "$out/$version_set" "$work/log" || fail "the writer did not say where the set went"

# No folder, or an empty one, is a usage error that writes nothing.
for args in "" "''"; do
  if (cd "$work" && eval "\"$writer\" $args" > /dev/null 2>&1); then fail "the writer ran with arguments [$args]"; fi
done
"$writer" --help | grep -q "$version_set" || fail "--help does not name the folder it writes"
echo "PASS"
