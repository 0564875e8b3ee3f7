#!/bin/bash
# The Debian package built by the packaging tests holds rationary-cli and its
# manual page next to the window, and the packaged program runs.
#   check_deb.sh DEB_DIR SCRATCH_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/../packaging/common.sh"
debs=$1 scratch=$2 version=$3

deb=$debs/rationary_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"
rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$scratch/listing.txt"
for entry in "-rwxr-xr-x ./usr/bin/rationary-cli" "-rw-r--r-- ./usr/share/man/man1/rationary-cli.1.gz" \
             "-rwxr-xr-x ./usr/bin/rationary" "-rw-r--r-- ./usr/share/man/man1/rationary.1.gz"; do
  grep -qxF -- "$entry" "$scratch/listing.txt" || { cat "$scratch/listing.txt" >&2; fail "the package lacks $entry"; }
done

root=$scratch/root
unpack_with_library "$debs" "$version" "$root"
exe=$root$PREFIX/bin/rationary-cli
[ "$("$exe" --version)" = "rationary-cli $version" ] || fail "the packaged rationary-cli --version says '$("$exe" --version)'"
rows=$("$exe" 3.14159 | wc -l)
[ "$rows" = 6 ] || fail "the packaged rationary-cli prints $rows lines for 3.14159, not a heading and 5 rows"
zcat "$root$PREFIX/share/man/man1/rationary-cli.1.gz" | grep -q '^rationary-cli \\- ' ||
  fail "the packaged manual page has no NAME line"
echo "the package holds rationary-cli and its manual page"
