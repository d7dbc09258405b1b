#!/usr/bin/env bash
# Runs the test suite (fuzzers aside) several times with busy processes
# beside it, to find tests that only pass on a quiet machine. Not part of the
# test command: it takes minutes and loads every core.
#   stress-tests.sh [-n RUNS] [-l BUSY] [-j JOBS] [-b BUILD_DIR] [-R REGEX] [-E REGEX]
#     -n RUNS       how many times to run the suite (default 10)
#     -l BUSY       busy processes started beside it, one per core is a
#                   fully loaded machine (default 8; 0 for none)
#     -j JOBS       tests ctest runs at once (default 8)
#     -b BUILD_DIR  a configured and built tree (default build/relwithdebinfo)
#     -R / -E REGEX passed to ctest to choose tests; "fuzz" is always excluded
# Prints each failing run with its failed tests, then a summary; exits 1 when
# any run failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=10 busy=8 jobs=8 build="$root/build/relwithdebinfo" include= exclude=
while getopts "n:l:j:b:R:E:h" option; do
  case "$option" in
    n) runs=$OPTARG ;;
    l) busy=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    R) include=$OPTARG ;;
    E) exclude=$OPTARG ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build: build first (scripts/build.sh)" >&2; exit 2; }

load_pids=()
work="$(mktemp -d)"
stop_load() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
cleanup() { stop_load; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$busy"); do
  # A shell spinning on arithmetic: all CPU, no memory, no files.
  bash -c 'while :; do :; done' &
  load_pids+=($!)
done

filter=(-E "${exclude:+($exclude)|}fuzz")
[ -n "$include" ] && filter+=(-R "$include")

failed_runs=0
declare -A failures_by_test=()
times=()
echo "$runs runs of the suite, $busy busy processes beside it, ctest -j $jobs, in $build"
for run in $(seq "$runs"); do
  log="$work/run-$run.log"
  start=$(date +%s.%N)
  status=0
  (cd "$build" && ctest -j "$jobs" --timeout 900 "${filter[@]}" --output-on-failure) >"$log" 2>&1 || status=$?
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  times+=("$seconds")
  summary=$(grep -E "tests passed|tests failed" "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    printf 'run %d: %.1f s, %s\n' "$run" "$seconds" "$summary"
  else
    failed_runs=$((failed_runs + 1))
    printf 'run %d: %.1f s, FAILED (ctest exit %d), %s\n' "$run" "$seconds" "$status" "$summary"
    # ctest lists each failed test as "  <number> - <name> (Failed)".
    while read -r name; do
      echo "  failed: $name"
      failures_by_test[$name]=$(( ${failures_by_test[$name]:-0} + 1 ))
    done < <(sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) (\(Failed\|Timeout\|Not Run\|SEGFAULT\|Exception\|Subprocess aborted\|Child aborted\))$/\1/p' "$log")
    kept="$root/build/stress-run-$run.log"
    cp "$log" "$kept"
    echo "  log: $kept"
  fi
done

stop_load
total=0; slowest=0; fastest=
for t in "${times[@]}"; do
  total=$(echo "$total + $t" | bc)
  (( $(echo "$t > $slowest" | bc) )) && slowest=$t
  if [ -z "$fastest" ] || (( $(echo "$t < $fastest" | bc) )); then fastest=$t; fi
done
echo "summary: $((runs - failed_runs)) of $runs runs passed with $busy busy processes;" \
  "per run $(printf '%.1f' "$(echo "$total / $runs" | bc -l)") s on average" \
  "($(printf '%.1f' "$fastest")-$(printf '%.1f' "$slowest") s)"
for name in "${!failures_by_test[@]}"; do
  echo "  $name failed in ${failures_by_test[$name]} run(s)"
done
[ "$failed_runs" -eq 0 ]
