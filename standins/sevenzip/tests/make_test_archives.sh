#!/usr/bin/env bash
# Builds the interop test data with Debian's 7-Zip (7zz): a generated tree (Chinese names, empty
# files and folders, nested folders, compressible text, random bytes, x86 code) and archives of it
# in every form the reader must handle. Runs once per output folder (serialised with flock).
#   make_test_archives.sh OUTDIR
set -euo pipefail
out=$1
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
[ -f "$out/.done-2" ] && exit 0
rm -rf "$out/src" "$out"/*.7z "$out"/*.7z.0*
command -v 7zz >/dev/null || { echo "7zz (Debian package 7zip) is needed" >&2; exit 1; }

src=$out/src
mkdir -p "$src/中文目录/子目录/深层" "$src/空文件夹" "$src/empty" "$src/bin" "$src/skinsaler/images"
seq 1 60000 | sed 's/^/第 行 line /' >"$src/text.txt"
head -c 400000 /dev/urandom >"$src/random.bin"
head -c 600000 "$(command -v 7zz)" >"$src/bin/code.exe"   # real x86-64 code for the BCJ filter
printf '你好，世界\n' >"$src/中文目录/子目录/深层/文件.txt"
printf 'nested\n' >"$src/中文目录/说明.txt"
: >"$src/空文件.txt"
: >"$src/empty/zero.dat"
for f in 2 3 4 6 7 8; do head -c $((f * 1000)) /dev/urandom >"$src/bin/$f.wav"; done
printf '<Window size="800,600"/>\n' >"$src/skinsaler/main.xml"
printf 'PNG?' >"$src/skinsaler/images/logo.png"
# Whole seconds, well apart, so a wrong time shows.
i=0
find "$src" -depth -mindepth 1 | while read -r p; do
  i=$((i + 1))
  touch -h -d "@$((1500000000 + i * 3671))" "$p"
done

make() {  # name, 7zz switches...
  local name=$1; shift
  (cd "$src" && 7zz a -bd -bso0 -bsp0 -mmt1 "$@" "$out/$name.7z" . >/dev/null)
}
make lzma -m0=lzma -mx=1
make lzma2 -m0=lzma2 -mx=1
make lzma2_chunks -m0=lzma2:d=1m -mx=3       # several chunks, stored chunks for random data
make bcj -mf=BCJ -m0=lzma -mx=1
make aes -m0=lzma -mx=1 -psecret
make aes_header -m0=lzma2 -mx=1 -p"密码 pass" -mhe=on
make nonsolid -m0=lzma -mx=1 -ms=off
make solid -m0=lzma2 -mx=1 -ms=on
make store -mx=0
make copy_header -mx=0 -mhc=off
make volumes -m0=lzma -mx=1 -v300k             # volumes.7z.001, .002, ...
touch "$out/.done-2"
