#!/usr/bin/env python3
"""Seeded real-number expressions for bench/real_compare.sh, written three
ways: in rationary-cli's syntax, in GP's and as mpmath calls.

    real_expressions.py COUNT SEED OUT_PREFIX

writes OUT_PREFIX.rationary (one expression a line, for rationary-cli's
standard input), OUT_PREFIX.gp (a GP vector of closures, on one line)
and OUT_PREFIX.mpmath (Python expressions over mpmath's mp, one a line).

The kinds, in turn: square and cube roots, rational powers, natural and
decimal logarithms, exponentials, sines and cosines of fractions, and
fractions of pi. Every argument is a fraction a/b with a, b below 1000,
chosen so that the value is irrational (a root of a non-power, the
logarithm of a number other than 1, ...), so that every line takes the
real path.
"""

import math
import random
import sys


def fraction(rng, lowest=1):
    while True:
        a, b = rng.randint(lowest, 999), rng.randint(1, 999)
        if math.gcd(a, b) == 1:
            return a, b


def is_power(n, k):
    r = round(n ** (1.0 / k))
    return any((r + d) ** k == n for d in (-1, 0, 1) if r + d >= 0)


def irrational_root(rng, k):
    while True:
        a, b = fraction(rng)
        if not (is_power(a, k) and is_power(b, k)):
            return a, b


def expression(rng, kind):
    """(ours, gp, mpmath) for one expression of the kind."""
    if kind == 0:
        a, b = irrational_root(rng, 2)
        return f"sqrt({a}/{b})", f"sqrt({a}/{b})", f"mp.sqrt(mp.mpf({a})/{b})"
    if kind == 1:
        a, b = irrational_root(rng, 3)
        return f"cbrt({a}/{b})", f"({a}/{b})^(1/3)", f"mp.cbrt(mp.mpf({a})/{b})"
    if kind == 2:
        # (a/b)^(c/d) with d >= 2 and a/b not a d-th power
        d = rng.randint(2, 12)
        c = rng.choice([k for k in range(1, 3 * d) if math.gcd(k, d) == 1])
        a, b = irrational_root(rng, d)
        return (f"({a}/{b})^({c}/{d})", f"({a}/{b})^({c}/{d})",
                f"mp.power(mp.mpf({a})/{b}, mp.mpf({c})/{d})")
    if kind == 3:
        a, b = fraction(rng)
        if a == b:
            a += 1
        return f"ln({a}/{b})", f"log({a}/{b})", f"mp.log(mp.mpf({a})/{b})"
    if kind == 4:
        a, b = fraction(rng)
        if a == b:
            a += 1
        return f"log10({a}/{b})", f"log({a}/{b})/log(10)", f"mp.log10(mp.mpf({a})/{b})"
    if kind == 5:
        a, b = fraction(rng)
        a, b = a % 40 + 1, b  # exp of up to 40: its digits stay few
        if math.gcd(a, b) != 1:
            b = 1
        return f"exp({a}/{b})", f"exp({a}/{b})", f"mp.exp(mp.mpf({a})/{b})"
    if kind == 6:
        a, b = fraction(rng)
        return f"sin({a}/{b})", f"sin({a}/{b})", f"mp.sin(mp.mpf({a})/{b})"
    if kind == 7:
        a, b = fraction(rng)
        return f"cos({a}/{b})", f"cos({a}/{b})", f"mp.cos(mp.mpf({a})/{b})"
    a, b = fraction(rng)
    return f"{a}*pi/{b}", f"{a}*Pi/{b}", f"{a}*mp.pi/{b}"


def main():
    count, seed, prefix = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    rows = [expression(rng, i % 9) for i in range(count)]
    with open(prefix + ".rationary", "w") as out:
        out.writelines(ours + "\n" for ours, _, _ in rows)
    with open(prefix + ".gp", "w") as out:
        out.write("[" + ", ".join("() -> " + gp for _, gp, _ in rows) + "]\n")
    with open(prefix + ".mpmath", "w") as out:
        out.writelines(mp + "\n" for _, _, mp in rows)


if __name__ == "__main__":
    main()
