#!/bin/bash
# A C++ program outside the tree, built against the installed librationary
# (its `library` and `development` components in a scratch prefix) once
# through pkg-config and once through find_package(Rationary), prints the
# 3.14159 list; the installed tree holds the interface and nothing more.
#   check_consumer.sh BUILD_DIR SCRATCH_DIR VERSION CONSUMER_SOURCE_DIR
set -euo pipefail
build=$1 scratch=$2 version=$3 source=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
for component in library development; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >"$scratch/install-$component.log" 2>&1 ||
    { cat "$scratch/install-$component.log" >&2; fail "cmake --install --component $component failed"; }
done

# The interface only: the public headers, no engine header.
headers=$(cd "$prefix/include" && find . -type f | sort)
grep -qx './rationary/rationary.h' <<<"$headers" || fail "no umbrella header rationary/rationary.h: $headers"
if grep -v '^\./rationary/' <<<"$headers"; then fail "headers installed outside include/rationary/"; fi
library=$(find "$prefix" -name 'librationary.so.1' -printf '%h\n')
[ -n "$library" ] || fail "no librationary.so.1 (the soname) installed"
soname=$(readelf -dW "$library/librationary.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = librationary.so.1 ] || fail "the soname is '$soname'"

expected=$scratch/expected.txt
{ cat "$source/expected.txt"; echo "librationary $version"; } >"$expected"

# Through pkg-config, with the compiler alone.
flags=$(PKG_CONFIG_PATH=$library/pkgconfig pkg-config --cflags --libs rationary) ||
  fail "pkg-config finds no rationary in $library/pkgconfig"
[ "$(PKG_CONFIG_PATH=$library/pkgconfig pkg-config --modversion rationary)" = "$version" ] ||
  fail "pkg-config gives another version"
# shellcheck disable=SC2086  # the flags are words
g++ -std=c++20 -Wall -Wextra -Werror "$source/main.cpp" $flags -o "$scratch/pkgconfig-consumer" ||
  fail "the consumer does not build with pkg-config's flags: $flags"
LD_LIBRARY_PATH=$library "$scratch/pkgconfig-consumer" 3.14159 >"$scratch/pkgconfig.out" ||
  fail "the pkg-config consumer failed"
diff -u "$expected" "$scratch/pkgconfig.out" >&2 || fail "the pkg-config consumer prints another list"
loaded=$(LD_LIBRARY_PATH=$library ldd "$scratch/pkgconfig-consumer")
grep -qF "$library/librationary.so.1" <<<"$loaded" || fail "the pkg-config consumer does not load the installed library"

# Through CMake's find_package.
cmake -S "$source" -B "$scratch/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$scratch/cmake.log" 2>&1 ||
  { cat "$scratch/cmake.log" >&2; fail "find_package(Rationary) fails"; }
cmake --build "$scratch/cmake-build" >"$scratch/cmake-build.log" 2>&1 ||
  { cat "$scratch/cmake-build.log" >&2; fail "the find_package consumer does not build"; }
LD_LIBRARY_PATH=$library "$scratch/cmake-build/consumer" 3.14159 >"$scratch/cmake.out" ||
  fail "the find_package consumer failed"
diff -u "$expected" "$scratch/cmake.out" >&2 || fail "the find_package consumer prints another list"

# The library exports its interface under RATIONARY_1 (and the names added
# since under RATIONARY_1.1) and keeps the rest (the standard library's
# instantiations above all) to itself.
exported=$(nm -D --defined-only --with-symbol-versions "$library/librationary.so.1")
grep -q 'Hurwitz.*@@RATIONARY_1$' <<<"$exported" || fail "Hurwitz is not exported under RATIONARY_1"
grep -q 'BestOfRatio.*@@RATIONARY_1\.1$' <<<"$exported" || fail "BestOfRatio is not exported under RATIONARY_1.1"
if grep -E ' [TWDBVR] ' <<<"$exported" | grep -vE '@@RATIONARY_(1|1\.1|PRIVATE_1)$'; then
  fail "symbols exported outside the library's versions"
fi
echo "the pkg-config and find_package consumers print the 3.14159 list"
