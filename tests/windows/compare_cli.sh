#!/bin/bash
# rationary-cli.exe under Wine must answer as the Linux rationary-cli does:
# for each command line of the table below, and for the corpus of the engine
# driver test on standard input in every format, the same standard output
# and standard error (the Windows C runtime ends lines with CR LF, which is
# taken off) and the same exit status.
#   compare_cli.sh HOST_CLI WINDOWS_CLI.exe WINE_SH PREFIX OUT_DIR CORPUS
set -uo pipefail
host=$1 exe=$2 wine_sh=$3 prefix=$4 out=$5 corpus=$6
mkdir -p "$out"
[ -s "$corpus" ] || { echo "FAIL: no corpus $corpus (the engine driver test writes it)" >&2; exit 1; }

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
  "-- --cf"
  "--format xml 1"
  "--bogus"
  "--version"
  "--help"
  "<corpus"
  "--format tsv <corpus"
  "--format csv --cf <corpus"
  "--format json <corpus"
)

failed=0
n=0
for line in "${table[@]}"; do
  n=$((n + 1))
  input=/dev/null
  args=()
  for word in $line; do
    if [ "$word" = "<corpus" ]; then input=$corpus; else args+=("$word"); fi
  done
  "$host" "${args[@]}" <"$input" >"$out/$n.linux.out" 2>"$out/$n.linux.err"
  linux_status=$?
  "$wine_sh" "$prefix" "$exe" "${args[@]}" <"$input" >"$out/$n.windows.out" 2>"$out/$n.windows.err"
  windows_status=$?
  problem=""
  for stream in out err; do
    tr -d '\r' <"$out/$n.windows.$stream" >"$out/$n.windows.$stream.lf"
    if ! cmp -s "$out/$n.linux.$stream" "$out/$n.windows.$stream.lf"; then
      problem="$problem std$stream differs;"
      diff -u --label linux --label windows "$out/$n.linux.$stream" "$out/$n.windows.$stream.lf" | head -n 20 >&2
    fi
  done
  [ "$linux_status" = "$windows_status" ] || problem="$problem status $windows_status, not $linux_status;"
  if [ -n "$problem" ]; then
    echo "FAIL: rationary-cli $line:$problem" >&2
    failed=1
  else
    echo "same: rationary-cli $line (status $linux_status, $(grep -c '' <"$out/$n.linux.out") lines)"
  fi
done
exit $failed
