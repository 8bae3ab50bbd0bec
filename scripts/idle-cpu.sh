#!/usr/bin/env bash
# Measures the CPU an idle, logged-in main window takes under Wine: the benchmark program's own
# share, plus what the Wine server and the X server spend for it meanwhile.
# Usage: scripts/idle-cpu.sh [seconds]   (default 60; build the win64 target client_idle_bench first)
set -euo pipefail
root=$(cd -P "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
export WINEPREFIX="$root/build/win64/wineprefix" YY_IDLE_SECONDS="$seconds"
bench="$root/build/win64/bin/client_idle_bench.exe"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ticks() { awk "{print \$14 + \$15}" "/proc/$1/stat" 2>/dev/null || echo 0; }
  "$1" "$2" > "$3" 2>&1 &
  pid=$!
  sleep 3   # the Wine server is up, the window settles
  # The server of this prefix runs in a folder named after the device and inode of the prefix.
  tag=$(stat -c "server-%d-%i" "$WINEPREFIX" | awk -F- "{printf \"server-%x-%x\", \$2, \$3}")
  server=""
  for p in $(pgrep -f wineserver64); do
    case "$(readlink "/proc/$p/cwd")" in *"$tag") server=$p ;; esac
  done
  xvfb=$(pgrep -f "Xvfb $DISPLAY " | head -n 1)
  s0=$(ticks "$server"); x0=$(ticks "$xvfb")
  wait "$pid" || true
  s1=$(ticks "$server"); x1=$(ticks "$xvfb")
  hz=$(getconf CLK_TCK)
  cat "$3"
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$4" \
    "BEGIN { printf \"wineserver %.2f s, Xvfb %.2f s over about %d s\\n\", s / hz, x / hz, t - 2 }"
' idle "$root/scripts/wine-run.sh" "$bench" "$(mktemp)" "$seconds"
