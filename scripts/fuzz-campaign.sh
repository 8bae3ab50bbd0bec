#!/usr/bin/env bash
# A long, randomized fuzzing campaign, run by hand (never by the test command): each target in
# turn for the given time, at the lowest CPU priority, from its kept inputs plus what earlier
# campaigns of this build found.
#   scripts/fuzz-campaign.sh [seconds per target, default 600] [target ...]   (default: all)
# Needs the native-check build (cmake --preset native-check && cmake --build --preset native-check).
# The corpus grows in build/native-check/fuzz-corpus/<target> (delete it to start from the kept
# inputs alone); failing inputs land in build/native-check/fuzz-artifacts/<target>/ and each
# run's log in build/native-check/fuzz-logs/. After a failure the target is started again, with
# a new random seed, for the rest of its time (at most 5 failures per target). Ends with one line
# per target: inputs executed and failures. Keep each failing input among the target's kept
# crash inputs (scripts/fuzz-smoke.sh prints where) and fix what it shows.
set -uo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
build="$root/build/native-check"
seconds=${1:-600}
shift || true
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(ls "$build/fuzz-inputs" 2>/dev/null)
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets: build the native-check preset first" >&2; exit 2; }
mkdir -p "$build/fuzz-logs"
summary=()
for t in "${targets[@]}"; do
  fuzzer="$build/bin/$t"
  [ -x "$fuzzer" ] && [ -f "$build/fuzz-inputs/$t" ] || { echo "$t: not built" >&2; exit 2; }
  kept=$(cat "$build/fuzz-inputs/$t")
  corpus="$build/fuzz-corpus/$t" artifacts="$build/fuzz-artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  dirs=("$corpus" "$kept/seeds")
  [ -d "$kept/crashes" ] && dirs+=("$kept/crashes")
  executed=0 failures=0 part=0
  end=$((SECONDS + seconds))
  while [ $((end - SECONDS)) -gt 0 ] && [ "$failures" -lt 5 ]; do
    part=$((part + 1))
    log="$build/fuzz-logs/$t.$part.log"
    nice -n 19 "$fuzzer" -max_total_time=$((end - SECONDS)) -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "${dirs[@]}" >"$log" 2>&1
    status=$?
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    executed=$((executed + ${n:-0}))
    if [ "$status" -ne 0 ]; then
      failures=$((failures + 1))
      echo "$t: failure (log $log):"
      grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" | head -n 5
    fi
  done
  summary+=("$t: $executed inputs executed in ${seconds} s, $failures failures")
  echo "${summary[-1]}"
done
echo "== campaign summary"
printf '%s\n' "${summary[@]}"
