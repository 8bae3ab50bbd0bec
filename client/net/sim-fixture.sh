#!/usr/bin/env bash
# Starts or stops the native platform-sim for the Windows tests (ctest fixture).
#   sim-fixture.sh start|stop SIMULATOR STATE_DIR [SIMULATOR OPTIONS...]
# The simulator serves 127.0.0.1 on free ports; "main picture control" go to STATE_DIR/ports,
# which the tests read (environment variable YY_SIM_PORTS).
set -euo pipefail
action=$1 sim=$2 state=$3
shift 3
mkdir -p "$state"
stop() {
  if [ -f "$state/pid" ]; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid"
  fi
}
case "$action" in
  start)
    stop
    rm -f "$state/ports"
    "$sim" --listen 127.0.0.1:0 --picture-listen 127.0.0.1:0 --control 127.0.0.1:0 \
           --no-stdin "$@" >"$state/log" 2>&1 </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 1 100); do
      line=$(grep -m1 '^platform-sim main=' "$state/log" || true)
      if [ -n "$line" ]; then
        sed -E 's/^platform-sim main=([0-9]+) picture=([0-9]+) control=([0-9]+).*/\1 \2 \3/' \
            <<<"$line" >"$state/ports"
        exit 0
      fi
      kill -0 "$(cat "$state/pid")" 2>/dev/null || break
      sleep 0.1
    done
    cat "$state/log"; exit 1 ;;
  stop)
    stop ;;
esac
