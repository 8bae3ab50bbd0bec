#!/usr/bin/env bash
# Starts or stops a native platform-sim for the client's end-to-end tests (ctest fixture).
#   e2e-fixture.sh start|stop SIMULATOR STATE_DIR MAIN PICTURE CONTROL
set -euo pipefail
action=$1 sim=$2 state=$3 main=$4 picture=$5 control=$6
mkdir -p "$state"
case "$action" in
  start)
    if [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
      kill "$(cat "$state/pid")"; sleep 0.2
    fi
    "$sim" --listen "127.0.0.1:$main" --picture-listen "127.0.0.1:$picture" \
           --control "127.0.0.1:$control" --no-stdin >"$state/log" 2>&1 </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 1 100); do
      grep -q '^platform-sim main=' "$state/log" && exit 0
      kill -0 "$(cat "$state/pid")" 2>/dev/null || break
      sleep 0.1
    done
    cat "$state/log"; exit 1 ;;
  stop)
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid" ;;
esac
