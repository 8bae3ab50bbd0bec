#!/usr/bin/env bash
# Opens an exported workbook with LibreOffice (headless, private profile) and compares its cells,
# as CSV, with the expected CSV the Wine test wrote from the list it exported.
#   shipping_export_check.sh WORKBOOK.xls EXPECTED.csv
set -euo pipefail
xls=$1 expected=$2
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
  echo "LibreOffice (libreoffice-calc-nogui) is not installed: skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$soffice" "-env:UserInstallation=file://$out/profile" --headless --norestore \
  --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$out" "$xls" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
csv="$out/$(basename "${xls%.*}").csv"
diff <(tr -d '\r' <"$csv") <(tr -d '\r' <"$expected")
echo "$(wc -l <"$expected") rows match"
