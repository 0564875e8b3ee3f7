#!/usr/bin/env python3
"""--exact beside the window's list on the fast search's seeded targets.

    window_differential.py TARGETS-PROGRAM CLI [COUNT-PER-FAMILY]

For every target two comparisons: --exact on the number as typed, and
--exact on the exact value of the window's extended target. Every
disagreement is put in a class, and the run fails on one that fits none:

  typed-rounded   the window reads the typed text rounded to the extended
                  format; on that value itself the lists agree
  bound-rounding  a fraction whose true ratio sqrt(5) q^2 |x - p/q| is within
                  1e-12 of 1: the window's bound is the double nearest
                  1/sqrt(5) and its error and bound are rounded in extended
  extended-precision  a fraction whose true error is within two units in
                  the last place of the target (2^(e-63) for |x| in [2^e, 2^(e+1)))
                  of the bound: the extended format cannot tell them apart,
                  as for large targets, where that unit dwarfs the bound
  extended-equal  the window ended its list at a fraction equal to its target
                  in extended arithmetic but not exactly
  overflow        the window's walk ended with its overflow error
"""
import collections
import decimal
import json
import subprocess
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)
decimal.getcontext().prec = 60
ROOT5 = decimal.Decimal(5).sqrt()


def within_extended_precision(x, c):
    if x == 0:
        return False
    unit = Fraction(2) ** (abs(x).numerator.bit_length() - abs(x).denominator.bit_length() - 64)
    gap = abs(x - c)
    bound = 1 / (ROOT5 * c.denominator ** 2)
    return abs(decimal.Decimal(gap.numerator) / decimal.Decimal(gap.denominator) - bound) <= 4 * (
        decimal.Decimal(unit.numerator) / decimal.Decimal(unit.denominator))


def exact_lists(cli, numbers):
    run = subprocess.run([cli, "--exact", "--format=json"], input="\n".join(numbers) + "\n", capture_output=True,
                         text=True, timeout=600)
    answers = [json.loads(line) for line in run.stdout.splitlines()]
    if len(answers) != len(numbers):
        sys.exit("FAIL: %d answers for %d numbers: %s" % (len(answers), len(numbers), run.stderr[:300]))
    return [[Fraction(int(f["p"]), int(f["q"])) for f in a["fractions"]] for a in answers]


def ratio_squared(x, c):
    return 5 * (c.denominator ** 2 * abs(x - c)) ** 2


def classify(x, window, exact, overflow):
    """The classes that explain the difference between window's and exact's lists on the same x."""
    if overflow:
        return "overflow"
    extra = [c for c in window if c not in exact]
    missing = [c for c in exact if c not in window]
    classes = set()
    for c in extra + missing:
        if abs(ratio_squared(x, c) - 1) < Fraction(1, 10 ** 12):
            classes.add("bound-rounding")
        elif within_extended_precision(x, c):
            classes.add("extended-precision")
        elif c in missing and window and c.denominator > window[-1].denominator and abs(x - window[-1]) < abs(
                x) * Fraction(1, 2 ** 63):
            classes.add("extended-equal")
        else:
            return None
    return "+".join(sorted(classes))


def main():
    targets_program, cli = sys.argv[1], sys.argv[2]
    count = sys.argv[3] if len(sys.argv) > 3 else "3000"
    rows = []
    for line in subprocess.run([targets_program, count], capture_output=True, text=True, check=True).stdout.splitlines():
        family, value, typed, hits = line.split("\t")
        overflow = hits.strip() == "overflow"
        window = [] if overflow else [Fraction(h) for h in hits.split()]
        rows.append((family, value, typed, window, overflow))
    on_value = exact_lists(cli, [r[1] for r in rows])
    typed_rows = [i for i, r in enumerate(rows) if r[2] != "-"]
    on_typed = dict(zip(typed_rows, exact_lists(cli, [rows[i][2] for i in typed_rows])))
    counts = collections.Counter()
    unexplained = []
    for i, (family, value, typed, window, overflow) in enumerate(rows):
        x = Fraction(value)
        if on_value[i] != window:
            kind = classify(x, window, on_value[i], overflow)
            counts[(family, "value", kind)] += 1
            if kind is None:
                unexplained.append("%s %s: window %s, exact %s" % (family, value[:60], window, on_value[i]))
        if i in on_typed and on_typed[i] != window:
            kind = "typed-rounded" if on_value[i] == window else "typed-rounded+" + str(
                classify(x, window, on_value[i], overflow))
            counts[(family, "typed", kind)] += 1
    print("%d targets, %d typed" % (len(rows), len(typed_rows)))
    for (family, against, kind), n in sorted(counts.items(), key=lambda item: str(item[0])):
        print("  %-14s %-6s %-32s %d" % (family, against, kind, n))
    for line in unexplained[:20]:
        print("UNEXPLAINED " + line)
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
