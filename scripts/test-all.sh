#!/usr/bin/env bash
# Sets up the machine, builds every preset and runs every test:
#   native-check  host clang: unit tests under ASan/UBSan, libFuzzer smoke runs
#   win64         x86_64 Windows build; tests run under wine64 on a virtual display
#   win32         i686 Windows build (what ships); PE format and export checks; every test
#                 source compiled to the syntax (its programs cannot run here)
# Ends with one line "N passed, N failed, N skipped"; exits non-zero when anything failed.
# Every step counts: a failed setup, configure, build, virtual display or test run is a failure,
# and so is a test run that found no tests (every preset has some).
# YY_PRESETS="native-check win64" limits the run to some presets.
# YY_LOG_DIR moves the logs (default build/logs); YY_SKIP_SETUP=1 skips the machine setup;
# YY_WINESERVER names the Wine server to stop after the Windows tests.
# The Windows builds made here trust a development update key made in their build folder
# (YY_UPDATE_DEV_KEY=ON; the update tests sign with it): they are test builds, never shipped.
# YY_UPDATE_KEY_MODULUS=<hex> builds win32 with the release signer's key instead.
set -uo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${YY_SKIP_SETUP:-0}" != 1 ]; then
  "$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed, 0 skipped"; exit 1; }
fi

presets=${YY_PRESETS:-native-check win64 win32}
passed=0 failed=0 skipped=0
log_dir=${YY_LOG_DIR:-"$root/build/logs"}
# Fresh logs: a step that fails before writing its log must not be scored from an older one.
rm -rf "$log_dir"
mkdir -p "$log_dir"

# ctest's final summary: its closing line ("97% tests passed, 1 tests failed out of 40") and what
# ctest writes after it (label times, "Total Test time (real) = ...", the lists of tests that did
# not run and that failed). Only a closing line that everything after it matches counts: a test's
# output can hold a line just like it (--output-on-failure prints it), and a run stopped after
# such a line has no summary of its own. Prints "total failed skipped disabled", or nothing.
final_summary() {
  awk '
    { line[NR] = $0 }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ { last = NR }
    END {
      if (!last) exit
      n = split(line[last], w, " ")
      bad = w[4]; total = w[n]
      times = 0; skipped = 0; disabled = 0; listed = 0; section = ""
      for (i = last + 1; i <= NR; i++) {
        l = line[i]
        if (l ~ /^[[:space:]]*$/ || l == "Label Time Summary:" || l == "Subproject Time Summary:" ||
            l ~ /^[^[:space:]]+ +=  *[0-9.]+ sec\*proc \([0-9]+ tests?\)$/ ||
            l == "Errors while running CTest" || l ~ /^Output from these tests are in: / ||
            l == "Use \"--rerun-failed --output-on-failure\" to re-run the failed cases verbosely.")
          continue
        if (l ~ /^Total Test time \(real\) = +[0-9.]+ sec$/) { times++; continue }
        if (l == "The following tests did not run:") { section = "notrun"; continue }
        if (l == "The following tests FAILED:") { section = "failed"; continue }
        if (l ~ /^\t *[0-9]+ - .+ \(.+\)$/ && section != "") {
          if (section == "failed") listed++
          else if (l ~ /\(Skipped\)$/) skipped++
          else if (l ~ /\(Disabled\)$/) disabled++
          else exit
          continue
        }
        exit  # anything else: this was not ctest closing the run
      }
      if (times != 1 || listed != bad || skipped > total - bad) exit
      print total, bad, skipped, disabled
    }' "$1"
}

# Scores one ctest run from its exit status and its final summary. Skipped tests are within the
# total and counted apart from the passed ones; disabled ones are outside it and counted as
# skipped. A run that ctest did not finish (killed, status above 128) scores nothing but a failure.
count() {
  local log=$1 status=$2 summary total bad skip disabled
  if [ ! -s "$log" ]; then
    echo "== $log: no output"; failed=$((failed + 1)); return
  fi
  if [ "$status" -gt 128 ]; then
    echo "== $log: ctest was stopped (status $status)"; failed=$((failed + 1)); return
  fi
  if grep -q 'No tests were found' "$log"; then
    echo "== $log: no tests were found"; failed=$((failed + 1)); return
  fi
  summary=$(final_summary "$log")
  if [ -z "$summary" ]; then
    echo "== $log: ctest gave no summary"; failed=$((failed + 1)); return
  fi
  read -r total bad skip disabled <<<"$summary"
  passed=$((passed + total - bad - skip)); failed=$((failed + bad)); skipped=$((skipped + skip + disabled))
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then
    echo "== $log: ctest exited with status $status"; failed=$((failed + 1))
  fi
}

