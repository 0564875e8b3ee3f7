# shellcheck shell=bash
# shellcheck disable=SC2034  # crlf and runner are for the sourcing script
# What compare_cli.sh and compare_driver.sh share: the end of their command
# line, "[--crlf] -- RUNNER...", and the line ends of a program built for
# Windows.

# runner_arguments USAGE OUT_DIR CORPUS ARGS...: reads "[--crlf] -- RUNNER..."
# from ARGS into crlf (1 with --crlf, else 0) and the array runner, exiting
# with status 2 and the line "usage: USAGE" where they do not fit; makes
# OUT_DIR, and exits with status 1 where the file CORPUS is missing or empty.
runner_arguments() {
  local usage=$1 out_dir=$2 corpus_file=$3
  shift 3
  crlf=0
  if [ "${1:-}" = --crlf ]; then crlf=1; shift; fi
  [ "${1:-}" = -- ] || { echo "usage: $usage" >&2; exit 2; }
  shift
  runner=("$@")
  mkdir -p "$out_dir"
  [ -s "$corpus_file" ] || { echo "FAIL: no corpus $corpus_file (the corpus fixture writes it)" >&2; exit 1; }
}

# without_cr WHAT FILE COPY: FILE, every line of which must end in CR LF, into
# COPY without the carriage returns. Where a line ends otherwise, says so
# after WHAT on standard error and returns 1.
without_cr() {
  local bare ended
  bare=$(tr -d '\r' <"$2" | grep -c '' || true)
  ended=$(grep -c $'\r$' "$2" || true)
  if [ "$bare" != "$ended" ]; then
    echo "$1 $bare lines, of which only $ended end in CR LF" >&2
    return 1
  fi
  tr -d '\r' <"$2" >"$3"
}
