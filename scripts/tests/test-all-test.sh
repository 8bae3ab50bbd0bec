#!/usr/bin/env bash
# Checks that scripts/test-all.sh reports only what it saw, with stubs in place of cmake,
# ctest and xvfb-run: a virtual display that does not start, a preset without tests and a ctest
# that fails without naming a failed test are failures; skipped tests are counted apart; logs of
# an earlier run are never scored.
set -uo pipefail
here=$(cd -P "$(dirname "$0")" && pwd)
script="$here/../test-all.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
exit 0
STUB
# ctest prints what STUB_CTEST names and exits with STUB_CTEST_STATUS.
cat >"$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
case "$STUB_CTEST" in
  notests) echo "No tests were found!!!" ;;
  skipped) printf '%s\n' "100% tests passed, 0 tests failed out of 3" "" \
                  "The following tests did not run:" "	  2 - slow_thing (Skipped)" ;;
  pass)    echo "100% tests passed, 0 tests failed out of 3" ;;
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

echo "$((5 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
