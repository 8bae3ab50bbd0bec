#!/usr/bin/env bash
# Saves a PNG of the X display a Wine program runs on (DISPLAY), or of one window by its title.
#   screenshot.sh OUT.png [WINDOW-TITLE]
# Tests take their own screenshots in-process (testkit/screenshot_win.h); this is for people.
set -euo pipefail
out=${1:?usage: screenshot.sh OUT.png [WINDOW-TITLE]}
if [ $# -ge 2 ]; then
  id=$(xwininfo -root -tree | grep -F "\"$2\"" | head -n 1 | awk '{print $1}')
  [ -n "$id" ] || { echo "screenshot: no window titled '$2'" >&2; exit 1; }
  import -window "$id" "$out"
else
  import -window root "$out"
fi
echo "$out"
