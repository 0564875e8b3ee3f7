# shellcheck shell=sh
# Sourced by the benchmark and long-run scripts that run programs of an
# existing build folder (POSIX sh, so that sh and bash scripts share it).

# require_built BUILD PROGRAM...: exits with status 2, naming the target to
# build, where a PROGRAM of the build folder BUILD is not built (yet).
require_built() {
  _require_build=$1
  shift
  for _require_program in "$@"; do
    if [ ! -x "$_require_program" ]; then
      echo "$_require_program is missing: build it first (cmake --build $_require_build --target $(basename "$_require_program"))" >&2
      exit 2
    fi
  done
}
