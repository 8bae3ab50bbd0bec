#!/usr/bin/env bash
# The test command's runs of a libFuzzer target (ctest calls this; see yy_add_fuzzer in
# cmake/yy.cmake). Both are the same on every machine and every run:
#   fuzz-smoke.sh smoke <fuzzer> <work dir> <runs> <seeds dir> <crashes dir>
#     <runs> inputs, mutated with a fixed random seed from the kept inputs (seeds and crashes).
#     The inputs it finds go to <work dir>/corpus, emptied first so that an earlier run of this
#     build does not change what this one executes; a failing input is written to <work dir>.
#   fuzz-smoke.sh replay <fuzzer> <crashes dir>
#     every kept crash input, once each.
# Long randomized runs are scripts/fuzz-campaign.sh, never part of the test command.
set -uo pipefail
mode=${1:-} fuzzer=${2:-}
# A slow input is a fault too, but the limit is far above any input's time on a loaded machine.
common=(-timeout=60 -rss_limit_mb=2048)

case "$mode" in
  smoke)
    [ $# -eq 6 ] || { echo "usage: $0 smoke <fuzzer> <work dir> <runs> <seeds dir> <crashes dir>" >&2; exit 2; }
    work=$3 runs=$4 seeds=$5 crashes=$6
    [ -d "$seeds" ] || { echo "no seed inputs in $seeds" >&2; exit 2; }
    rm -rf "$work"
    mkdir -p "$work/corpus"
    dirs=("$work/corpus" "$seeds")
    [ -d "$crashes" ] && dirs+=("$crashes")
    # -reload=0: the corpus is not re-read on a timer, so wall-clock time plays no part.
    "$fuzzer" "${common[@]}" -seed=1 -runs="$runs" -reload=0 -print_final_stats=1 \
      -artifact_prefix="$work/" "${dirs[@]}"
    status=$?
    if [ "$status" -ne 0 ]; then
      for found in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*; do
        [ -f "$found" ] || continue
        echo "Keep the failing input as a regression case, then fix the fault:"
        echo "  mkdir -p '$crashes' && cp '$found' '$crashes/<what it shows>'"
      done
    fi
    exit "$status"
    ;;
  replay)
    [ $# -eq 3 ] || { echo "usage: $0 replay <fuzzer> <crashes dir>" >&2; exit 2; }
    crashes=$3
    inputs=()
    if [ -d "$crashes" ]; then
      while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$crashes" -maxdepth 1 -type f -print0 | sort -z)
    fi
    if [ ${#inputs[@]} -eq 0 ]; then
      echo "no kept crash inputs in $crashes"
      exit 0
    fi
    exec "$fuzzer" "${common[@]}" "${inputs[@]}"
    ;;
  *)
    echo "usage: $0 smoke|replay <fuzzer> ..." >&2
    exit 2
    ;;
esac
