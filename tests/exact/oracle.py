#!/usr/bin/env python3
"""rationary-cli's exact queries against Python's fractions.

The oracle shares no code with the program: it writes each number's text
from a value it chose (so it knows the value without parsing), answers
every query by its own means (Fraction.limit_denominator, its own
continued fractions, brute force over the denominators), and compares every
fraction and every figure of the JSON Lines answers.

    oracle.py CLI [--scale S] [--seed N]

scale 1 is about 100,000 numbers; many numbers go through each process.
"""

import argparse
import decimal
import json
import math
import multiprocessing
import random
import subprocess
import sys
from fractions import Fraction

decimal.getcontext().prec = 80
sys.set_int_max_str_digits(0)


# ---------------------------------------------------------------- numbers

def decimal_text(value, places):
    """The exact decimal text of value, which has at most `places` decimals."""
    sign = "-" if value < 0 else ""
    scaled = abs(value) * 10 ** places
    assert scaled.denominator == 1
    digits = str(scaled.numerator).rjust(places + 1, "0")
    if places == 0:
        return sign + digits
    return sign + digits[:-places] + "." + digits[-places:]


def random_number(rng):
    """(text, exact value) in one of the syntaxes."""
    kind = rng.choice(["decimal", "decimal", "exponent", "repeat", "ratio", "cf", "near", "near", "small"])
    sign = rng.choice([1, 1, -1])
    if kind == "decimal":
        length = rng.randint(1, 40)
        digits = "".join(rng.choice("0123456789") for _ in range(length))
        point = rng.randint(0, length)
        separator = rng.choice(".,")
        text = digits[:point] + separator + digits[point:] if point < length else digits
        if text.startswith(separator) and rng.random() < 0.5:
            text = "0" + text
        value = Fraction(int(digits), 10 ** (length - point)) * sign
        prefix = "-" if sign < 0 else rng.choice(["", "", "+"])
        return rng.choice(["", " ", "\t"]) + prefix + text + rng.choice(["", " "]), value
    if kind == "exponent":
        length = rng.randint(1, 20)
        digits = "".join(rng.choice("0123456789") for _ in range(length))
        point = rng.randint(0, length)
        exponent = rng.randint(-30, 30)
        text = (digits[:point] + "." + digits[point:]) if point < length else digits
        value = Fraction(int(digits), 10 ** (length - point)) * Fraction(10) ** exponent * sign
        return ("-" if sign < 0 else "") + text + rng.choice("eE") + str(exponent), value
    if kind == "repeat":
        whole = str(rng.randint(0, 999))
        fixed = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 6)))
        cycle = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 6)))
        value = Fraction(int(whole + fixed), 10 ** len(fixed)) + Fraction(
            int(cycle), (10 ** len(cycle) - 1) * 10 ** len(fixed))
        return ("-" if sign < 0 else "") + whole + "." + fixed + "(" + cycle + ")", value * sign
    if kind == "ratio":
        p = rng.randint(0, 10 ** rng.randint(1, 25))
        q = rng.randint(1, 10 ** rng.randint(1, 25))
        gap = rng.choice(["", " "])
        return ("-" if sign < 0 else "") + str(p) + gap + "/" + gap + str(q), Fraction(p, q) * sign
    if kind == "cf":
        terms = [rng.randint(-20, 20)]
        for _ in range(rng.randint(0, 12)):
            terms.append(rng.choice([rng.randint(1, 5), rng.randint(1, 50), rng.randint(1, 10 ** 6)]))
        value = Fraction(terms[-1])
        for term in reversed(terms[:-1]):
            value = term + 1 / value
        text = "[" + str(terms[0]) + ("; " + ", ".join(map(str, terms[1:])) if len(terms) > 1 else "") + "]"
        return text, value
    if kind == "small":
        q = rng.randint(1, 64)
        p = rng.randint(-5 * q, 5 * q)
        return str(p) + "/" + str(q), Fraction(p, q)
    # near: within 10^-8 .. 10^-20 of a simple fraction, written as a decimal
    q = rng.randint(1, 1000)
    p = rng.randint(0, 10 * q)
    k = rng.randint(8, 20)
    near = Fraction(p, q) + Fraction(rng.choice([-1, 1]) * rng.randint(1, 9), 10 ** k)
    places = k + 4
    value = Fraction(math.floor(near * 10 ** places), 10 ** places) * sign
    return decimal_text(value, places), value


