#!/usr/bin/env bash
# Stages the product's payload from a Windows build folder and builds the installer package:
#   make_product_package.sh BUILDER BUILD_DIR PRODUCT_DIR OUT_EXE OBJCOPY
# Payload: bin/ (the client, its DLLs and sounds) and skinsaler/ (layouts and images).
set -euo pipefail
builder=$1 build=$2 product=$3 out=$4 objcopy=$5
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/bin" "$stage/skinsaler"
for f in 鹬鹬-商家版.exe ClipShot.dll DayPick.dll DuiLib.dll 2.wav 3.wav 4.wav 6.wav 7.wav 8.wav; do
  cp "$build/bin/$f" "$stage/bin/"
done
cp -r "$build/skinsaler/." "$stage/skinsaler/"
rm -f "$stage/skinsaler/README.md"
# The shipped engine carries no debug information or symbol tables.
"$objcopy" --strip-all "$build/bin/setup-engine.exe" "$stage.engine.exe"
trap 'rm -rf "$stage" "$stage.engine.exe"' EXIT
"$builder" --engine "$stage.engine.exe" --payload "$stage" --product "$product" --out "$out"
