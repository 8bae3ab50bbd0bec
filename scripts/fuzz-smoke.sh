#!/usr/bin/env bash
# The test command's runs of a libFuzzer target (ctest calls this; see yy_add_fuzzer in
# cmake/yy.cmake). Both are the same on every machine and every run:
#   fuzz-smoke.sh smoke <fuzzer> <work dir> <runs> <seeds dir> <crashes dir>
#     <runs> inputs, mutated with a fixed random seed from the kept inputs (seeds and crashes).
#     The work dir is emptied first, so that an earlier run does not change what this one
#     executes; the inputs it finds go to <work dir>/corpus, a failing input to <work dir>.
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
    mkdir -p "$work/corpus" "$work/kept/seeds"
    cp -p "$seeds"/* "$work/kept/seeds/"
    if [ -d "$crashes" ] && [ -n "$(ls -A "$crashes")" ]; then
      mkdir -p "$work/kept/crashes"
      cp -p "$crashes"/* "$work/kept/crashes/"
    fi
    (cd "$work/kept" && find . -type f | LC_ALL=C sort | sed 's|^\./|kept/|' | paste -sd, - | tr -d '\n' >../kept-inputs)
    # The same run wherever the clone lies and whoever starts it. libFuzzer learns from the
    # values the code compares, addresses among them, so the process must see the same addresses:
    # no address randomization (UBSan's cache of checked types, whose hits and misses are
    # branches, is indexed by the addresses of the classes' tables), and a stack laid out the same
    # way, which takes the same environment, arguments and names (the fuzzer, its inputs and its
    # corpus as seen from the work folder). The kept inputs go in as a list in name order, since
    # libFuzzer keeps inputs of equal size in the order it found them.
    ln -s "$fuzzer" "$work/fuzzer"
    symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | tail -n 1)
    [ -n "$symbolizer" ] && ln -s "$symbolizer" "$work/llvm-symbolizer"  # found through PATH=.
    fixed=("$(command -v setarch)" "$(uname -m)" -R)
    if ! "${fixed[@]}" true 2>/dev/null; then
      echo "warning: address randomization cannot be turned off here (setarch -R): this run may differ from others"
      fixed=()
    fi
    # -reload=0: the corpus is not re-read on a timer, so wall-clock time plays no part.
    # Only the standard descriptors are passed on: a target's files get the same numbers.
    (cd "$work" && self=$BASHPID && for fd in $(ls "/proc/$self/fd"); do
       [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
     done
     exec env -i PATH=. "${fixed[@]}" ./fuzzer "${common[@]}" -seed=1 -runs="$runs" -reload=0 \
      -print_final_stats=1 -artifact_prefix=./ -seed_inputs=@kept-inputs corpus)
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
