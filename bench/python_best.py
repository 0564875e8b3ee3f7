"""rationary.best(x, max_den=10**6) against Fraction(x).limit_denominator(10**6),
side by side in one interpreter, on the same 100,000 numbers, for x as a str
and as a Fraction. Run with the build's module on the path:

    PYTHONPATH=build/python python3 bench/python_best.py [COUNT]
"""

import random
import sys
import time
from fractions import Fraction

import rationary


def timed(call, xs):
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        for x in xs:
            call(x)
        best = min(best, time.perf_counter() - start)
    return best / len(xs)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    rng = random.Random(20261217)
    # Decimals with 1 to 6 integer digits and 1 to 15 decimals.
    texts = [f"{rng.randrange(10 ** rng.randrange(1, 7))}.{rng.randrange(10 ** rng.randrange(1, 16))}"
             for _ in range(count)]
    fractions = [Fraction(t) for t in texts]
    limit = 10 ** 6
    assert all(rationary.best(t, max_den=limit) == Fraction(t).limit_denominator(limit) for t in texts[:2000])
    print(f"{count} numbers, max_den=10**6, per number:")
    for name, xs, ours, theirs in [
        ("str", texts, lambda x: rationary.best(x, max_den=limit), lambda x: Fraction(x).limit_denominator(limit)),
        ("Fraction", fractions, lambda x: rationary.best(x, max_den=limit), lambda x: x.limit_denominator(limit)),
    ]:
        a = timed(ours, xs)
        b = timed(theirs, xs)
        print(f"  x as {name:8}: rationary.best {a * 1e6:7.3f} us, limit_denominator {b * 1e6:7.3f} us, "
              f"ratio {b / a:5.1f}x")


if __name__ == "__main__":
    main()
