#!/bin/bash
# What a built Windows program holds, read back from the .exe itself:
#  - it imports no DLL but those Windows ships (the C and C++ runtimes are
#    linked in statically);
#  - its VERSIONINFO: file and product version 1.0.0.0 in the fixed part and
#    in the strings, and the file description;
#  - its icon: resource 1, with the sizes 16, 24, 32, 48 and 256;
#  - with FORM.bin given: the RCDATA resource TFORM1, byte for byte the
#    compiled form stream, signature TPF0.
#   check_executable.sh EXE DESCRIPTION OBJDUMP [FORM.bin]
set -euo pipefail
exe=$1 description=$2 objdump=$3 form=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $(basename "$exe"): $*" >&2; exit 1; }
for tool in wrestool icotool iconv od "$objdump"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh windows installs it)"
done

# DLLs of Windows itself that the programs may import.
system_dlls="kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
oleaut32.dll ntdll.dll ws2_32.dll"
"$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' >"$work/dlls"
[ -s "$work/dlls" ] || fail "objdump lists no imported DLL"
while read -r dll; do
  case " $(echo $system_dlls) " in
    *" $dll "*) ;;
    *) fail "imports $dll, which Windows does not ship (imports: $(tr '\n' ' ' <"$work/dlls"))" ;;
  esac
done <"$work/dlls"
echo "imports only: $(tr '\n' ' ' <"$work/dlls")"

# VERSIONINFO: VS_FIXEDFILEINFO follows its signature 0xFEEF04BD; after the
# structure version come file version MS, LS, product version MS, LS.
wrestool -x --raw --type=16 "$exe" >"$work/version" 2>/dev/null || fail "no VERSIONINFO resource"
od -An -v -tx4 -w4 "$work/version" | tr -d ' ' >"$work/words"
fixed=$(grep -n "^feef04bd$" "$work/words" | head -n 1 | cut -d: -f1 || true)
[ -n "$fixed" ] || fail "the VERSIONINFO has no fixed file information"
numbers=$(sed -n "$((fixed + 2)),$((fixed + 5))p" "$work/words" | tr '\n' ' ')
[ "$numbers" = "00010000 00000000 00010000 00000000 " ] ||
  fail "the fixed file and product versions are $numbers, not 1.0.0.0 (00010000 00000000) twice"
iconv -f UTF-16LE -t UTF-8 "$work/version" 2>/dev/null | tr '\0' '\n' | grep -v '^$' >"$work/strings" || true
# Each string's key ends a line (a length word may stand before it); its
# value is the next line.
value_of() { grep -A1 -- "$1\$" "$work/strings" | sed -n 2p; }
[ "$(value_of FileDescription)" = "$description" ] || fail "FileDescription is '$(value_of FileDescription)', not '$description'"
[ "$(value_of FileVersion)" = 1.0.0.0 ] || fail "FileVersion is '$(value_of FileVersion)'"
[ "$(value_of ProductVersion)" = 1.0.0.0 ] || fail "ProductVersion is '$(value_of ProductVersion)'"
echo "VERSIONINFO: 1.0.0.0, 1.0.0.0, \"$description\""

wrestool -x --raw --type=14 --name=1 "$exe" >"$work/group" 2>/dev/null && [ -s "$work/group" ] || fail "no icon resource 1"
wrestool -x --type=group_icon --name=1 "$exe" -o "$work/icon.ico" 2>/dev/null || fail "icon resource 1 cannot be extracted"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 256 " ] || fail "the icon has the sizes $sizes, not 16 24 32 48 256"
echo "icon: $sizes"

if [ -n "$form" ]; then
  wrestool -x --raw --type=10 --name=TFORM1 "$exe" >"$work/form" 2>/dev/null || fail "no RCDATA resource TFORM1"
  [ "$(head -c 4 "$work/form")" = TPF0 ] || fail "TFORM1 does not start with TPF0"
  cmp -s "$form" "$work/form" || fail "TFORM1 differs from the compiled form $form"
  echo "TFORM1: RCDATA, $(wc -c <"$work/form") bytes, the compiled form stream"
fi
