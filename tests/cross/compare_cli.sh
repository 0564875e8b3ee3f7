#!/bin/bash
# A cross-built rationary-cli (the Windows one under Wine, a Linux one under
# qemu-user) must answer as the x86-64 Linux build does: for each command line
# of the table below, and for the corpus on standard input in every format,
# the same standard output and standard error and the same exit status.
#   compare_cli.sh HOST_CLI OUT_DIR CORPUS [--crlf] -- RUNNER...
# RUNNER... is the command that runs the cross-built program, its arguments
# following (wine.sh PREFIX rationary-cli.exe; qemu-aarch64 rationary-cli).
# --crlf: the program ends its lines with CR LF (the Windows C runtime); each
# of its lines must end so, and the CR is taken off before comparing.
set -uo pipefail
# shellcheck source=tests/cross/runner_output.sh
. "$(dirname "$0")/runner_output.sh"
host=$1 out=$2 corpus=$3
runner_arguments "compare_cli.sh HOST_CLI OUT_DIR CORPUS [--crlf] -- RUNNER..." "$out" "$corpus" "${@:4}"

# One command line a line, split at spaces; "<corpus" feeds the corpus.
table=(
  "3.14159"
  "--cf 3.14159 2.718281828459045"
  "0.5 0.001 0.333333333333333333333"
  "--format tsv 3.14159 0.5"
  "--format csv --no-header 3.14159 1.41421356237"
  "--format json 3.14159 0"
  "--decimal-separator , 3,14159 0.75"
  "--lenient 3.14x 12abc"
  "abc 0.5"
  "123456789012345678901234567890"
  "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798214808651"
  "-- --cf"
  "--format xml 1"
  "--bogus"
  "--version"
  "--help"
  "--best --max-den=10^6 --format=json 2^10/3 1_000_000/7 0x1.921fb54442d18p+1 binary64(0.1) binary32(1/3) -22/7"
  "--convergents --max-den=10^17 --mixed binary64(0.1) sqrt(9/4) 8^(2/3) -root(27/8,3) abs(-2.5)"
  "--best --max-den=1000 pi sqrt(2) 2^(7/12) log(2) e phi tau"
  "--convergents --max-den=10^20 --format=json pi exp(-3) atan2(1,-2)"
  "--exact --max-den=1000 --format=tsv sin(1) cos(1)^3 tanh(1/2)"
  "--tolerance=1ppm --format=csv 10^-30*pi -asin(1/3) log(5,7)"
  "--convergents sqrt(2)^2 tan(pi/2) ln(0)"
  "<corpus"
  "--format tsv <corpus"
  "--format csv --cf <corpus"
  "--format json <corpus"
)

# same_stream NAME: compares $out/NAME.host with the cross-built program's
# $out/NAME.cross (CR LF ends taken off first with --crlf).
same_stream() {
  cross=$out/$1.cross
  if [ "$crlf" = 1 ]; then
    without_cr "$1:" "$cross" "$cross.lf" || return 1
    cross=$cross.lf
  fi
  if ! cmp -s "$out/$1.host" "$cross"; then
    diff -u --label x86-64 --label cross "$out/$1.host" "$cross" | head -n 20 >&2
    return 1
  fi
}

failed=0
n=0
for line in "${table[@]}"; do
  n=$((n + 1))
  input=/dev/null
  args=()
  for word in $line; do
    if [ "$word" = "<corpus" ]; then input=$corpus; else args+=("$word"); fi
  done
  "$host" "${args[@]}" <"$input" >"$out/$n.out.host" 2>"$out/$n.err.host"
  host_status=$?
  "${runner[@]}" "${args[@]}" <"$input" >"$out/$n.out.cross" 2>"$out/$n.err.cross"
  cross_status=$?
  problem=""
  for stream in out err; do
    same_stream "$n.$stream" || problem="$problem std$stream differs;"
  done
  [ "$host_status" = "$cross_status" ] || problem="$problem status $cross_status, not $host_status;"
  if [ -n "$problem" ]; then
    echo "FAIL: rationary-cli $line:$problem" >&2
    failed=1
  else
    echo "same: rationary-cli $line (status $host_status, $(grep -c '' <"$out/$n.out.host") lines)"
  fi
done
exit $failed
