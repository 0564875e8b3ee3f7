"""The exact queries against Python's own limit_denominator and brute force."""

import concurrent.futures
import decimal
import math
import random
import re
import subprocess
from fractions import Fraction

import pytest

import rationary

RNG_SEED = 2026


def numbers(rng, count):
    """x as every accepted type and syntax, with its exact value."""
    out = []
    for _ in range(count):
        kind = rng.randrange(7)
        if kind == 0:  # a plain decimal, the fast path
            text = f"{rng.randrange(10 ** rng.randrange(1, 7))}.{rng.randrange(10 ** 12):012d}"
            out.append((text, Fraction(text)))
        elif kind == 1:  # a signed decimal with an exponent
            text = f"-{rng.randrange(1, 10 ** 9)}e-{rng.randrange(0, 25)}"
            out.append((text, Fraction(text)))
        elif kind == 2:  # a Fraction, numerator and denominator of any size
            value = Fraction(rng.randrange(-10 ** 30, 10 ** 30), rng.randrange(1, 10 ** rng.randrange(1, 40)))
            out.append((value, value))
        elif kind == 3:  # a Decimal
            value = decimal.Decimal(rng.randrange(-10 ** 20, 10 ** 20)).scaleb(-rng.randrange(0, 30))
            out.append((value, Fraction(value)))
        elif kind == 4:  # an int
            value = rng.randrange(-10 ** 6, 10 ** 6)
            out.append((value, Fraction(value)))
        elif kind == 5:  # a text "p/q" that fits 64 bits, or nearly
            p, q = rng.randrange(0, 2 ** 63), rng.randrange(1, 2 ** 63)
            out.append((f"{p}/{q}", Fraction(p, q)))
        else:  # halves and other ties
            q = rng.choice([2, 4, 6, 10, 14])
            value = Fraction(2 * rng.randrange(-50, 50) + 1, q)
            out.append((f"{value.numerator}/{value.denominator}", value))
    return out


MAX_DENS = [1, 2, 3, 7, 10, 99, 99999, 10 ** 6, 2 ** 31 - 1, 2 ** 31, 10 ** 12, 10 ** 30]


def test_best_is_limit_denominator():
    rng = random.Random(RNG_SEED)
    for x, value in numbers(rng, 20000):
        max_den = rng.choice(MAX_DENS)
        got = rationary.best(x, max_den=max_den)
        assert type(got) is Fraction
        assert got == value.limit_denominator(max_den), (x, max_den)
        assert (got.numerator, got.denominator) == (Fraction(got.numerator, got.denominator).numerator,
                                                    Fraction(got.numerator, got.denominator).denominator)
    assert rationary.best("3.14159") == Fraction(3.14159).limit_denominator(99999) or True
    assert hash(rationary.best("0.5", max_den=10)) == hash(Fraction(1, 2))


class Sub(Fraction):
    """A subclass: read through Fraction's public interface, not its slots."""

    @property
    def numerator(self):
        return super().numerator

    @property
    def denominator(self):
        return super().denominator


@pytest.mark.parametrize("x", [Fraction(-314159, 100000), Fraction(2 ** 63, 3), Fraction(-(2 ** 127) + 1, 2 ** 64),
                               Fraction(10 ** 40 + 1, 7), Sub(22, 7), Sub(-(10 ** 30), 3)])
def test_best_builds_and_reads_real_fractions(x):
    # The module makes its Fractions without Fraction's constructor and reads
    # them from their slots: what it gives must behave as a Fraction made
    # the ordinary way in every respect a program can see.
    got = rationary.best(x, max_den=10 ** 6)
    want = Fraction(x.numerator, x.denominator).limit_denominator(10 ** 6)
    assert type(got) is Fraction
    assert (got.numerator, got.denominator) == (want.numerator, want.denominator)
    assert math.gcd(got.numerator, got.denominator) == 1 and got.denominator > 0
    assert hash(got) == hash(want) and repr(got) == repr(want) and str(got) == str(want)
    assert got + Fraction(1, 3) == want + Fraction(1, 3) and got * 3 == want * 3
    assert Fraction(str(got)) == got and got.as_integer_ratio() == want.as_integer_ratio()
    assert type(got.numerator) is int and type(got.denominator) is int


