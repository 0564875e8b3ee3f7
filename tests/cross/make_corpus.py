#!/usr/bin/env python3
"""Writes the corpus of target texts that the cross-built programs (the
Windows ones under Wine, the Linux ones under qemu) are run on beside the
x86-64 build: the given input files, then seeded families of decimals of
every length (among them LONG_COUNT with 28 to 150 decimals, where the
parser's power of ten is no longer exact), near-fractions, large numbers,
both separators and malformed texts, up to TOTAL lines in all.

  make_corpus.py OUT [--total N] [--long N] [INPUTS...]

The corpus is the same on every machine: the random numbers are drawn from
a generator written here, not from a library whose sequence may change.
"""

import argparse
import sys


class Lcg:
    """Park and Miller's minimal standard generator: small, and the same everywhere."""

    def __init__(self, seed):
        self.state = seed % 2147483647 or 1

    def below(self, n):
        self.state = self.state * 16807 % 2147483647
        return self.state % n

    def digits(self, count):
        return "".join(str(self.below(10)) for _ in range(count))


def expansion(p, q, decimals):
    """p/q written with `decimals` fraction digits, truncated (exact integers)."""
    whole, rest = divmod(p, q)
    digits = []
    for _ in range(decimals):
        rest *= 10
        d, rest = divmod(rest, q)
        digits.append(str(d))
    return f"{whole}." + "".join(digits)


def long_decimals(rng, count):
    """Decimals with 28 to 150 fraction digits, in families that reach the
    parser's rounding: random digits, expansions of fractions (hits and near
    hits that the search must still find), exact values padded with zeros,
    long runs of zeros before the first digit, and halfway digit patterns."""
    out = []
    for i in range(count):
        decimals = 28 + rng.below(123)
        kind = i % 6
        sep = "," if i % 9 == 0 else "."
        if kind == 0:
            whole = str(rng.below(10 ** rng.below(7)))
            text = whole + "." + rng.digits(decimals)
        elif kind == 1:
            q = 1 + rng.below(99999)
            p = rng.below(q * 4)
            text = expansion(p, q, decimals)
        elif kind == 2:
            # A fraction's expansion changed in one late digit: just off the hit.
            q = 2 + rng.below(9999)
            p = 1 + rng.below(q * 2)
            digits = list(expansion(p, q, decimals))
            at = len(digits) - 1 - rng.below(decimals // 2)
            digits[at] = str((int(digits[at]) + 1 + rng.below(9)) % 10)
            text = "".join(digits)
        elif kind == 3:
            # A short decimal with trailing zeros: the same number, a longer scale.
            short = rng.digits(1 + rng.below(8))
            text = str(rng.below(1000)) + "." + short + "0" * max(0, decimals - len(short))
        elif kind == 4:
            # Leading zeros: small numbers whose first digit is far out.
            zeros = rng.below(decimals - 1)
            text = "0." + "0" * zeros + rng.digits(decimals - zeros)
        else:
            # Digits that stop at or just past a halfway point of the significand.
            head = rng.digits(18 + rng.below(3))
            tail = "5" + "0" * max(0, decimals - len(head) - 2) + str(rng.below(2))
            text = str(rng.below(100)) + "." + (head + tail)[:decimals]
        out.append(text.replace(".", sep))
    return out


def short_families(rng, total):
    """The families of the earlier Windows corpus: up to 27 decimals, large
    numbers and odd texts."""
    out = []
    # Decimals with 1 to 19 fraction digits and integer parts of 0 to 6 digits.
    for i in range(total * 3 // 10):
        digits = 1 + rng.below(19)
        whole = rng.below(10 ** rng.below(7))
        sep = "," if i % 7 == 0 else "."
        out.append(f"{whole}{sep}{rng.digits(digits)}")
    # 20 to 27 decimals, where the power of ten is still exact.
    for i in range(total // 10):
        out.append(f"{rng.below(1000)}.{rng.digits(20 + rng.below(8))}")
    # p/q written out to 12, 16 and 20 decimals: near and exact hits.
    for i in range(total * 3 // 20):
        q = 1 + rng.below(99999)
        p = rng.below(q * 3)
        out.append(expansion(p, q, 12 + 4 * (i % 3)))
    # Integers, powers of ten and of two, up to and past the 64-bit range.
    for _ in range(total // 20):
        out.append(str(rng.below(1000000)))
    for k in range(31):
        out.append("1" + "0" * k)
        out.append("0." + "0" * k + "1")
    out += ["9223372036854775807", "9223372036854775808", "18446744073709551616"]
    out += [str(2**k) for k in range(71)]
    # Short and odd texts: empty, signs, exponents, spaces, letters, separators alone.
    out += " |.|,|-1|+1|1e5|1E-5| 3.14| 3.14 |3..14|3,,14|3.1.4|abc|0x10|1/3|.5|5.|,5|00000.000001".split("|")
    out += ["0.0000000000000000001", ""]
    # Random short texts of digits, separators, signs, spaces and exponents.
    alphabet = "0123456789.,0123456789 -+eE"
    for _ in range(total // 20):
        out.append("".join(alphabet[rng.below(len(alphabet))] for _ in range(1 + rng.below(8))))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("inputs", nargs="*")
    parser.add_argument("--total", type=int, default=10000)
    parser.add_argument("--long", type=int, default=2400)
    args = parser.parse_args()

    lines = []
    for name in args.inputs:
        with open(name, encoding="utf-8") as f:
            lines += f.read().splitlines()
    rng = Lcg(20260101)
    lines += long_decimals(rng, args.long)
    lines += short_families(rng, max(0, args.total - len(lines)))
    # Fill up to the total with more of the short decimals.
    while len(lines) < args.total:
        lines.append(f"{rng.below(100)}.{rng.digits(1 + rng.below(27))}")

    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(line + "\n" for line in lines))
    long_count = 0
    for line in lines:
        for sep in ".,":
            if sep in line:
                frac = line.split(sep, 1)[1]
                if frac.isdigit() and 28 <= len(frac) <= 150:
                    long_count += 1
                break
    print(f"corpus: {len(lines)} targets, {long_count} with 28 to 150 decimals, in {args.out}")


if __name__ == "__main__":
    sys.exit(main())
