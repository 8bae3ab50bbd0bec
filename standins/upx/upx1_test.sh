#!/usr/bin/env bash
# upx1 -d -q on a file that is not packed: exit code 2, the file byte-identical; errors exit 1.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c 5000 /dev/urandom > "$dir/f.dat"
cp "$dir/f.dat" "$dir/orig.dat"
"$tool" -d -q "$dir/f.dat" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || { echo "not packed: exit $rc, want 2"; exit 1; }
cmp -s "$dir/f.dat" "$dir/orig.dat" || { echo "file changed"; exit 1; }
"$tool" -d -q "$dir/missing" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || { echo "missing file: exit $rc, want 1"; exit 1; }
"$tool" -q "$dir/f.dat" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || { echo "packing asked: exit $rc, want 1"; exit 1; }
printf 'MZ....UPX0....UPX1....UPX!' > "$dir/packed.exe"
"$tool" -d -q "$dir/packed.exe" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || { echo "packed file: exit $rc, want 1"; exit 1; }
echo ok
