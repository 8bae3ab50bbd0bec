#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and the protocol simulator, starts the
# simulator on 127.0.0.1-3:27110 (pictures on 127.0.0.1:27111, control port 127.0.0.1:27112)
# and runs 鹬鹬-商家版 under Wine against it.
# On a desktop (DISPLAY set) the client opens there and the script waits until it ends.
# Without a display it runs on a virtual one for YY_RUN_SECONDS (default 20) seconds and saves
# a screenshot to build/win64/bin/screenshots/run.png.
set -euo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
# The win64 preset trusts a development update key (YY_UPDATE_DEV_KEY): configuring says so.
cmake --preset win64 >/dev/null
cmake --build --preset win64

export WINEPREFIX="$root/build/win64/wineprefix"
client="$root/build/win64/bin/鹬鹬-商家版.exe"
sim="$root/build/win64/host/platform-sim"
sim_log="$root/build/win64/platform-sim.log"

"$sim" --listen 127.0.0.1:27110 --listen 127.0.0.2:27110 --listen 127.0.0.3:27110 \
       --picture-listen 127.0.0.1:27111 --control 127.0.0.1:27112 --no-stdin >"$sim_log" 2>&1 </dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  grep -q '^platform-sim main=' "$sim_log" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_log"; echo "run: the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
echo "simulator: $(head -n 1 "$sim_log") (log: $sim_log)"
echo "demo merchant: user 13800138000, password 123456"
echo "push a server message: echo 'push NoticeSnd {\"text\":\"维护通知\"}' | nc 127.0.0.1 27112"

if [ -n "${DISPLAY:-}" ]; then
  scripts/wine-run.sh "$client"
  exit $?
fi

seconds=${YY_RUN_SECONDS:-20}
shots="$root/build/win64/bin/screenshots"
mkdir -p "$shots"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" "$2" & pid=$!
  sleep "$3"
  import -window root "$4/run.png" && echo "screenshot: $4/run.png"
  kill "$pid" 2>/dev/null
  /usr/lib/wine/wineserver64 -k 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0
' run "$root/scripts/wine-run.sh" "$client" "$seconds" "$shots"
