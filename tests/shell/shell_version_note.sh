#!/bin/sh
# The version information embedded in the program, read back with readelf.
#   shell_version_note.sh <program>
set -eu
program=$1
notes=$(readelf -n "$program")
strings=$(readelf -p .note.rationary.version "$program")
echo "$notes" | grep -q "VersionInfo" || { echo "no VersionInfo note in $program" >&2; exit 1; }
for expected in "FileVersion=1.0.0.0" "ProductVersion=1.0.0.0" "FileDescription=Rationary"; do
  if ! echo "$strings" | grep -q " $expected\$"; then
    echo "missing $expected in:" >&2
    echo "$strings" >&2
    exit 1
  fi
done
echo "$strings"
