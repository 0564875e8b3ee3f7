#!/bin/bash
# A C++ program outside the tree, built against the installed librationary
# (its `library` and `development` components in a scratch prefix) once
# through pkg-config and once through find_package(Rationary), prints the
# 3.14159 list, in C++17 and C++20; so does the same program built against the
# build tree's CMake package and .pc; the installed tree holds the interface
# and nothing more.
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

# consume NAME PKG_CONFIG_DIR CMAKE_PACKAGE_ARGUMENT LIBRARY_ENV: the consumer
# built through pkg-config with the compiler alone, in C++17 (strictly, and
# g++'s default, which is C++17 on Debian 12) and in C++20, and through
# run_consumer WHAT PROGRAM OUTPUT RUN_ENV: PROGRAM run under RUN_ENV
# prints the 3.14159 list (into OUTPUT) and loads the library of
# library_dir; WHAT names it in a failure.
run_consumer() {
  local what=$1 program=$2 output=$3 run_env=$4 loaded
  env "$run_env" "$program" 3.14159 >"$output" || fail "$what failed"
  diff -u "$expected" "$output" >&2 || fail "$what prints another list"
  loaded=$(env "$run_env" ldd "$program")
  grep -qF "$library_dir/librationary.so.1" <<<"$loaded" || fail "$what does not load $library_dir/librationary.so.1"
}

# find_package in CMake, C++17 and C++20; each prints the 3.14159 list and
# loads the library of LIBRARY_DIR.
consume() {
  local name=$1 pc_dir=$2 package=$3 run_env=$4 flags standard out
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs rationary) ||
    fail "$name: pkg-config finds no rationary in $pc_dir"
  [ "$(PKG_CONFIG_PATH=$pc_dir pkg-config --modversion rationary)" = "$version" ] ||
    fail "$name: pkg-config gives another version"
  for standard in -std=c++17 "" -std=c++20; do
    out=$scratch/$name-pkgconfig${standard#-std=}
    # shellcheck disable=SC2086  # the flags are words
    g++ $standard -Wall -Wextra -Werror -pedantic-errors "$source/main.cpp" $flags -o "$out" ||
      fail "$name: the consumer does not build ${standard:-in the default standard} with pkg-config's flags: $flags"
    run_consumer "$name: the pkg-config consumer (${standard:-default})" "$out" "$out.out" "$run_env"
  done
  for standard in 17 20; do
    out=$scratch/$name-cmake$standard
    cmake -S "$source" -B "$out" -G Ninja "$package" -DCMAKE_CXX_STANDARD=$standard -DCMAKE_CXX_EXTENSIONS=OFF \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror -pedantic-errors" >"$out.log" 2>&1 ||
      { cat "$out.log" >&2; fail "$name: find_package(Rationary) fails"; }
    cmake --build "$out" >"$out-build.log" 2>&1 ||
      { cat "$out-build.log" >&2; fail "$name: the find_package consumer does not build in C++$standard"; }
    run_consumer "$name: the find_package consumer (C++$standard)" "$out/consumer" "$out.out" "$run_env"
  done
}

# The installed files, found through the scratch prefix.
library_dir=$library
consume installed "$library/pkgconfig" "-DCMAKE_PREFIX_PATH=$prefix" "LD_LIBRARY_PATH=$library"

# The build tree's package and .pc, the library found where it was built
# (no LD_LIBRARY_PATH: the run path of the build tree finds it).
library_dir=$(sed -n 's/^libdir=//p' "$build/lib/rationary.pc")
[ -f "$library_dir/librationary.so.1" ] || fail "the build tree's rationary.pc names no folder with librationary.so.1: $library_dir"
consume build-tree "$build/lib" "-DRationary_DIR=$build/lib" "LD_LIBRARY_PATH="

# The library exports its interface under RATIONARY_1 (and the names added
# since under RATIONARY_1.1, 1.2 and 1.3) and keeps the rest (the standard library's
# instantiations above all) to itself.
exported=$(nm -D --defined-only --with-symbol-versions "$library/librationary.so.1")
grep -q 'Hurwitz.*@@RATIONARY_1$' <<<"$exported" || fail "Hurwitz is not exported under RATIONARY_1"
grep -q 'BestOfRatio.*@@RATIONARY_1\.1$' <<<"$exported" || fail "BestOfRatio is not exported under RATIONARY_1.1"
grep -q 'PlainNumberRefusal.*@@RATIONARY_1\.2$' <<<"$exported" || fail "PlainNumberRefusal is not exported under RATIONARY_1.2"
grep -q 'ErrorOf.*@@RATIONARY_1\.3$' <<<"$exported" || fail "ErrorOf is not exported under RATIONARY_1.3"
if grep -E ' [TWDBVR] ' <<<"$exported" | grep -vE '@@RATIONARY_(1|1\.1|1\.2|1\.3|PRIVATE_1)$'; then
  fail "symbols exported outside the library's versions"
fi
echo "the pkg-config and find_package consumers print the 3.14159 list"
