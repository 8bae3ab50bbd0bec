#!/usr/bin/env bash
# Checks the names a built Windows file exports, or imports from one DLL: exactly the given ones.
#   check_names.sh OBJDUMP FILE exports NAME...
#   check_names.sh OBJDUMP FILE imports DLL NAME...
# (POSIX character classes only: the awk here may be mawk, which has no \s.)
set -euo pipefail
objdump=$1 file=$2 what=$3
shift 3
[ -f "$file" ] || { echo "check_names: no such file: $file" >&2; exit 2; }
case "$what" in
  exports)
    label=exports
    actual=$("$objdump" -p "$file" | awk '
      /\[Ordinal\/Name Pointer\] Table/ { inside = 1; next }
      inside && NF == 0 { inside = 0 }
      inside && /^[[:space:]]*\[/ { print $NF }' | sort) ;;
  imports)
    dll=$1; shift
    label="imports from $dll"
    # objdump -p lists each DLL as "DLL Name: X" followed by "vma: Hint/Ord Member-Name" rows.
    actual=$("$objdump" -p "$file" | awk -v dll="$dll" '
      /^[[:space:]]*DLL Name:/ { inside = (tolower($NF) == tolower(dll)); rows = 0; next }
      inside && /Member-Name/ { rows = 1; next }
      inside && rows && NF == 0 { inside = 0; next }
      inside && rows && NF >= 3 { print $NF }' | sort) ;;
  *) echo "check_names: exports|imports" >&2; exit 2 ;;
esac
expected=$(printf '%s\n' "$@" | sort)
if [ "$actual" != "$expected" ]; then
  echo "check_names: $(basename "$file") $label: $(echo $actual) instead of $(echo $expected)" >&2
  exit 1
fi
echo "check_names: $(basename "$file") $label: $(echo $actual)"
