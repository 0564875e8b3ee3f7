#!/bin/bash
# The program's command line: --help and --version answer on standard output
# and exit 0 without a display (none is set here, so opening the window
# would fail); the first of them counts, "--" ends the options, and every
# other argument is ignored, so the program goes on to open its window (and
# here fails for the missing display, with status 1).
#   shell_command_line.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

help_first="Usage: rationary [OPTION]..."
no_display="rationary: No display to open the window on:"

# arguments | exit status | first line of standard output | start of standard error
cases=(
  "--help|0|$help_first|"
  "--version|0|rationary $version|"
  "--version --help|0|rationary $version|"
  "--help --version|0|$help_first|"
  "3.14159 --version|0|rationary $version|"
  "-- --help|1||$no_display"
  "--helpx -h -V|1||$no_display"
  "|1||$no_display"
)
for c in "${cases[@]}"; do
  IFS='|' read -r arguments expected_status expected_out expected_err <<<"$c"
  status=0
  # shellcheck disable=SC2086
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" $arguments \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  name="rationary $arguments"
  [ "$status" -eq "$expected_status" ] || fail "$name: exit status $status, not $expected_status"
  if [ -n "$expected_out" ]; then
    [ "$(head -n 1 "$work/out")" = "$expected_out" ] || fail "$name: standard output begins '$(head -n 1 "$work/out")'"
  else
    [ -s "$work/out" ] && fail "$name: wrote on standard output: $(head -n 3 "$work/out")"
  fi
  if [ -n "$expected_err" ]; then
    case $(cat "$work/err") in
      "$expected_err"*) ;;
      *) fail "$name: standard error reads '$(cat "$work/err")'" ;;
    esac
  else
    [ -s "$work/err" ] && fail "$name: wrote on standard error: $(cat "$work/err")"
  fi
  echo "$name: status $status"
done

# The help: one usage line, a description, both options, and where to read on.
timeout 30 "$program" --help >"$work/help" 2>&1
for text in "      --help " "      --version " "rationary-cli(1)" "rationary(1)"; do
  grep -qF -- "$text" "$work/help" || fail "--help does not mention '$text'"
done
awk 'length > 79 { print "--help line " NR " is longer than 79 characters: " $0; bad = 1 } END { exit bad }' \
  "$work/help" >&2 || fail "--help has lines too long for a terminal"

# A failed write of the answer is an error.
if [ -w /dev/full ]; then
  status=0
  timeout 30 "$program" --version >/dev/full 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "--version to a full device: exit status $status, not 1"
  grep -q "write error" "$work/err" || fail "--version to a full device: standard error reads '$(cat "$work/err")'"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