# ---------------------------------------------------------------- the oracle's answers

def cf_terms(y):
    """The regular continued fraction of y >= 0."""
    n, d = y.numerator, y.denominator
    terms = []
    while d:
        a = n // d
        terms.append(a)
        n, d = d, n - a * d
    return terms


def convergents(y):
    h2, h1 = (0, 1), (1, 0)
    out = []
    for a in cf_terms(y):
        h = (a * h1[0] + h2[0], a * h1[1] + h2[1])
        out.append(h)
        h2, h1 = h1, h
    return out


def semiconvergents(y, max_den):
    """(p_{k-1} + j p_k)/(q_{k-1} + j q_k), 1 <= j < a_{k+1}, and the convergents, in any order."""
    terms = cf_terms(y)
    conv = convergents(y)
    out = list(conv)
    previous = (1, 0)
    for k in range(len(terms) - 1):
        p, q = conv[k]
        for j in range(1, terms[k + 1]):
            out.append((previous[0] + j * p, previous[1] + j * q))
            if previous[1] + j * q > max_den:
                break
        previous = conv[k]
    return out


def mirror(pairs, negative):
    return [(-p, q) if negative else (p, q) for p, q in pairs]


def on_side(c, x, side):
    return side is None or (side == "below" and c <= x) or (side == "above" and c >= x)


def brute_nearest(x, max_den, max_num, side):
    """The closest fraction by brute force, ties to the smaller q, then the smaller value."""
    n, d = x.numerator, x.denominator
    best = None  # (distance numerator, distance denominator, q, p)
    for q in range(1, max_den + 1):
        f = (q * n) // d
        candidates = [f - 1, f, f + 1, f + 2] + ([max_num, -max_num] if max_num is not None else [])
        for p in candidates:
            if max_num is not None and abs(p) > max_num:
                continue
            gap = p * d - q * n  # the sign of p/q - x
            if (side == "below" and gap > 0) or (side == "above" and gap < 0):
                continue
            a, b = abs(gap), q * d
            if best is None:
                best = (a, b, q, p)
                continue
            left, right = a * best[1], best[0] * b
            if left < right or (left == right and (q, Fraction(p, q)) < (best[2], Fraction(best[3], best[2]))):
                best = (a, b, q, p)
    return Fraction(best[3], best[2]) if best else None


def brute_best_all(x, max_den, side):
    """p/q closer than every other fraction with a denominator <= q (on the side)."""
    n, d = x.numerator, x.denominator
    out = []
    record = None  # (distance numerator, distance denominator) of the closest so far
    for q in range(1, max_den + 1):
        f = (q * n) // d
        cands = []
        for p in (f, f + 1):
            c = Fraction(p, q)
            if on_side(c, x, side):
                cands.append((abs(p * d - q * n), q * d, p))
        if not cands:
            continue
        cands.sort(key=lambda t: Fraction(t[0], t[1]))
        a, b, p = cands[0]
        tie = len(cands) > 1 and cands[1][0] * b == a * cands[1][1]
        if record is None or a * record[1] < record[0] * b:
            if not tie and math.gcd(p, q) == 1:
                out.append((p, q))
            record = (a, b)
    return out


