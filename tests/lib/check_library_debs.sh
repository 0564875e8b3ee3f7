#!/bin/bash
# The library's packages beside rationary: librationary1 (the shared object
# under its soname, its symbols file matching what it exports, the ldconfig
# trigger and no maintainer script), librationary-dev (the headers, the CMake
# package, the pkg-config file and the link) and python3-rationary, installed
# with dpkg into a clean root, where Python imports the module from the
# installed files and gets the 3.14159 list.
#   check_library_debs.sh DEB_DIR SCRATCH_DIR VERSION SYMBOLS_FILE
set -euo pipefail
debs=$1 scratch=$2 version=$3 symbols=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
rm -rf "$scratch"
mkdir -p "$scratch"
deb() { echo "$debs/${1}_${version}_${arch}.deb"; }
for name in librationary1 librationary-dev python3-rationary; do
  [ -f "$(deb $name)" ] || fail "no package $(deb $name)"
done

# What each package holds.
files() { dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort; }
expect_files() {
  local name=$1
  shift
  diff -u <(printf '%s\n' "$@" | sort) <(files "$name") >&2 || fail "$name holds other files (- expected, + packaged)"
}
lib=/usr/lib/$multiarch
expect_files librationary1 "$lib/librationary.so.1" "$lib/librationary.so.1.0.0.0" \
  /usr/share/doc/librationary1/copyright /usr/share/doc/librationary1/changelog.gz
expect_files librationary-dev "$lib/librationary.so" "$lib/pkgconfig/rationary.pc" \
  "$lib/cmake/Rationary/RationaryConfig.cmake" "$lib/cmake/Rationary/RationaryConfigVersion.cmake" \
  "$lib/cmake/Rationary/RationaryTargets.cmake" "$lib/cmake/Rationary/RationaryTargets-relwithdebinfo.cmake" \
  /usr/include/rationary/export.h /usr/include/rationary/hurwitz.h /usr/include/rationary/rationary.h \
  /usr/include/rationary/version.h $(files librationary-dev | grep '^/usr/include/rationary/' | grep -v \
    -e '/export.h$' -e '/hurwitz.h$' -e '/rationary.h$' -e '/version.h$') \
  /usr/share/doc/librationary-dev/copyright /usr/share/doc/librationary-dev/changelog.gz
module=$(files python3-rationary | grep '/_rationary\.cpython-[0-9]*-'"$multiarch"'\.so$') ||
  fail "python3-rationary holds no compiled module for this interpreter's ABI"
site=/usr/lib/python3/dist-packages/rationary
expect_files python3-rationary "$module" "$site/__init__.py" "$site/__init__.pyi" "$site/py.typed" \
  "$site/_arrays.py" "$site/_plot.py" \
  /usr/share/doc/python3-rationary/copyright /usr/share/doc/python3-rationary/changelog.gz

# Control data.
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
[ "$(field librationary1 Section)" = libs ] || fail "librationary1 is in section $(field librationary1 Section)"
[ "$(field librationary-dev Section)" = libdevel ] || fail "librationary-dev is in $(field librationary-dev Section)"
[ "$(field python3-rationary Section)" = python ] || fail "python3-rationary is in $(field python3-rationary Section)"
for name in rationary librationary-dev python3-rationary; do
  field "$name" Depends | grep -qF "librationary1 (= $version)" ||
    fail "$name does not depend on librationary1 (= $version): $(field "$name" Depends)"
done
python=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
field python3-rationary Depends | grep -qF "python3 (>= $python~)" ||
  fail "python3-rationary does not name python3 $python: $(field python3-rationary Depends)"
for name in librationary1 librationary-dev python3-rationary; do
  [ -z "$(field "$name" Recommends)" ] || fail "$name recommends $(field "$name" Recommends)"
done
control=$scratch/control
dpkg-deb -e "$(deb librationary1)" "$control"
[ "$(ls "$control" | sort | tr '\n' ' ')" = "control md5sums shlibs symbols triggers " ] ||
  fail "librationary1's control files are: $(ls "$control")"
grep -qx 'activate-noawait ldconfig' "$control/triggers" || fail "librationary1 does not trigger ldconfig"
cmp -s "$control/symbols" "$symbols" || fail "librationary1's symbols file is not $symbols"

# dpkg itself, into a root of its own; the system's packages that these
# depend on are not in that root.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root \
  -i "$(deb librationary1)" "$(deb librationary-dev)" "$(deb python3-rationary)" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg --root could not install the packages"; }
for name in librationary1 librationary-dev python3-rationary; do
  [ "$(dpkg-query --root="$root" -W -f='${Status}' "$name")" = "install ok installed" ] ||
    fail "$name is not installed in $root"
done

# The symbols file covers every symbol the installed library exports, and
# nothing it lacks.
so=$root$lib/librationary.so.1.0.0.0
(cd "$scratch" && dpkg-gensymbols -v"$version" -plibrationary1 -e"$so" -I"$symbols" -O"$scratch/symbols" -c4) ||
  fail "the symbols file does not match what librationary.so.1 exports"

# The module from the installed files, on the installed library.
out=$(cd "$scratch" && env -u PYTHONPATH PYTHONPATH="$root/usr/lib/python3/dist-packages" LD_LIBRARY_PATH="$root$lib" \
  PYTHONDONTWRITEBYTECODE=1 python3 -c '
import sys, rationary
assert rationary.__file__.startswith(sys.argv[1]), rationary.__file__
assert rationary._rationary.__file__.startswith(sys.argv[1]), rationary._rationary.__file__
for row in rationary.hurwitz("3.14159"):
    print(row.fraction, row.ratio, row.value, sep="\t")
print(rationary.__version__)' "$root") || fail "the installed module does not import or answer"
expected=$(printf '%s\n' "3 / 1	E/M=0.316604852676392	3 (0 zc)" "22 / 7	E/M=0.138837456703186	3.14285714285714 (2 zc)" \
  "355 / 113	E/M=0.0833829715847969	3.14159292035398 (5 zc)" "9563 / 3044	E/M=0.272263646125793	3.1415900131406 (7 zc)" \
  "76149 / 24239	E/M=0.542000532150269	3.14158999958744 (4 zc)" "$version")
[ "$out" = "$expected" ] || fail "the installed module answers 3.14159 with: $out"
echo "librationary1, librationary-dev and python3-rationary install and work"
