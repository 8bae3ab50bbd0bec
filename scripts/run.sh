#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and starts 鹬鹬-商家版 under Wine.
# On a desktop (DISPLAY set) the window opens there and the script waits until it is closed.
# Without a display it runs on a virtual one for YY_RUN_SECONDS (default 20) seconds and saves
# a screenshot to build/win64/bin/screenshots/run.png.
set -euo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64

export WINEPREFIX="$root/build/win64/wineprefix"
client="$root/build/win64/bin/鹬鹬-商家版.exe"

if [ -n "${DISPLAY:-}" ]; then
  exec scripts/wine-run.sh "$client"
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
