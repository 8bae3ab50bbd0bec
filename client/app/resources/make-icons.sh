#!/usr/bin/env bash
# Draws the client's icons with ImageMagick: a rounded teal tile with the character 鹬 in white,
# at 16, 32 and 48 pixels. 110 is the program and tray icon; 112 is the tray icon's blink
# phase for unread messages (the same tile in amber).
#   make-icons.sh OUTPUT-FOLDER
set -euo pipefail
out=${1:?usage: make-icons.sh OUTPUT-FOLDER}
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
mkdir -p "$out"

tile() {  # tile COLOUR SIZE FILE
  local size=$2 r=$(( $2 / 5 )) pt=$(( $2 * 7 / 10 ))
  convert -size "${size}x${size}" xc:none -fill "$1" \
    -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $r,$r" \
    -font "$font" -pointsize "$pt" -fill white -gravity center -annotate +0+0 '鹬' "$3"
}

for icon in "110 #1a9e8f" "112 #f0a020"; do
  set -- $icon
  for size in 16 32 48; do tile "$2" "$size" "$out/.icon$1-$size.png"; done
  convert "$out/.icon$1-16.png" "$out/.icon$1-32.png" "$out/.icon$1-48.png" "$out/icon$1.ico"
  rm -f "$out"/.icon$1-*.png
done
