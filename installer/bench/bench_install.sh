#!/usr/bin/env bash
# Benchmarks, figures only (no pass/fail):
#  1. the package builder against `7zz a` with the same settings (LZMA, -mx=5, solid);
#  2. a background install of a package under Wine against our un7z (Windows build) extracting
#     the same payload archive under Wine.
#   bench_install.sh BUILD_DIR [WORKDIR]      (BUILD_DIR: build/win64, with setup_engine,
#                                              un7z_win and package_builder_host built)
# Environment: RUNS (pairs counted, 5), SKIP_BUILDER=1 (only the install), ENGINE (another
# setup-engine.exe to package, e.g. an earlier build for a before/after comparison).
set -euo pipefail
build=$(realpath "$1")
work=${2:-/tmp/installer-bench}
root=$(cd "$(dirname "$0")/../.." && pwd)
builder=$build/host/package-builder
export WINEPREFIX=$build/wineprefix
winerun=$root/scripts/wine-run.sh
mkdir -p "$work"
cd "$work"
if [ ! -d payload ]; then
  mkdir -p payload/bin payload/lib
  find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +200k | sort | head -10 |
    xargs -I{} cp {} payload/lib/
  cp "$build"/bin/*.dll payload/bin/ 2>/dev/null || true
fi
du -sh payload
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
t() { local s=$(date +%s.%N); "$@" >/dev/null 2>&1; awk -v a="$s" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f\n", b - a}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

# The engine as it ships: without debug information or symbol tables.
x86_64-w64-mingw32-objcopy --strip-all "${ENGINE:-$build/bin/setup-engine.exe}" engine.exe
rm -f pkg.exe  # always from the engine just built
"$builder" --engine engine.exe --payload payload --product "$root/installer/product" --out pkg.exe
if [ -z "${SKIP_BUILDER:-}" ]; then
echo "== builder vs 7zz a"
ours=() ref=()
for run in 1 2 3; do
  rm -f pkg.exe ref.7z
  ours+=("$(t "$builder" --engine engine.exe --payload payload --product "$root/installer/product" --out pkg.exe)")
  ref+=("$(cd payload && t 7zz a -t7z -m0=lzma -mx=5 -mf=off -ms=on -bd -y ../ref.7z bin lib)")
done
b=$(printf '%s\n' "${ours[@]}" | median); r=$(printf '%s\n' "${ref[@]}" | median)
echo "builder median ${b}s, 7zz a median ${r}s, ratio $(ratio "$b" "$r")"
fi

echo "== background install vs un7z, both under Wine"
start=$(grep -m1 -obUa 'SHA-mark=7zipdataA' pkg.exe | cut -d: -f1)
end=$(grep -m1 -obUa 'SHA-mark=7zipdataB' pkg.exe | cut -d: -f1)
dd if=pkg.exe of=payload.7z bs=1M iflag=skip_bytes,count_bytes skip=$((start + 19)) count=$((end - start - 19)) status=none
cp "$build/bin/un7z_win.exe" .
# Alternating runs (install, un7z, install, ...) so drifting machine speed hits both alike; the
# ratio is taken pair by pair. Each run starts from an empty destination. The first pair warms
# Wine up and is not counted.
runs=${RUNS:-5}
pairs() {
  local label=$1 ours=() ref=() ratios=() a b run
  for run in $(seq 0 "$runs"); do
    rm -rf "$WINEPREFIX/drive_c/bench-install" "$WINEPREFIX/drive_c/bench-un7z"
    a=$(t "$winerun" "$work/pkg.exe" -hp -hideend '-path=C:\bench-install')
    b=$(t "$winerun" "$work/un7z_win.exe" "Z:$work/payload.7z" 'C:\bench-un7z')
    [ "$run" = 0 ] && continue
    ours+=("$a") ref+=("$b") ratios+=("$(ratio "$a" "$b")")
  done
  if ! diff -r "$WINEPREFIX/drive_c/bench-install/lib" "$WINEPREFIX/drive_c/bench-un7z/lib" >/dev/null; then
    echo "THE OUTPUTS DIFFER"
  fi
  echo "$label: install median $(printf '%s\n' "${ours[@]}" | median)s," \
    "un7z median $(printf '%s\n' "${ref[@]}" | median)s," \
    "pairwise ratio median $(printf '%s\n' "${ratios[@]}" | median)" \
    "($runs pairs; load average $(cut -d' ' -f1-3 /proc/loadavg))"
}
pairs "as is"
# Wine starts its menu builder (a separate process writing Linux desktop menu files) for every
# link saved in a menu folder; Windows has no such cost, so it is also measured without it.
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" pairs "without Wine's menu builder"
rm -rf "$WINEPREFIX/drive_c/bench-install" "$WINEPREFIX/drive_c/bench-un7z"
"$winerun" reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\鹬鹬-商家版' /f >/dev/null 2>&1 || true
