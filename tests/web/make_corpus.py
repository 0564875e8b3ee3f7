#!/usr/bin/env python3
"""Writes the page's corpus of target texts, one a line, the same on every
run: the engine's example inputs, then about 10,500 seeded texts in families
(short decimals, 15 to 20 digits, 28 to 150 decimals, numbers near simple
fractions, comma separators, tiny and large targets, and texts the entry
reads only in part).

    make_corpus.py OUT ENGINE_EXPECTED_DIR
"""
import random
import sys
from pathlib import Path


def decimal(rng, int_digits, decimals, separator="."):
    whole = str(rng.randrange(10 ** int_digits)) if int_digits else "0"
    frac = "".join(rng.choice("0123456789") for _ in range(decimals))
    return whole + (separator + frac if decimals else "")


def main():
    out, expected = Path(sys.argv[1]), Path(sys.argv[2])
    rng = random.Random(20261217)
    texts = []
    for name in sorted(expected.glob("*.in")):
        texts += name.read_text().splitlines()
    texts += [decimal(rng, rng.randint(0, 3), rng.randint(1, 8)) for _ in range(3000)]
    texts += [decimal(rng, rng.randint(1, 5), rng.randint(10, 19)) for _ in range(2000)]
    # Long decimals: the power of ten beyond 10^27.
    texts += [decimal(rng, rng.randint(0, 2), rng.randint(28, 150)) for _ in range(2200)]
    # Near a simple fraction, cut at 12 to 25 decimals.
    for _ in range(1200):
        q = rng.randint(1, 1000)
        p = rng.randint(0, 20 * q)
        digits = rng.randint(12, 25)
        whole, rest = divmod(p * 10 ** digits, q)
        texts.append(f"{whole // 10 ** digits}.{whole % 10 ** digits:0{digits}d}")
    texts += [decimal(rng, rng.randint(0, 3), rng.randint(1, 22), ",") for _ in range(1000)]
    # Tiny targets: a first partial quotient past 2^20, or just before it.
    texts += ["0." + "0" * rng.randint(4, 30) + decimal(rng, 0, rng.randint(1, 12))[2:] for _ in range(500)]
    texts += [str(n) for n in range(0, 200)] + [f"{n}.5" for n in range(0, 100)] + [f"{n}.25" for n in range(0, 100)]
    # The end of the 32-bit numerators, and beyond.
    texts += ["21474.836", "21474.8364", "21475", "30000.5", "99999.99999", "123456.789"]
    # Read only in part by the entry, refused by the companion's strict rule.
    texts += ["12abc5", "1e5", "1,234.5", "1.2.3", " 2.5", "-2.5", "", ".5", "5.", "007", "3.14159x",
              "0,333333333333333333333", "1/3", "6.02e23", "١٢", "3.14\u00a0159"]
    out.write_text("".join(t + "\n" for t in texts), encoding="utf-8")


if __name__ == "__main__":
    main()
