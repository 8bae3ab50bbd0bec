#!/usr/bin/env bash
# Refreshes the pictures the top-level README shows, from the screenshots the Wine tests save
# (build/win64/bin/screenshots/*.png): run the tests first, then this script.
#   scripts/readme-screenshots.sh [SCREENSHOT_DIR]
# Copies the chosen screenshots, downscaled, into docs/screenshots/ and rewrites the README's
# picture block (between the two "readme-screenshots" markers) to show the ones that exist.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/build/win64/bin/screenshots}
out=$root/docs/screenshots
readme=$root/README.md
command -v convert >/dev/null || { echo "needs imagemagick (convert)" >&2; exit 1; }
[ -d "$src" ] || { echo "no screenshots in $src: run the Wine tests first" >&2; exit 1; }

# caption|pattern|how many: the first matches of each pattern (sorted by name) are taken.
wanted=(
  "登录|login|1"
  "发布任务|publish-taobao|1"
  "任务管理|page04_tasks|1"
  "资金管理|page02_money|1"
  "聊天窗口|chat-sim|1"
  "安装向导|wizard_1_welcome|1"
  "安装向导：选择组件|wizard_3_components|1"
  "安装向导：完成|wizard_6_finish|1"
  "卸载|uninstall_window|1"
)

rm -rf "$out"
mkdir -p "$out"
block=""
for entry in "${wanted[@]}"; do
  IFS='|' read -r caption pattern count <<<"$entry"
  n=0
  for file in $(cd "$src" && ls -1 $pattern.png 2>/dev/null | sort); do
    [ "$n" -lt "$count" ] || break
    name=${file%.png}
    case "$name" in duilib_*) continue ;; esac  # the toolkit's own test windows are no product
    convert "$src/$file" -resize '400x400>' -strip "$out/$file"
    block+="<img src=\"docs/screenshots/$file\" alt=\"$caption\" title=\"$caption\" width=\"260\"> "$'\n'
    n=$((n + 1))
  done
done
[ -n "$block" ] || { echo "none of the wanted screenshots is in $src" >&2; exit 1; }

# Rewrite the block between the markers.
begin='<!-- readme-screenshots:begin -->' end='<!-- readme-screenshots:end -->'
grep -qF "$begin" "$readme" || { echo "README has no $begin marker" >&2; exit 1; }
awk -v begin="$begin" -v end="$end" -v block="$block" '
  $0 == begin { print; printf "%s", block; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }' "$readme" > "$readme.new"
mv "$readme.new" "$readme"
echo "$(ls "$out" | wc -l) pictures in docs/screenshots; README updated"
