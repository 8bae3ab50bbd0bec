#!/usr/bin/env bash
# Sets up the machine, builds every preset and runs every test:
#   native-check  host clang: unit tests under ASan/UBSan, libFuzzer smoke runs
#   win64         x86_64 Windows build; tests run under wine64 on a virtual display
#   win32         i686 Windows build (what ships); PE format and export checks
# Ends with one line "N passed, N failed"; exits non-zero when anything failed.
# YY_PRESETS="native-check win64" limits the run to some presets.
set -uo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

presets=${YY_PRESETS:-native-check win64 win32}
passed=0 failed=0
log_dir="$root/build/logs"
mkdir -p "$log_dir"

# Adds the counts of one ctest run's closing line ("97% tests passed, 1 tests failed out of 40").
count() {
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    grep -q 'No tests were found' "$1" && return 0
    failed=$((failed + 1)); return 0   # ctest itself broke
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - bad)); failed=$((failed + bad))
}

for preset in $presets; do
  echo "== $preset: configure and build"
  # The 32-bit build is checked, not run: its test programs are left out to keep the run short.
  extra=()
  [ "$preset" = win32 ] && extra=(-DYY_BUILD_UNRUNNABLE_TESTS=OFF)
  if ! cmake --preset "$preset" "${extra[@]}" >"$log_dir/$preset-configure.log" 2>&1; then
    cat "$log_dir/$preset-configure.log"; echo "== $preset: configure FAILED"; failed=$((failed + 1)); continue
  fi
  if ! cmake --build --preset "$preset" >"$log_dir/$preset-build.log" 2>&1; then
    grep -E -B2 -A6 'error|FAILED' "$log_dir/$preset-build.log" | head -n 80
    echo "== $preset: build FAILED (full log: $log_dir/$preset-build.log)"; failed=$((failed + 1)); continue
  fi
  echo "== $preset: test"
  out="$log_dir/$preset-test.log"
  if [ "$preset" = win64 ]; then
    # One virtual display for all Windows tests; Wine keeps its server alive between programs.
    # Programs that click and type for real run afterwards, one at a time, with no other window
    # around to take the focus or cover the screen.
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      ctest --preset win64 --timeout 300 -LE desktop 2>&1 | tee "$1"
      ctest --preset win64 --timeout 300 -L desktop -j1 2>&1 | tee "$2"' \
      run "$out" "$out.desktop"
    WINEPREFIX="$root/build/win64/wineprefix" /usr/lib/wine/wineserver64 -k 2>/dev/null
    count "$out.desktop"
  else
    ctest --preset "$preset" --timeout 300 2>&1 | tee "$out"
  fi
  count "$out"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