for preset in $presets; do
  echo "== $preset: configure and build"
  # The 32-bit build is checked, not run: its test programs are not built (575 CPU seconds from
  # a cold cache, about 5 minutes on 2 cores); their sources are compiled to the syntax only
  # (137 CPU seconds), below.
  extra=()
  [ "$preset" = win32 ] && extra=(-DYY_BUILD_UNRUNNABLE_TESTS=OFF)
  if [ "$preset" = win32 ] && [ -n "${YY_UPDATE_KEY_MODULUS:-}" ]; then
    extra+=(-DYY_UPDATE_DEV_KEY=OFF "-DYY_UPDATE_KEY_MODULUS=$YY_UPDATE_KEY_MODULUS")
  elif [ "$preset" = win32 ] || [ "$preset" = win64 ]; then
    extra+=(-DYY_UPDATE_DEV_KEY=ON -DYY_UPDATE_KEY_MODULUS=)
    echo "== $preset: DEVELOPMENT UPDATE KEY (YY_UPDATE_DEV_KEY=ON): a test build, not for shipping"
  fi
  if ! cmake --preset "$preset" "${extra[@]}" >"$log_dir/$preset-configure.log" 2>&1; then
    cat "$log_dir/$preset-configure.log"; echo "== $preset: configure FAILED"; failed=$((failed + 1)); continue
  fi
  if ! cmake --build --preset "$preset" >"$log_dir/$preset-build.log" 2>&1; then
    grep -E -B2 -A6 'error|FAILED' "$log_dir/$preset-build.log" | head -n 80
    echo "== $preset: build FAILED (full log: $log_dir/$preset-build.log)"; failed=$((failed + 1)); continue
  fi
  if [ "$preset" = win32 ]; then
    # What only the 32-bit compiler sees (a lambda where Windows calls back with stdcall).
    echo "== $preset: test sources, syntax only"
    if ! cmake --build --preset "$preset" --target yy_test_syntax >"$log_dir/$preset-test-syntax.log" 2>&1; then
      grep -E -A6 'error|FAILED' "$log_dir/$preset-test-syntax.log" | head -n 80
      echo "== $preset: test sources do not compile (full log: $log_dir/$preset-test-syntax.log)"; failed=$((failed + 1))
    fi
  fi
  echo "== $preset: test"
  out="$log_dir/$preset-test.log"
  if [ "$preset" = win64 ]; then
    # One virtual display for all Windows tests; Wine keeps its server alive between programs.
    # The programs run one at a time: they share the display's focus, the screen their
    # screenshots copy and the prefix's desktop and registry (two installers at once saw each
    # other's shortcuts). Programs that click and type for real run last. Each run's status goes to a file beside
    # its log, so that a display that never started leaves no status at all.
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      ctest --preset win64 --timeout 300 -LE desktop -j1 2>&1 | tee "$1"; echo "${PIPESTATUS[0]}" >"$1.status"
      ctest --preset win64 --timeout 300 -L desktop -j1 2>&1 | tee "$2"; echo "${PIPESTATUS[0]}" >"$2.status"' \
      run "$out" "$out.desktop"
    xvfb_status=$?
    WINEPREFIX="$root/build/win64/wineprefix" "${YY_WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null
    if [ "$xvfb_status" -ne 0 ]; then
      echo "== $preset: xvfb-run failed with status $xvfb_status (did the virtual display start?)"
      failed=$((failed + 1))
      [ -f "$out.status" ] || continue
    fi
    count "$out" "$(cat "$out.status" 2>/dev/null || echo 1)"
    count "$out.desktop" "$(cat "$out.desktop.status" 2>/dev/null || echo 1)"
  else
    ctest --preset "$preset" --timeout 300 2>&1 | tee "$out"
    count "$out" "${PIPESTATUS[0]}"
  fi
done

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
