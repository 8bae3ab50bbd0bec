#!/usr/bin/env bash
# Extraction speed of un7z against 7-Zip on one thread, for an LZMA and an LZMA2 archive of
# about 220 MB of shared libraries (about 55 MB packed). The archives are made once and kept.
#   bench.sh UN7Z [WORKDIR]     (UN7Z: build/native/bin/un7z)
set -euo pipefail
un7z=$(realpath "$1")
work=${2:-/tmp/un7z-bench}
mkdir -p "$work"
cd "$work"
if [ ! -d data ]; then
  mkdir data
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +200k | sort | head -119 |
    xargs -I{} cp {} data/
fi
[ -f lzma.7z ] || 7zz a -bd -bso0 -m0=lzma -mx=5 lzma.7z data
[ -f lzma2.7z ] || 7zz a -bd -bso0 -m0=lzma2 -mx=5 lzma2.7z data
ls -l lzma.7z lzma2.7z
for a in lzma lzma2; do
  for run in 1 2 3; do
    rm -rf out-ours out-7zz
    /usr/bin/time -f "$a un7z  user %U s  wall %e s  max %M KB" "$un7z" x "$a.7z" -oout-ours >/dev/null
    /usr/bin/time -f "$a 7zz   user %U s  wall %e s  max %M KB" 7zz x -mmt1 -bd -bso0 "$a.7z" -oout-7zz
  done
  diff -r out-ours out-7zz >/dev/null && echo "$a: identical output"
done
