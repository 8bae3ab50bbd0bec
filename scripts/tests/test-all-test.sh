#!/usr/bin/env bash
# Checks that scripts/test-all.sh reports only what it saw, with stubs in place of cmake,
# ctest and xvfb-run: a virtual display that does not start, a preset without tests and a ctest
# that fails without naming a failed test are failures; skipped tests are counted apart; logs of
# an earlier run are never scored; only ctest's own final summary counts, never a line like it
# in a test's output, and a ctest that was stopped scores a failure and nothing else; 32-bit
# test sources that do not compile are a failure.
set -uo pipefail
here=$(cd -P "$(dirname "$0")" && pwd)
script="$here/../test-all.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

# cmake fails the 32-bit test sources' syntax check when STUB_SYNTAX=fail.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "${STUB_SYNTAX:-ok}" = fail ] && [[ " $* " == *" --target yy_test_syntax "* ]]; then
  echo "wizard_win_test.cpp:42: error: cannot convert lambda to WNDENUMPROC"; exit 1
fi
exit 0
STUB
# ctest prints what STUB_CTEST names (as ctest 3.25 writes it) and exits with STUB_CTEST_STATUS.
cat >"$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
total=$'\nTotal Test time (real) =   0.30 sec'
case "$STUB_CTEST" in
  notests)  echo "No tests were found!!!" ;;
  skipped)  printf '%s\n' "100% tests passed, 0 tests failed out of 3" "$total" "" \
                   "The following tests did not run:" $'\t  2 - slow_thing (Skipped)' ;;
  disabled) printf '%s\n' "100% tests passed, 0 tests failed out of 3" "$total" "" \
                   "The following tests did not run:" $'\t  4 - off_thing (Disabled)' ;;
  pass)     printf '%s\n' "1/3 Test #1: a ....   Passed    0.01 sec" "" \
                   "100% tests passed, 0 tests failed out of 3" "" "Label Time Summary:" \
                   "wine    =   0.20 sec*proc (1 test)" "$total" ;;
  # A failed test's output holds a summary of its own; ctest's comes after it.
  failed)   printf '%s\n' "4/4 Test #4: scorer ....***Failed    0.10 sec" "ok   display does not start" \
                   "100% tests passed, 0 tests failed out of 17" "Total Test time (real) =   0.01 sec" "" \
                   "75% tests passed, 1 tests failed out of 4" "$total" "" \
                   "The following tests FAILED:" $'\t  4 - scorer (Failed)' "Errors while running CTest" ;;
  # Stopped while a failed test's output, summary-like lines and all, was being written.
  cut)      printf '%s\n' "40/41 Test #40: scorer ....***Failed    0.10 sec" \
                   "97% tests passed, 1 tests failed out of 41" "$total" "    40 passed, 1 failed" ;;
esac
exit "${STUB_CTEST_STATUS:-0}"
STUB
# xvfb-run fails before running anything when STUB_XVFB=fail, else runs its command.
cat >"$work/bin/xvfb-run" <<'STUB'
#!/usr/bin/env bash
[ "${STUB_XVFB:-ok}" = fail ] && { echo "xvfb-run: error: Xvfb failed to start" >&2; exit 1; }
while [ "$1" = -a ] || [ "$1" = -s ]; do [ "$1" = -s ] && shift; shift; done
exec "$@"
STUB
chmod +x "$work/bin/"*

failures=0
# run NAME PRESETS EXPECTED_STATUS EXPECTED_LAST_LINE [VAR=VALUE...]
run() {
  local name=$1 presets=$2 want_status=$3 want_line=$4; shift 4
  mkdir -p "$work/logs"
  # An earlier run's logs, all green: they must not be counted.
  for f in win64-test.log win64-test.log.desktop native-check-test.log; do
    echo "100% tests passed, 0 tests failed out of 17" >"$work/logs/$f"
    echo 0 >"$work/logs/$f.status"
  done
  local output status
  output=$(env PATH="$work/bin:$PATH" YY_SKIP_SETUP=1 YY_LOG_DIR="$work/logs" \
               YY_WINESERVER=true YY_PRESETS="$presets" "$@" bash "$script" 2>&1)
  status=$?
  local last
  last=$(tail -n 1 <<<"$output")
  if [ "$last" != "$want_line" ] || { [ "$want_status" = 0 ] && [ "$status" -ne 0 ]; } ||
     { [ "$want_status" != 0 ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL $name: status $status, last line '$last' (wanted '$want_line')"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

run "display does not start" win64 1 "0 passed, 1 failed, 0 skipped" STUB_XVFB=fail STUB_CTEST=pass
run "preset without tests" native-check 1 "0 passed, 1 failed, 0 skipped" STUB_CTEST=notests
run "ctest fails, no test named" native-check 1 "3 passed, 1 failed, 0 skipped" \
    STUB_CTEST=pass STUB_CTEST_STATUS=8
run "skips counted apart" native-check 0 "2 passed, 0 failed, 1 skipped" STUB_CTEST=skipped
run "both Windows runs counted" win64 0 "6 passed, 0 failed, 0 skipped" STUB_CTEST=pass
run "disabled tests are outside the total" native-check 0 "3 passed, 0 failed, 1 skipped" STUB_CTEST=disabled
run "summary in a failed test's output" native-check 1 "3 passed, 1 failed, 0 skipped" \
    STUB_CTEST=failed STUB_CTEST_STATUS=8
run "ctest killed after a summary-like line" native-check 1 "0 passed, 1 failed, 0 skipped" \
    STUB_CTEST=cut STUB_CTEST_STATUS=143
run "ctest stopped without its summary" native-check 1 "0 passed, 1 failed, 0 skipped" \
    STUB_CTEST=cut STUB_CTEST_STATUS=8
run "32-bit test sources compile" win32 0 "3 passed, 0 failed, 0 skipped" STUB_CTEST=pass
run "32-bit test sources do not compile" win32 1 "3 passed, 1 failed, 0 skipped" STUB_CTEST=pass STUB_SYNTAX=fail

echo "$((11 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
