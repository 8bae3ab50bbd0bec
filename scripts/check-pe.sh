#!/usr/bin/env bash
# Inspects a built Windows file: its PE format, that it imports only Windows' own DLLs (and the
# project's), with --exports, that a DLL exports exactly the given names, and with --manifest,
# that a program embeds an application manifest with that execution level, Windows 7 to 11 as
# supported systems and (--comctl6) common controls 6.
#   check-pe.sh --objdump OBJDUMP --format pe32|pe32+ [--exports a,b]
#               [--objcopy OBJCOPY --manifest asInvoker|requireAdministrator [--comctl6]] FILE
set -euo pipefail

objdump=objdump objcopy=objcopy format="" exports="" manifest="" comctl6=0 file=""
while (($#)); do
  case "$1" in
    --objdump) objdump=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --exports) exports=$2; shift 2 ;;
    --objcopy) objcopy=$2; shift 2 ;;
    --manifest) manifest=$2; shift 2 ;;
    --comctl6) comctl6=1; shift ;;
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
if [ -n "$manifest" ]; then
  # The manifest is stored as plain text in the resource section: read that section only.
  rsrc=$(mktemp)
  trap 'rm -f "$rsrc"' EXIT
  "$objcopy" -O binary --only-section=.rsrc "$file" "$rsrc" 2>/dev/null || fail "no resource section"
  text=$(tr -d '\000' <"$rsrc" | sed -n '/<assembly/,/<\/assembly>/p')
  [ -n "$text" ] || fail "no application manifest"
  grep -q "requestedExecutionLevel level=\"$manifest\"" <<<"$text" || fail "manifest does not ask for $manifest"
  for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
            1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    grep -q "supportedOS Id=\"{$os}\"" <<<"$text" || fail "manifest lacks supportedOS {$os}"
  done
  has_comctl=0
  grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$text" && has_comctl=1
  [ "$has_comctl" = "$comctl6" ] || fail "manifest: common controls 6 expected $comctl6, found $has_comctl"
fi
echo "check-pe: $(basename "$file"): $format ok${manifest:+, manifest $manifest}"
