#!/usr/bin/env bash
# Builds the installer packages the Wine tests install, with the package builder:
#   make_e2e_packages.sh BUILDER ENGINE PLUGIN_DLL PRODUCT_SRC OUT_DIR WINEPREFIX WINE_RUN REQUEST_PLUGIN_DLL UPX1 PROBE
# OUT_DIR/payload        the tree to install (Chinese names, nested folders, empty files)
# OUT_DIR/pkg-plain.exe  the product configuration; OUT_DIR/testmode/ its configuration files
# OUT_DIR/pkg-password.exe  with the install password 正确密码
# OUT_DIR/pkg-plugin.exe    with the test plug-in
# OUT_DIR/pkg-damaged.exe   pkg-plain with damaged payload data
# OUT_DIR/pkg-requests.exe  with the request plug-in (installer phase) and the install password 正确密码
# OUT_DIR/pkg-list2.exe     list mode 2 (no detail list, no per-file log), a small payload
# OUT_DIR/pkg-actions.exe   programs run before and after extraction, a registry script, exceptions
# OUT_DIR/packed/           the engine packed by upx1, and pkg-packed.exe made from it
# OUT_DIR/vol-*/            packages whose payload lies in volume files beside them
set -euo pipefail
builder=$1 engine=$2 plugin=$3 product=$4 out=$5 prefix=$6 winerun=$7 requests=$8 upx1=$9 probe=${10}
windows_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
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
param3=text|文本型|中文参数 %ProductName% %HelpSite%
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
# Programs run before and after extraction (the probe leaves evidence), a registry script with
# the doubled install path, and an exception group.
pa=$out/product-actions
cp -r "$product" "$pa"
cp -r "$p" "$out/payload-actions"
mkdir -p "$out/payload-actions/tools" && cp "$probe" "$out/payload-actions/tools/探针.exe"
sed -i '/^\[解压后运行的参数\]/,/^欲运行的次数=0/d' "$pa/data.ini"
probe_win=$(windows_path "$probe")
cat >> "$pa/data.ini" <<INI

[解压后运行的参数]
欲运行的次数=3
是否外部运行1=真
参数运行文件名1=**$probe_win** before C:\yy-actions\log.txt **%InstallPath%\bin\2.wav**
是否隐藏窗口1=真
是否等待返回1=真
作用方案1=解压前运行
是否外部运行2=假
参数运行文件名2=tools\探针.exe after C:\yy-actions\log.txt **%InstallPath%\bin\2.wav**
是否隐藏窗口2=假
是否等待返回2=真
作用方案2=解压后运行
是否外部运行3=真
参数运行文件名3=cmd /c echo first>**C:\yy-actions\et.txt**%ET%echo second>>**C:\yy-actions\et.txt**
是否隐藏窗口3=真
是否等待返回3=真
作用方案3=解压后运行
INI
cat >> "$pa/registry.ini" <<'INI'

[dword-leading-zero]
path=HKEY_CURRENT_USER\Software\鹬鹬\脚本项
type=REG_DWORD
name=LeadingZero
data=010
off=

[dword-hex-looking]
path=HKEY_CURRENT_USER\Software\鹬鹬\脚本项
type=REG_DWORD
name=HexLooking
data=0x10
off=

[script]
path=HKEY_CURRENT_USER\Software\鹬鹬\脚本项
type=file
name=
datafile=script.reg
off=
INI
cat > "$pa/script.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\鹬鹬\脚本项]
"Folder"="SXG(%InstallPath%)\\bin"
"Product"="%ProductName%"
REG
cat > "$pa/Except.ini" <<'EXC'
%InstallPath%\外部组,-1
skinsaler\layout1.xml,1
bin\深,1
EXC
"$builder" --engine "$engine" --payload "$out/payload-actions" --product "$pa" --out "$out/pkg-actions.exe"

# The engine packed by our UPX stand-in; the uninstaller made from it must come out unpacked.
mkdir -p "$out/packed"
cp "$engine" "$out/packed/setup-engine.exe"
WINEPREFIX=$prefix "$winerun" "$upx1" -q "$(windows_path "$out/packed/setup-engine.exe")"
"$builder" --engine "$out/packed/setup-engine.exe" --payload "$p" --product "$product" --out "$out/packed/pkg-packed.exe"

# Payload volumes: a small tree of its own, so that an install shows where its files came from.
mkdir -p "$out/payload-volumes/bin" "$out/payload-embedded/bin"
printf '来自分卷' > "$out/payload-volumes/bin/来自分卷.txt"
head -c 300000 /dev/urandom > "$out/payload-volumes/bin/数据.bin"
printf '内嵌' > "$out/payload-embedded/bin/内嵌.txt"
(cd "$out/payload-volumes" && LC_ALL=C.UTF-8 7zz a -t7z -m0=lzma -mx=5 -mf=off -ms=on -bd -y "$out/volumes.7z" -- bin >/dev/null)
volume_package() {  # folder count names size volume-file-names...
  local dir=$out/$1 count=$2 names=$3 size=$4
  shift 4
  mkdir -p "$dir"
  cp -r "$product" "$dir/product"
  sed -i "s/^压缩分卷数=.*/压缩分卷数=$count/; s/^压缩分卷文件名=.*/压缩分卷文件名=$names/; s/^分卷大小=.*/分卷大小=$size/" "$dir/product/data.ini"
  "$builder" --engine "$engine" --payload "$out/payload-embedded" --product "$dir/product" --out "$dir/setup.exe"
  (cd "$dir" && split -n "$#" -a 1 "$out/volumes.7z" part.)
  local letters=(a b c d e f) i=0
  for name in "$@"; do
    mv "$dir/part.${letters[i]}" "$dir/$name"
    i=$((i + 1))
  done
}
volume_package vol-join 3 '卷一.bin+卷二.bin+卷三.bin' '' 卷一.bin 卷二.bin 卷三.bin
volume_package vol-numbered 2 '数据.7z.001+数据.7z.002' '' 数据.7z.001 数据.7z.002
volume_package vol-default 2 '' 1 鹬鹬-商家版.001 鹬鹬-商家版.002
cp -r "$out/vol-join" "$out/vol-missing" && rm "$out/vol-missing/卷二.bin"
# A volume count far beyond the volumes there are: the third one is missing.
volume_package vol-huge 2000000000 '' 1 鹬鹬-商家版.001 鹬鹬-商家版.002

# Wine links the desktop to the Unix home folder: make it a folder of the prefix, so that the
# tests' desktop shortcuts stay inside the prefix.
WINEPREFIX=$prefix "$winerun" cmd /c ver >/dev/null 2>&1 || true
for d in "$prefix"/drive_c/users/*/Desktop; do
  if [ -L "$d" ]; then rm "$d" && mkdir "$d"; fi
done
echo "packages in $out"
