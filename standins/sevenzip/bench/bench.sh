#!/usr/bin/env bash
# Extraction speed of un7z against 7-Zip on one thread (7zz x -mmt1):
#   lzma, lzma2   119 shared libraries of the system (a few hundred MB), solid
#   nonsolid      8,000 small files, one folder each (7zz -ms=off)
#   store2000     2,000 small files stored (7zz -mx=0)
# Each archive is extracted RUNS times by each program, alternating which goes first; before every
# timed run the previous output is removed and written back to disk (sync), so that neither
# program pays for the other's write-back. CPU time is user + system (/usr/bin/time); the figures
# are medians computed here. The script fails when the two programs' outputs differ.
#   bench.sh UN7Z [WORKDIR]     (UN7Z: build/native/bin/un7z; RUNS=5 by default;
#                                ARCHIVES="nonsolid store2000" runs only those)
set -euo pipefail
un7z=$(realpath "$1")
work=${2:-/tmp/un7z-bench}
runs=${RUNS:-5}
archives=${ARCHIVES:-lzma lzma2 nonsolid store2000}
mkdir -p "$work"
cd "$work"
if [ ! -d data ] && [[ " $archives " == *" lzma"* ]]; then
  mkdir data
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +200k | sort | head -119 |
    xargs -I{} cp {} data/
fi
# Small files of varied text: n files into folder $2.
make_small() {
  local n=$1 dir=$2
  [ -d "$dir" ] && return
  mkdir "$dir"
  awk -v n="$n" -v dir="$dir" 'BEGIN { srand(7); for (i = 0; i < n; i++) {
      f = sprintf("%s/f%05d.txt", dir, i); len = 200 + int(rand() * 1800);
      for (k = 0; k < len; k += 40) printf "line %d of file %d: %08x\n", k, i, int(rand() * 2^31) > f;
      close(f) } }'
}
make_small 8000 many
make_small 2000 few
make_archive() {
  case $1 in
    lzma) 7zz a -bd -bso0 -m0=lzma -mx=5 lzma.7z data ;;
    lzma2) 7zz a -bd -bso0 -m0=lzma2 -mx=5 lzma2.7z data ;;
    nonsolid) 7zz a -bd -bso0 -m0=lzma2 -mx=5 -ms=off nonsolid.7z many ;;
    store2000) 7zz a -bd -bso0 -mx=0 store2000.7z few ;;
  esac
}
for a in $archives; do [ -f "$a.7z" ] || make_archive "$a"; done

# Runs one extraction into $1; appends "cpu wall maxKB" to the file $2.
timed() {
  local out=$1 log=$2; shift 2
  rm -rf "$out"; sync
  /usr/bin/time -f "%U %S %e %M" -o time.txt "$@" >/dev/null
  awk '{ printf "%.2f %.2f %d\n", $1 + $2, $3, $4 }' time.txt >>"$log"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-10s %10s %10s %10s %10s %10s %9s\n' archive "ours cpu" "7zz cpu" "cpu ratio" "ours wall" "7zz wall" "ours KB"
status=0
for a in $archives; do
  rm -f ours.log 7zz.log
  for run in $(seq 1 "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then
      timed out-ours ours.log "$un7z" x "$a.7z" -oout-ours
      timed out-7zz 7zz.log 7zz x -mmt1 -bd -bso0 "$a.7z" -oout-7zz
    else
      timed out-7zz 7zz.log 7zz x -mmt1 -bd -bso0 "$a.7z" -oout-7zz
      timed out-ours ours.log "$un7z" x "$a.7z" -oout-ours
    fi
  done
  if ! diff -r out-ours out-7zz >/dev/null; then
    echo "$a: the outputs differ"; status=1
  fi
  oc=$(cut -d' ' -f1 ours.log | median); sc=$(cut -d' ' -f1 7zz.log | median)
  ow=$(cut -d' ' -f2 ours.log | median); sw=$(cut -d' ' -f2 7zz.log | median)
  om=$(cut -d' ' -f3 ours.log | median)
  printf '%-10s %10s %10s %10s %10s %10s %9s\n' "$a" "$oc" "$sc" \
    "$(awk -v o="$oc" -v s="$sc" 'BEGIN { printf (s > 0 ? "%.2f" : "-"), o / (s > 0 ? s : 1) }')" "$ow" "$sw" "$om"
done
rm -rf out-ours out-7zz
exit $status
