#!/usr/bin/env python3
"""rationary-cli's expressions against Python's fractions.

Generates seeded expressions in the exact syntax (every literal form, the
operators with their precedence, unary signs, brackets, the exact functions,
powers with whole and rational exponents, binary64()), each with its value
computed here with fractions.Fraction alone, and compares the "number" that
`rationary-cli --grid=1 --format=json` reads from each. An expression that
divides by zero must be refused with a message naming the division.

    expression_oracle.py RATIONARY_CLI [--count N] [--seed S]
"""
import argparse
import json
import random
import subprocess
import sys
from fractions import Fraction


class Gen:
    def __init__(self, rng):
        self.rng = rng

    def digits(self, count):
        r = self.rng
        text = str(r.randint(1, 9)) + "".join(str(r.randint(0, 9)) for _ in range(count - 1))
        if count > 3 and r.random() < 0.2:
            at = r.randint(1, count - 1)
            text = text[:at] + "_" + text[at:]
        return text

    def literal(self):
        """A literal: (text, value, kind), kind 'mixed' for a mixed number."""
        r = self.rng
        kind = r.randrange(9)
        if kind == 0:
            t = self.digits(r.randint(1, 25))
            return t, Fraction(int(t.replace("_", ""))), "int"
        if kind == 1:
            whole, places = self.digits(r.randint(1, 6)), self.digits(r.randint(1, 8))
            v = Fraction(int(whole.replace("_", "") + places.replace("_", "")), 10 ** len(places.replace("_", "")))
            return whole + "." + places, v, "dec"
        if kind == 2:
            mant, e = self.digits(r.randint(1, 6)), r.randint(-30, 30)
            return "%se%d" % (mant, e), Fraction(int(mant.replace("_", ""))) * Fraction(10) ** e, "exp"
        if kind == 3:
            head, group = str(r.randint(0, 999)), str(r.randint(1, 999))
            nines = 10 ** len(group) - 1
            return "0.%s(%s)" % (head, group), Fraction(int(head) * nines + int(group), nines * 10 ** len(head)), "rep"
        if kind == 4:
            m, e = r.getrandbits(r.randint(1, 60)), r.randint(-80, 80)
            return "0x%xp%+d" % (m, e), Fraction(m) * Fraction(2) ** e, "hex"
        if kind == 5:
            # [a0; a1, ...], or as --cf writes a negative number, every term negated.
            negative = r.random() < 0.4
            terms = [r.randint(0 if negative else -20, 20)] + [r.randint(1, 30) for _ in range(r.randint(0, 5))]
            v = Fraction(terms[-1])
            for t in reversed(terms[:-1]):
                v = t + 1 / v
            if negative:
                terms, v = [-t for t in terms], -v
            text = "[%d; %s]" % (terms[0], ", ".join(map(str, terms[1:]))) if len(terms) > 1 else "[%d]" % terms[0]
            return text, v, "cf"
        if kind == 6:
            q = r.randint(2, 64)
            p, whole = r.randint(1, q - 1), r.randint(1, 99)
            return "%d %d/%d" % (whole, p, q), whole + Fraction(p, q), "mixed"
        if kind == 7:
            v = Fraction(r.randint(-50, 50), r.randint(1, 50))
            name = r.choice(["abs", "floor", "ceil"])
            res = {"abs": abs(v), "floor": Fraction(v.numerator // v.denominator),
                   "ceil": Fraction(-((-v.numerator) // v.denominator))}[name]
            return "%s(%s)" % (name, fraction_text(v)), res, "call"
        root = Fraction(r.randint(-30, 30), r.randint(1, 30))
        degree = r.choice([2, 3, 4, 5])
        if degree % 2 == 0:
            root = abs(root)
        power = root ** degree
        form = r.randrange(3)
        if form == 0 and degree in (2, 3):
            return "%s(%s)" % ("sqrt" if degree == 2 else "cbrt", fraction_text(power)), root, "call"
        if form == 1:
            return "root(%s, %d)" % (fraction_text(power), degree), root, "call"
        a = r.randint(-3, 3)
        if power == 0 and a < 0:
            a = -a
        return "(%s)^(%d/%d)" % (fraction_text(power), a, degree), root ** a, "call"

    def expression(self, depth=0):
        r = self.rng
        if depth > 3 or r.random() < 0.3:
            text, value, kind = self.literal()
            return text, value, kind
        op = r.choice("+-*/^u()b")
        if op == "u":
            t, v, k = self.expression(depth + 1)
            if v is None:
                return "-(" + t + ")", None, "neg"
            return "-" + (t if k not in ("sum", "mixed") else "(" + t + ")"), -v, "neg"
        if op == "(":
            t, v, _ = self.expression(depth + 1)
            return "(" + t + ")", v, "atom"
        if op == ")":
            return self.expression(depth + 1)
        if op == "b":
            t, v, _ = self.expression(depth + 1)
            if v is None or v.numerator.bit_length() > 3000 or v.denominator.bit_length() > 3000:
                return t, v, "atom"
            try:
                return "binary64(%s)" % t, Fraction(float(v)), "call"
            except OverflowError:
                return t, v, "atom"
        if op == "^":
            bt, bv, _ = self.expression(depth + 1)
            if bv is None:
                return "(%s)^2" % bt, None, "pow"
            e = r.randint(-4, 6)
            if bv == 0 and e < 0:
                e = -e
            if max(bv.numerator.bit_length(), bv.denominator.bit_length()) * abs(e) > 20000:
                e = 1
            return "(%s)^%s" % (bt, e if e >= 0 or r.random() < 0.5 else "(%d)" % e), bv ** e, "pow"
        lt, lv, lk = self.expression(depth + 1)
        rt, rv, rk = self.expression(depth + 1)
        if op in "*/" and lk in ("sum", "mixed"):
            lt = "(" + lt + ")"
        if (op in "*/" and rk in ("sum", "mixed", "term", "neg")) or (op == "-" and rk in ("sum",)):
            rt = "(" + rt + ")"
        if lv is None or rv is None:
            return lt + " + " + rt, None, "sum"
        if op == "+":
            return lt + " + " + rt, lv + rv, "sum"
        if op == "-":
            return lt + " - " + rt, lv - rv, "sum"
        if op == "*":
            return lt + "*" + rt, lv * rv, "term"
        if rv == 0:
            return lt + "/" + rt, None, "term"
        return lt + "/" + rt, lv / rv, "term"


def fraction_text(v):
    return str(v.numerator) if v.denominator == 1 else "%d/%d" % (v.numerator, v.denominator)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=27)
    args = parser.parse_args()
    gen = Gen(random.Random(args.seed))
    cases = []
    while len(cases) < args.count:
        text, value, _ = gen.expression()
        if len(text) <= 2000:
            cases.append((text, value))
    run = subprocess.run([args.cli, "--grid=1", "--format=json"], input="".join(t + "\n" for t, _ in cases),
                         capture_output=True, text=True, timeout=600)
    answers = [json.loads(line) for line in run.stdout.splitlines()]
    problems = []
    if len(answers) != len(cases):
        problems.append("%d answers to %d expressions: %s" % (len(answers), len(cases), run.stderr[:500]))
    zero_divisions = 0
    for (text, value), answer in zip(cases, answers):
        if answer["input"] != text:
            problems.append("answer for %r paired with %r" % (answer["input"], text))
            break
        if value is None:
            zero_divisions += 1
            if "division by zero" not in answer.get("error", ""):
                problems.append("%r: divides by zero, answered %r" % (text, answer))
            continue
        if answer.get("number") != fraction_text(value):
            problems.append("%r: %s, expected %s (%s)" % (text, answer.get("number"), fraction_text(value),
                                                          answer.get("error", "")))
    for line in problems[:30]:
        print(line)
    print("%d expressions (%d dividing by zero), %d differences" % (len(cases), zero_divisions, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
