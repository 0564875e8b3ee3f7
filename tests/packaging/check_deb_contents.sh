#!/bin/bash
# The Debian package carries the program's full four-part version and a
# dependency list computed from the executable, and the packages together
# (rationary and the library's, built beside it) hold exactly the files
# that `cmake --install` installs: the same paths, the same bytes, owned by
# root with the usual modes, and no run path into the build tree.
#   check_deb_contents.sh BUILD_DIR DEB_DIR SCRATCH_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 debs=$2 scratch=$3 version=$4

find_deb "$debs" "$version"
fresh_dir "$scratch"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -I "$deb"
[ "$(field Package)" = rationary ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$(deb_arch)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Priority Homepage Description; do
  [ -n "$(field $f)" ] || fail "the control field $f is empty"
done
depends=$(field Depends)
# dpkg-shlibdeps names the packages of the shared libraries with their
# minimum versions; a hand-written list would not look like that.
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  awk -v want="$lib (>= " 'BEGIN { RS = ", *" } index($0, want) == 1 { found = 1 } END { exit !found }' \
      <<<"$depends" || fail "Depends lacks a computed '$lib (>= ...)': $depends"
done

# The form's captions are laid out for Liberation Sans Narrow, which only
# fonts-liberation ships; a Wayland session needs the toolkit's plugin.
awk 'BEGIN { RS = ", *" } $1 == "fonts-liberation" { found = 1 } END { exit !found }' <<<"$depends" ||
  fail "Depends lacks fonts-liberation: $depends"
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is '$(field Recommends)', expected qt6-wayland"

# The install manifest of a stripped install (the package is stripped too)
# against the package's file list.
root=$scratch/root
stage "$build" "$root" "" --strip
manifest=$build/install_manifest.txt
[ -s "$manifest" ] || fail "cmake --install wrote no $manifest"
sed "s|^$root||" "$manifest" | sort >"$scratch/installed.txt"
(cd "$root" && find . -type f -o -type l) | sed 's|^\.||' | sort >"$scratch/staged.txt"
diff -u "$scratch/installed.txt" "$scratch/staged.txt" >&2 ||
  fail "the install manifest and the installed tree differ"

for package in "$debs"/*.deb; do dpkg-deb -c "$package"; done >"$scratch/listing.txt"
grep -v '^d' "$scratch/listing.txt" | awk '{ print $6 }' | sed 's|^\.||' | sort >"$scratch/packaged.txt"
if ! diff -u "$scratch/installed.txt" "$scratch/packaged.txt" >&2; then
  fail "the packages do not hold exactly the installed files (- installed only, + packaged only)"
fi

# What Debian expects of every package, and the desktop integration.
for path in /usr/bin/rationary /usr/bin/rationary-cli /usr/share/doc/rationary/copyright \
            /usr/share/doc/rationary/changelog.gz /usr/share/doc/rationary/screenshot.png \
            /usr/share/lintian/overrides/rationary \
            /usr/share/man/man1/rationary.1.gz /usr/share/man/man1/rationary-cli.1.gz \
            /usr/share/applications/org.rationary.Rationary.desktop \
            /usr/share/metainfo/org.rationary.Rationary.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/org.rationary.Rationary.svg; do
  grep -qx "$path" "$scratch/packaged.txt" || fail "the package lacks $path"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/rationary/copyright | head -n 1 |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/rationary/changelog.gz | gzip -dc |
  dpkg-parsechangelog -l- -S Version | grep -qx "$version" ||
  fail "changelog.gz does not name the version $version"

# Every directory in the package leads to a packaged file.
grep '^d' "$scratch/listing.txt" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$' |
  while read -r dir; do
    grep -q "^$dir/" "$scratch/packaged.txt" || fail "the package holds the empty directory $dir"
  done

# Same bytes: the package's own checksums against the installed files.
for package in "$debs"/*.deb; do
  control=$scratch/control/$(basename "$package" .deb)
  mkdir -p "$control"
  dpkg-deb -e "$package" "$control"
  (cd "$root" && md5sum -c --quiet "$control/md5sums") ||
    fail "the files of $(basename "$package") differ from the installed ones"
done
[ "$(cat "$scratch"/control/*/md5sums | wc -l)" = "$(cd "$root" && find . -type f | wc -l)" ] ||
  fail "md5sums does not cover every file"

# Ownership and modes: root:root, executables 0755 and the rest 0644.
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case "$mode" in
    d*) expected=drwxr-xr-x ;;
    l*) expected=lrwxrwxrwx ;;
    *)  case "$path" in ./usr/bin/*) expected=-rwxr-xr-x ;; *) expected=-rw-r--r-- ;; esac ;;
  esac
  [ "$mode" = "$expected" ] || fail "$path has mode $mode, expected $expected"
done <"$scratch/listing.txt"

# The packaged executable finds its libraries the standard way.
for exe in "$root$PREFIX"/bin/*; do
  if readelf -d "$exe" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    readelf -d "$exe" | grep -E 'RPATH|RUNPATH' >&2
    fail "$exe keeps a run path"
  fi
done
