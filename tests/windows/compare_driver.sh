#!/bin/sh
# The engine driver built for Windows, run under Wine, must print exactly what
# the Linux one prints for a corpus of a few thousand target texts: the
# committed driver inputs plus generated ones (decimals of every length,
# near-fractions, large numbers, both separators, malformed texts). The
# Windows C runtime writes CR LF; every line must end so, and the texts must
# then be equal.
#   compare_driver.sh HOST_DRIVER WINDOWS_DRIVER.exe WINE_SH PREFIX OUT_DIR INPUTS...
set -eu
host=$1 exe=$2 wine_sh=$3 prefix=$4 out=$5
shift 5
mkdir -p "$out"
corpus=$out/corpus.txt

cat "$@" >"$corpus"
awk 'BEGIN {
  srand(20260101)
  # Decimals with 1 to 19 fraction digits and integer parts of 0 to 6 digits.
  for (i = 0; i < 1500; i++) {
    digits = 1 + int(rand() * 19); whole = int(rand() * 10 ^ int(rand() * 7))
    frac = ""; for (d = 0; d < digits; d++) frac = frac int(rand() * 10)
    sep = (i % 7 == 0) ? "," : "."
    print whole sep frac
  }
  # p/q written out to 12, 16 and 20 decimals: near and exact hits.
  for (i = 0; i < 600; i++) {
    q = 1 + int(rand() * 99999); p = int(rand() * q * 3)
    printf "%.*f\n", 12 + 4 * (i % 3), p / q
  }
  # Integers, powers of ten and of two, up to and past the 64-bit range.
  for (i = 0; i < 200; i++) print int(rand() * 1000000)
  for (k = 0; k <= 30; k++) { s = "1"; for (d = 0; d < k; d++) s = s "0"; print s; print "0." substr(s, 2) "1" }
  print "9223372036854775807"; print "9223372036854775808"; print "18446744073709551616"
  for (k = 0; k <= 70; k++) printf "%.0f\n", 2 ^ k
  # Short and odd texts: empty, signs, exponents, spaces, letters, separators alone.
  n = split(" |.|,|-1|+1|1e5|1E-5| 3.14| 3.14 |3..14|3,,14|3.1.4|abc|0x10|1/3|.5|5.|,5|00000.000001|0.0000000000000000001", odd, "|")
  for (i = 1; i <= n; i++) print odd[i]
  print ""
  # Random bytes of the printable range, short.
  for (i = 0; i < 300; i++) {
    len = 1 + int(rand() * 8); s = ""
    for (d = 0; d < len; d++) s = s substr("0123456789.,0123456789 -+eE", 1 + int(rand() * 27), 1)
    print s
  }
}' >>"$corpus"
echo "corpus: $(grep -c '' "$corpus") targets in $corpus"

"$host" <"$corpus" >"$out/linux.out" || { echo "the Linux driver failed" >&2; exit 1; }
start=$(date +%s)
"$wine_sh" "$prefix" "$exe" <"$corpus" >"$out/windows.crlf" || { echo "the Windows driver failed under Wine ($?)" >&2; exit 1; }
echo "Windows driver under Wine: $(($(date +%s) - start)) s"

bare=$(tr -d '\r' <"$out/windows.crlf" | grep -c '' || true)
crlf=$(grep -c "$(printf '\r')\$" "$out/windows.crlf" || true)
if [ "$bare" != "$crlf" ]; then
  echo "the Windows driver wrote $bare lines, of which only $crlf end in CR LF" >&2
  exit 1
fi
tr -d '\r' <"$out/windows.crlf" >"$out/windows.out"
if ! cmp -s "$out/linux.out" "$out/windows.out"; then
  echo "the Windows driver's output differs from the Linux one's:" >&2
  diff -u --label linux --label windows "$out/linux.out" "$out/windows.out" | head -n 60 >&2
  exit 1
fi
echo "equal: $(grep -c '^## ' "$out/linux.out") targets, $(grep -vc '^## ' "$out/linux.out") lines"