def brute_simplest(x, t, side):
    lo = x if side == "above" else x - t
    hi = x if side == "below" else x + t
    ln, ld, hn, hd = lo.numerator, lo.denominator, hi.numerator, hi.denominator
    for q in range(1, 5001):
        first, last = -((-ln * q) // ld), (hn * q) // hd
        if first <= last:
            p = 0 if first <= 0 <= last else (first if first > 0 else last)
            return Fraction(p, q)
    return None


def grid(x, den, side):
    if side == "below":
        k = math.floor(x * den)
    elif side == "above":
        k = math.ceil(x * den)
    else:
        k = round(x * den)  # Fraction rounds half to even
    return Fraction(k, den)


# ---------------------------------------------------------------- figures

def significant(value, signed):
    """value to 6 significant digits, half to even, as a Decimal."""
    if value == 0:
        return decimal.Decimal(0)
    exponent = math.floor(math.log10(abs(value)))
    while abs(value) >= Fraction(10) ** (exponent + 1):
        exponent += 1
    while abs(value) < Fraction(10) ** exponent:
        exponent -= 1
    mantissa = round(abs(value) * Fraction(10) ** (5 - exponent))
    result = decimal.Decimal(mantissa).scaleb(exponent - 5)
    return -result if value < 0 else result


def agreeing(x, c):
    if x == c:
        return None
    ux, uc = abs(x), abs(c)
    if math.floor(ux) != math.floor(uc):
        return 0
    k = 0
    while math.floor(ux * 10 ** (k + 1)) == math.floor(uc * 10 ** (k + 1)):
        k += 1
    return k


# ---------------------------------------------------------------- batches

class Batch:
    def __init__(self, options, query, max_den=None, max_num=None, side=None, extra=None):
        self.options, self.query = options, query
        self.max_den, self.max_num, self.side, self.extra = max_den, max_num, side, extra


def make_batches(rng, scale):
    batches = []

    def add(count, batch):
        batches.append((max(1, int(count * scale)), batch))

    def add_bounded(count, query, max_den, max_num=None, side=None):
        """A batch of one of the queries bounded by the denominator, and by
        the numerator and a side where given."""
        words = ["--best", "--all"] if query == "best-all" else ["--" + query]
        opts = words + ["--max-den=%d" % max_den] + (["--" + side] if side else [])
        opts += ["--max-num=%d" % max_num] if max_num is not None else []
        add(count, Batch(opts, query, max_den, max_num, side))

    sides = [None, "below", "above"]
    # Each batch draws its side, then its numerator's bound, then its
    # denominator's, in this order, so that a seed makes the same batches.
    for _ in range(40):
        add_bounded(1300, "best", rng.choice([1, 2, 3, 10, 100, 1000, 99999, 10 ** 6, 10 ** rng.randint(1, 15),
                                              rng.randint(1, 10 ** 9)]))
    for _ in range(10):
        side, max_num = rng.choice(sides), rng.choice([None, rng.randint(0, 50), rng.randint(0, 10 ** 4)])
        add_bounded(150, "best", rng.choice([1, 7, 60, 500, 2000]), max_num, side)
    for _ in range(10):
        side = rng.choice(sides)
        max_den = rng.choice([1, 2, 5, 40, 300, 1500, 5000])
        add_bounded(max(20, 60000 // (max_den + 50)), "best-all", max_den, side=side)
    for _ in range(10):
        side, max_num = rng.choice(sides), rng.choice([None, None, rng.randint(0, 10 ** 6)])
        add_bounded(1000, "convergents", rng.choice([1, 99999, 10 ** 6, 10 ** rng.randint(1, 15)]), max_num, side)
    for _ in range(10):
        side, max_num = rng.choice(sides), rng.choice([None, None, rng.randint(0, 500)])
        add_bounded(600, "semiconvergents", rng.choice([1, 3, 20, 150, 400]), max_num, side)
    for _ in range(10):
        side = rng.choice(sides)
        exponent = rng.randint(1, 7)
        unit = rng.choice(["", "", "%", "ppm"])
        amount = {"": "1e-%d" % exponent, "%": "%d%%" % rng.randint(1, 9), "ppm": "%dppm" % rng.randint(1, 900)}[unit]
        opts = ["--tolerance=" + amount] + (["--" + side] if side else [])
        add(700, Batch(opts, "tolerance", None, None, side, (amount, unit)))
    for _ in range(10):
        side = rng.choice(sides)
        den = rng.choice([1, 2, 16, 64, 100, rng.randint(1, 10 ** 6), 10 ** 12])
        opts = ["--grid=%d" % den, "--mixed"] + (["--" + side] if side else [])
        add(1000, Batch(opts, "grid", None, None, side, den))
    for _ in range(10):
        max_den = rng.choice([1, 10, 99999, 10 ** 6, 10 ** rng.randint(1, 15)])
        add(1000, Batch(["--exact", "--cf", "--max-den=%d" % max_den], "exact", max_den))
    return batches


def expected(batch, x):
    """The oracle's fractions for x, in the program's order."""
    negative = x < 0
    y = abs(x)
    q = batch.query
    if q == "best":
        if batch.max_num is None and batch.side is None:
            return [x.limit_denominator(batch.max_den)]
        c = brute_nearest(x, batch.max_den, batch.max_num, batch.side)
        return [c] if c is not None else []
    if q == "best-all":
        return [Fraction(p, q_) for p, q_ in brute_best_all(x, batch.max_den, batch.side)]
    if q in ("convergents", "semiconvergents", "exact"):
        pairs = convergents(y) if q != "semiconvergents" else semiconvergents(y, batch.max_den)
        pairs = [(p, q_) for p, q_ in pairs if q_ <= batch.max_den]
        if batch.max_num is not None:
            pairs = [(p, q_) for p, q_ in pairs if p <= batch.max_num]
        pairs = sorted(set(pairs), key=lambda t: (t[1], t[0]))
        fractions = [Fraction(p, q_) for p, q_ in mirror(pairs, negative)]
        if q == "exact":
            # 5 (q |q x - p|)^2 < 1, in integers
            fractions = [c for c in fractions
                         if 5 * (c.denominator * abs(c.denominator * x - c.numerator)) ** 2 < 1]
        return [c for c in fractions if on_side(c, x, batch.side)]
    if q == "tolerance":
        amount, unit = batch.extra
        t = Fraction(decimal.Decimal(amount.rstrip("%pm")))
        if unit == "%":
            t = t * abs(x) / 100
        if unit == "ppm":
            t = t * abs(x) / 10 ** 6
        c = brute_simplest(x, t, batch.side)
        return [c] if c is not None else None  # None: beyond the brute force, checked by its rule
    if q == "grid":
        return [grid(x, batch.extra, batch.side)]
    raise AssertionError(q)


def check_answer(batch, text, x, answer, problems):
    def problem(what):
        problems.append("%s %r: %s" % (" ".join(batch.options), text, what))

    if answer.get("error") is not None:
        problem("refused: " + answer["error"])
        return
    if answer.get("number") != (str(x.numerator) if x.denominator == 1 else "%d/%d" % (x.numerator, x.denominator)):
        problem("number %s, expected %s" % (answer.get("number"), x))
    got = [Fraction(int(f["p"]), int(f["q"])) for f in answer["fractions"]]
    for f in answer["fractions"]:
        if math.gcd(int(f["p"]), int(f["q"])) != 1 or int(f["q"]) < 1:
            problem("not in lowest terms: %s/%s" % (f["p"], f["q"]))
    want = expected(batch, x)
    if want is None:
        # the simplest fraction lies beyond q = 5000: the answer must be
        # within the tolerance with q > 5000
        amount, unit = batch.extra
        if len(got) != 1 or got[0].denominator <= 5000:
            problem("expected one fraction beyond q = 5000, got %s" % got)
        return
    if got != want:
        problem("fractions %s, expected %s" % ([str(c) for c in got], [str(c) for c in want]))
        return
    for f, c in zip(answer["fractions"], got):
        error = c - x
        if decimal.Decimal(f["error"]) != significant(error, True):
            problem("error %s of %s, expected %s" % (f["error"], c, significant(error, True)))
        ppm = None if x == 0 else error / abs(x) * 10 ** 6
        if (f["ppm"] is None) != (ppm is None and error != 0) or (
                f["ppm"] is not None and decimal.Decimal(f["ppm"]) != significant(ppm or Fraction(0), True)):
            problem("ppm %s of %s, expected %s" % (f["ppm"], c, ppm))
        if f["fraction"] != "%d / %d" % (c.numerator, c.denominator):
            problem("fraction text %r" % f["fraction"])
        if batch.query == "grid":
            whole, rest = divmod(abs(c.numerator), c.denominator)
            sign = "-" if c < 0 else ""
            mixed = (sign + str(whole) if rest == 0 else
                     sign + ((str(whole) + " ") if whole else "") + "%d/%d" % (rest, c.denominator))
            if f["mixed"] != mixed:
                problem("mixed %r, expected %r" % (f["mixed"], mixed))
        if batch.query == "exact":
            ratio = decimal.Decimal(5).sqrt() * decimal.Decimal(c.denominator ** 2) * (
                decimal.Decimal(abs(error.numerator)) / decimal.Decimal(error.denominator))
            shown = decimal.Decimal(f["ratio"])
            if ratio == 0:
                if shown != 0:
                    problem("ratio %s, expected 0" % shown)
            elif abs(shown - ratio) > ratio * decimal.Decimal("5.0001e-6"):
                problem("ratio %s, expected %s" % (shown, ratio))
            if f["decimals"] != agreeing(x, c):
                problem("decimals %s, expected %s" % (f["decimals"], agreeing(x, c)))
            terms = cf_terms(abs(c))
            if f["cf"] != ([-t for t in terms] if c < 0 else terms):
                problem("cf %s" % f["cf"])


def run_batch(job):
    cli, seed, count, batch = job
    rng = random.Random(seed)
    numbers = [random_number(rng) for _ in range(count)]
    run = subprocess.run([cli, "--format=json"] + batch.options, input="\n".join(t for t, _ in numbers) + "\n",
                         capture_output=True, text=True, timeout=600)
    problems = []
    answers = [json.loads(line, parse_float=str) for line in run.stdout.splitlines()]
    if len(answers) != len(numbers):
        return 0, ["%s: %d answers to %d numbers; stderr %s" % (batch.options, len(answers), len(numbers),
                                                                run.stderr[:500])]
    cases = 0
    for (text, x), answer in zip(numbers, answers):
        if answer["input"] != text:
            problems.append("%s: answer for %r paired with %r" % (batch.options, answer["input"], text))
            break
        check_answer(batch, text, x, answer, problems)
        cases += 1
    # An empty answer is an answer (exit status 0) with one note on
    # standard error, for exactly the numbers whose answer is empty.
    empty = sum(1 for answer in answers if not answer["fractions"])
    notes = [line for line in run.stderr.splitlines() if line.endswith(": no fraction meets the bounds of " +
                                                                       bounds_named(batch.options))]
    others = [line for line in run.stderr.splitlines() if line not in notes]
    if run.returncode != 0 or others:
        problems.append("%s: exit status %d: %s" % (batch.options, run.returncode, run.stderr[:500]))
    elif len(notes) != empty:
        problems.append("%s: %d notes of empty answers for %d: %s" % (batch.options, len(notes), empty, notes[:5]))
    return cases, problems


def bounds_named(options):
    """The bounds an empty answer's note names: the modifiers given, in order."""
    names = []
    for option in options:
        name = option.split("=")[0]
        if name in ("--max-den", "--max-num", "--below", "--above") and name not in names:
            names.append(name)
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    jobs = [(args.cli, rng.randrange(2 ** 63), count, batch) for count, batch in make_batches(rng, args.scale)]
    # The long batches first, so that the workers end together.
    jobs.sort(key=lambda job: -job[2] * (10 if job[3].query in ("best-all", "tolerance") else 1))
    problems = []
    cases = 0
    with multiprocessing.Pool(args.jobs) as pool:
        for done, found in pool.imap_unordered(run_batch, jobs):
            cases += done
            problems += found
    for line in problems[:40]:
        print(line)
    print("%d cases, %d differences" % (cases, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