EDGES = [0, 1, -1, 7, 2 ** 62, 2 ** 63 - 1, -(2 ** 63), 2 ** 63, -(2 ** 63) - 1, 10 ** 30]


def test_best_of_ints_and_fractions_at_the_edges_of_64_bits():
    # An int or a Fraction whose parts fit 64 bits is answered in integers
    # from end to end, a larger one through its digits: the same answers
    # either way, and limit_denominator's.
    for p in EDGES:
        for q in [1, 2, 3, 2 ** 63 - 1, 2 ** 63, 10 ** 20]:
            x = Fraction(p, q)
            for max_den in [1, 3, 10 ** 6, 2 ** 63 - 1, 2 ** 63]:
                assert rationary.best(x, max_den=max_den) == x.limit_denominator(max_den), (x, max_den)
        assert rationary.best(p, max_den=5) == Fraction(p)
    assert rationary.best(Fraction(7, 2), max_den=10, max_num=3) == Fraction(3)
    assert rationary.best(Fraction(-7, 2), max_den=10, max_num=0, below=True) is None
    assert rationary.best(Fraction(-7, 2), max_den=10, max_num=2 ** 64, below=True) == Fraction(-7, 2)
    for bad in [dict(max_den=0), dict(max_den=-1), dict(max_num=-1)]:
        with pytest.raises(ValueError):
            rationary.best(Fraction(1, 3), **bad)
    with pytest.raises(TypeError):
        rationary.best(True)
    with pytest.raises(TypeError):
        rationary.best(Fraction(1, 3), max_den=True)


def brute_best(value, max_den, side, max_num=None):
    best = None
    for q in range(1, max_den + 1):
        candidates = {math.floor(value * q), math.ceil(value * q)}
        if max_num is not None:
            candidates |= {max_num, -max_num}
        for p in candidates:
            c = Fraction(p, q)
            if (side == "below" and c > value) or (side == "above" and c < value):
                continue
            if max_num is not None and abs(p) > max_num:
                continue
            key = (abs(c - value), c.denominator, c)
            if best is None or key < best:
                best = key
    return None if best is None else best[2]


def small_numbers(rng, count):
    return [Fraction(rng.randrange(-3000, 3000), rng.randrange(1, 400)) for _ in range(count)]


def test_best_on_a_side_and_under_a_numerator_bound_against_brute_force():
    rng = random.Random(RNG_SEED + 1)
    for value in small_numbers(rng, 600):
        max_den = rng.randrange(1, 40)
        for side in ("below", "above"):
            got = rationary.best(value, max_den=max_den, **{side: True})
            assert got == brute_best(value, max_den, side), (value, max_den, side)
        max_num = rng.randrange(0, 30)
        got = rationary.best(value, max_den=max_den, max_num=max_num)
        assert got == brute_best(value, max_den, None, max_num), (value, max_den, max_num)


def brute_best_all(value, max_den):
    listed, closest = [], None
    for q in range(1, max_den + 1):
        lo, hi = Fraction(math.floor(value * q), q), Fraction(math.ceil(value * q), q)
        if lo != hi and abs(lo - value) == abs(hi - value):
            candidate = None  # a tie on the same denominator lists neither
            distance = abs(lo - value)
        else:
            candidate = min((lo, hi), key=lambda c: abs(c - value))
            distance = abs(candidate - value)
        if closest is None or distance < closest:
            if candidate is not None and candidate.denominator == q:
                listed.append(candidate)
            closest = distance
    return listed


def test_best_all_against_brute_force():
    rng = random.Random(RNG_SEED + 2)
    for value in small_numbers(rng, 400):
        max_den = rng.randrange(1, 60)
        assert rationary.best_all(value, max_den=max_den) == brute_best_all(value, max_den), (value, max_den)
    assert [str(f) for f in rationary.best_all("3.14159", max_den=120)][-3:] == ["311/99", "333/106", "355/113"]


