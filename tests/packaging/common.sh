# Shared by the packaging checks: failing with a message, and installing the
# build tree into a scratch root the way the Debian package lays it out.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The prefix the Debian package installs into.
PREFIX=/usr

# stage BUILD_DIR ROOT COMPONENT [ARGS...]: a fresh install of BUILD_DIR under
# ROOT with the package's prefix; one component, or all when COMPONENT is "".
# ARGS go to cmake --install.
stage() {
  local build=$1 root=$2 component=$3
  shift 3
  local args=(--prefix "$PREFIX")
  if [ -n "$component" ]; then args+=(--component "$component"); fi
  rm -rf "$root"
  mkdir -p "$root"
  DESTDIR=$root cmake --install "$build" "${args[@]}" "$@" >"$root.install.log" 2>&1 ||
    { cat "$root.install.log" >&2; fail "cmake --install $build ${args[*]} $* failed"; }
}

# The package's architecture: this machine's, or RATIONARY_DEB_ARCH for a
# cross build's package.
deb_arch() {
  echo "${RATIONARY_DEB_ARCH:-$(dpkg --print-architecture)}"
}

# find_deb DEB_DIR VERSION: sets deb to the package of VERSION for the
# package's architecture in DEB_DIR, failing when there is none.
find_deb() {
  # shellcheck disable=SC2034  # read by the caller
  deb=$1/rationary_${2}_$(deb_arch).deb
  [ -f "$deb" ] || fail "no package $deb"
}

# unpack_with_library DEB_DIR VERSION ROOT: the package (deb, as find_deb sets
# it) and librationary1, which its programs load, unpacked under ROOT, with
# LD_LIBRARY_PATH naming the library's folder there.
unpack_with_library() {
  local library=$1/librationary1_${2}_$(deb_arch).deb
  [ -f "$library" ] || fail "no package $library"
  dpkg-deb -x "$deb" "$3"
  dpkg-deb -x "$library" "$3"
  LD_LIBRARY_PATH=$(dirname "$(find "$3" -name librationary.so.1 | head -n 1)")
  export LD_LIBRARY_PATH
}

# fresh_dir DIR: DIR, empty.
fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group of FILE.
desktop_key() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}
