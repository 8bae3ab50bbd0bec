#!/usr/bin/env bash
# Builds the installer packages the Wine tests install, with the package builder:
#   make_e2e_packages.sh BUILDER ENGINE PLUGIN_DLL PRODUCT_SRC OUT_DIR WINEPREFIX WINE_RUN [REQUEST_PLUGIN_DLL]
# OUT_DIR/payload        the tree to install (Chinese names, nested folders, empty files)
# OUT_DIR/pkg-plain.exe  the product configuration; OUT_DIR/testmode/ its configuration files
# OUT_DIR/pkg-password.exe  with the install password 正确密码
# OUT_DIR/pkg-plugin.exe    with the test plug-in
# OUT_DIR/pkg-damaged.exe   pkg-plain with damaged payload data
# OUT_DIR/pkg-requests.exe  with the request plug-in (installer phase) and the install password 正确密码
# OUT_DIR/pkg-list2.exe     list mode 2 (no detail list, no per-file log), a small payload
set -euo pipefail
builder=$1 engine=$2 plugin=$3 product=$4 out=$5 prefix=$6 winerun=$7 requests=${8:-}
rm -rf "$out"
mkdir -p "$out/payload/bin/深/层/目录" "$out/payload/skinsaler/图片" "$out/payload/空目录"
p=$out/payload
printf 'MZ 主程序' > "$p/bin/鹬鹬-商家版.exe"
: > "$p/bin/深/层/目录/空文件.txt"
: > "$p/bin/empty.dat"
mkdir -p "$p/pis" && printf "JPG" > "$p/pis/聊天图片.jpg"  # kept at uninstall (removedump)
head -c 1500000 /dev/urandom > "$p/skinsaler/图片/随机 数据.bin"
for i in $(seq 1 30); do printf '<Window name="%s">布局 %s</Window>\n' "$i" "$i" > "$p/skinsaler/layout$i.xml"; done
# A real sound and a real library: 7-Zip would pick filters of its own for them (Delta, BCJ).
cp "$(dirname "$engine")/2.wav" "$p/bin/2.wav"
cp "$plugin" "$p/bin/plugin.dll"

"$builder" --engine "$engine" --payload "$p" --product "$product" --out "$out/pkg-plain.exe" --keep-config "$out/testmode"
"$builder" --engine "$engine" --payload "$p" --product "$product" --out "$out/pkg-password.exe" --install-password 正确密码
# A package whose payload data is damaged in the middle (the archive still opens).
start=$(grep -m1 -obUa 'SHA-mark=7zipdataA' "$out/pkg-plain.exe" | cut -d: -f1)
end=$(grep -m1 -obUa 'SHA-mark=7zipdataB' "$out/pkg-plain.exe" | cut -d: -f1)
cp "$out/pkg-plain.exe" "$out/pkg-damaged.exe"
head -c 64 /dev/urandom | dd of="$out/pkg-damaged.exe" bs=1 seek=$(((start + end) / 2)) conv=notrunc status=none
# A package of the product with one plug-in library: NAME DLL (plugins.ini on stdin) [builder options].
plugin_package() {
  local name=$1 dll=$2
  shift 2
  cp -r "$product" "$out/product-$name"
  cp "$dll" "$out/product-$name/$name.dll"
  cat > "$out/product-$name/plugins.ini"
  "$builder" --engine "$engine" --payload "$p" --product "$out/product-$name" --out "$out/pkg-$name.exe" "$@"
}
plugin_package plugin "$plugin" <<'INI'
[test]
file=plugin.dll
phase=2
function=PluginEntry
param1=log|文本型|C:\yy-plugin-log.txt
param2=number|整数型|42
param3=text|文本型|中文参数
INI
if [ -n "$requests" ]; then
  plugin_package requests "$requests" --install-password 正确密码 <<'INI'
[requests]
file=requests.dll
phase=0
function=PluginEntry
param1=log|文本型|C:\yy-request-plugin-log.txt
INI
fi

mkdir -p "$out/payload-small/bin" "$out/product-list2"
printf 'MZ 主程序' > "$out/payload-small/bin/鹬鹬-商家版.exe"
printf '小文件' > "$out/payload-small/bin/说明.txt"
cp -r "$product"/. "$out/product-list2/"
sed -i 's/^安装过程_列表=.*/安装过程_列表=2/' "$out/product-list2/data.ini"
"$builder" --engine "$engine" --payload "$out/payload-small" --product "$out/product-list2" --out "$out/pkg-list2.exe"

# Wine links the desktop to the Unix home folder: make it a folder of the prefix, so that the
# tests' desktop shortcuts stay inside the prefix.
WINEPREFIX=$prefix "$winerun" cmd /c ver >/dev/null 2>&1 || true
for d in "$prefix"/drive_c/users/*/Desktop; do
  if [ -L "$d" ]; then rm "$d" && mkdir "$d"; fi
done
echo "packages in $out"