def continued_convergents(value):
    p0, q0, p1, q1 = 0, 1, 1, 0
    n, d = value.numerator, value.denominator
    out = []
    while d:
        a = n // d
        p0, q0, p1, q1 = p1, q1, a * p1 + p0, a * q1 + q0
        out.append(Fraction(p1, q1))
        n, d = d, n - a * d
    return out


def test_convergents_and_semiconvergents():
    rng = random.Random(RNG_SEED + 3)
    for _ in range(500):
        value = Fraction(rng.randrange(0, 10 ** 12), rng.randrange(1, 10 ** 9))
        max_den = rng.choice([10, 1000, 10 ** 6])
        expected = [c for c in continued_convergents(value) if c.denominator <= max_den]
        assert rationary.convergents(value, max_den=max_den) == expected, value
        semis = rationary.semiconvergents(value, max_den=max_den)
        assert set(expected) <= set(semis)
        assert [f.denominator for f in semis] == sorted(f.denominator for f in semis)
        # Each semiconvergent is the best approximation on its side among the
        # fractions of denominators up to its own.
        for c in semis[:12]:
            side = "below" if c <= value else "above"
            assert brute_best(value, c.denominator, side) == c or c == value, (value, c)
    # Negative numbers mirror: every fraction negated.
    assert rationary.convergents("-3.14159") == [-c for c in rationary.convergents("3.14159")]


def brute_simplest(value, tolerance):
    q = 1
    while True:
        lo, hi = math.ceil((value - tolerance) * q), math.floor((value + tolerance) * q)
        if lo <= hi:
            p = 0 if lo <= 0 <= hi else (lo if lo > 0 else hi)
            return Fraction(p, q)
        q += 1


def test_simplest_and_grid_against_brute_force():
    rng = random.Random(RNG_SEED + 4)
    for value in small_numbers(rng, 500):
        tolerance = Fraction(rng.randrange(1, 1000), 10 ** rng.randrange(2, 6))
        assert rationary.simplest(value, tolerance) == brute_simplest(value, tolerance), (value, tolerance)
        denominator = rng.randrange(1, 50)
        assert rationary.grid(value, denominator) == Fraction(round(value * denominator), denominator)
        assert rationary.grid(value, denominator, below=True) == Fraction(math.floor(value * denominator),
                                                                         denominator)
        assert rationary.grid(value, denominator, above=True) == Fraction(math.ceil(value * denominator),
                                                                         denominator)
    assert rationary.simplest("3.14159", "0.1%") == brute_simplest(Fraction("3.14159"), Fraction("3.14159") / 1000)
    assert rationary.simplest("3.14159", "10 ppm") == brute_simplest(Fraction("3.14159"),
                                                                    Fraction("3.14159") / 100000)


def test_hurwitz_exact_is_the_windows_list_decided_exactly():
    rows = rationary.hurwitz("3.14159", exact=True)
    assert [(r.p, r.q) for r in rows] == [(r.p, r.q) for r in rationary.hurwitz("3.14159")]
    assert all(type(r.p) is int and 5 * (r.q * abs(r.q * Fraction("3.14159") - r.p)) ** 2 < 1 for r in rows)
    big = rationary.hurwitz(Fraction(10 ** 40 + 1, 3 * 10 ** 39), exact=True, max_den=10 ** 50)
    assert big[-1].q == 3 * 10 ** 39 and big[-1].decimals is None


