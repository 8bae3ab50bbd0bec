#!/usr/bin/env bash
# Inspects a built Windows file: its PE format, that it imports only Windows' own DLLs (and the
# project's), and, with --exports, that a DLL exports exactly the given names.
#   check-pe.sh --objdump OBJDUMP --format pe32|pe32+ [--exports a,b] FILE
set -euo pipefail

objdump=objdump format="" exports="" file=""
while (($#)); do
  case "$1" in
    --objdump) objdump=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --exports) exports=$2; shift 2 ;;
    *) file=$1; shift ;;
  esac
done
[ -f "$file" ] || { echo "check-pe: no such file: $file" >&2; exit 2; }
fail() { echo "check-pe: $(basename "$file"): $*" >&2; exit 1; }

header=$("$objdump" -f "$file")
case "$format" in
  pe32)  grep -q 'file format pei-i386' <<<"$header" || fail "not PE32 (i386): $header" ;;
  pe32+) grep -q 'file format pei-x86-64' <<<"$header" || fail "not PE32+ (x86-64): $header" ;;
  *) echo "check-pe: --format pe32|pe32+" >&2; exit 2 ;;
esac

details=$("$objdump" -p "$file")

# Windows' own DLLs and the project's DLLs; anything else (libgcc, libstdc++, winpthread, ...)
# would have to be shipped and is a build mistake.
allowed='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|ws2_32|wsock32|iphlpapi|winmm|msvcrt|msimg32|imm32|uxtheme|version|crypt32|wintrust|bcrypt|secur32|rpcrt4|setupapi|dwmapi|duilib|clipshot|daypick|7-zip32|api-ms-win-[a-z0-9-]+)\.dll$'
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  [[ $lower =~ $allowed ]] || fail "imports a non-system DLL: $dll"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$details")

if [ -n "$exports" ]; then
  actual=$(awk '/\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^[[:space:]]*\[/{print $NF; next} t && NF==0{t=0}' <<<"$details" | sort)
  expected=$(tr ',' '\n' <<<"$exports" | sort)
  [ "$actual" = "$expected" ] || fail "exports $(echo $actual) instead of $(echo $expected)"
fi
echo "check-pe: $(basename "$file"): $format ok"