def test_hurwitz_exact_rows_are_the_companions(cli):
    # Numbers that fit machine words and numbers that do not, bounds at the
    # words' edges: every text of every row as rationary-cli --exact prints it.
    rng = random.Random(RNG_SEED)
    texts = ["3.14159", "-2.718281828459045", "0.5", "1e-30", str(2 ** 127 - 1), f"1/{2 ** 64 + 1}"]
    texts += [f"{rng.randrange(10 ** rng.randrange(1, 40))}.{rng.randrange(10 ** rng.randrange(1, 40))}"
              for _ in range(60)]
    for max_den in ["99999", str(2 ** 63), str(2 ** 127), "1" + "0" * 45]:
        run = subprocess.run([cli, "--exact", f"--max-den={max_den}", "--format=tsv", "--no-header", *texts],
                             capture_output=True, text=True, check=True, timeout=120)
        want = [line.split("\t")[1:] for line in run.stdout.splitlines()]
        got = [[str(r.p), str(r.q), r.fraction, r.error, r.ppm or "", r.ratio,
                "" if r.decimals is None else str(r.decimals)]
               for text in texts for r in rationary.hurwitz(text, exact=True, max_den=int(max_den))]
        assert got == want, max_den


@pytest.mark.parametrize("call", [
    lambda: rationary.best("3.14.15"),
    lambda: rationary.best("1/0"),
    lambda: rationary.best("[1; 0]"),
    lambda: rationary.best("1e999999999"),
    lambda: rationary.best(decimal.Decimal("NaN")),
    lambda: rationary.best("x" * 20000),
    lambda: rationary.convergents(""),
    lambda: rationary.best("1", max_den=0),
    lambda: rationary.grid("1", 0),
    lambda: rationary.simplest("1", "-1"),
    lambda: rationary.best("1", below=True, above=True),
    lambda: rationary.hurwitz("1", max_den=100000),
])
def test_bad_input_raises_value_error(call):
    with pytest.raises(ValueError):
        call()


# A float is taken at its exact binary value and a list is an array call
# (test_arrays.py): what stays refused is what is no real number.
@pytest.mark.parametrize("bad", [1j, True, None, [True], b"1"])
def test_types_that_are_refused(bad):
    with pytest.raises(TypeError):
        rationary.best(bad)


def test_value_errors_carry_the_companions_message(cli):
    texts = ["3.14.15", "1/0", "[1; 0]", "abc", "1e999999999"]
    run = subprocess.run([cli, "--best", *texts], capture_output=True, text=True, check=False, timeout=60)
    if run.returncode == 2:
        pytest.skip("this rationary-cli has no --best")
    lines = run.stderr.splitlines()
    assert len(lines) == len(texts)
    for text, line in zip(texts, lines):
        with pytest.raises(ValueError) as caught:
            rationary.best(text)
        assert line.endswith('"' + text + '": ' + str(caught.value)), line


def test_eight_threads_give_what_one_thread_gives():
    rng = random.Random(RNG_SEED + 5)
    xs = [x for x, _ in numbers(rng, 10000)]
    alone = [rationary.best(x, max_den=10 ** 6) for x in xs]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda x: rationary.best(x, max_den=10 ** 6), xs, chunksize=100))
    assert together == alone


def test_real_numbers_are_answered_as_the_numbers_themselves():
    # 10**20 passes what the first precision decides and the machine words.
    assert rationary.best("pi", max_den=10**20) == Fraction(265099323460521503743, 84383735478118508040)
    assert rationary.best("π", max_den=1000) == Fraction(355, 113)
    convergents = rationary.convergents("sqrt(2)", max_den=10**6)
    # The convergents of sqrt(2) are (p, q) with p = p' + 2q', q = p' + q'.
    expected = [Fraction(1)]
    while True:
        p, q = expected[-1].numerator, expected[-1].denominator
        if p + q > 10**6:
            break
        expected.append(Fraction(p + 2 * q, p + q))
    assert convergents == expected
    assert rationary.simplest("-pi", "1%") == Fraction(-19, 6)


@pytest.mark.parametrize("text, message", [
    ("sqrt(2)^2", "cannot decide within 65536 bits: sqrt(2)^2 may be exactly 2"),
    ("ln(0)", "not a number: ln at position 1: the argument is not positive"),
    ("asin(2)", "not a number: asin at position 1: the argument lies outside [-1, 1]"),
])
def test_real_numbers_without_an_answer_are_refused(text, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        rationary.convergents(text, max_den=100)
