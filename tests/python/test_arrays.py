"""Floats at their exact binary value, and the queries on arrays, against
Python's fractions and the scalar calls."""

import decimal
import math
import os
import random
import subprocess
import sys
from fractions import Fraction

import numpy as np
import pytest

import rationary

RNG_SEED = 2029

# Floats where reading them exactly matters: binary fractions that no
# short decimal is, the ends of the range, values whose exact ratio does
# not fit 64 bits (the module then reads them through digits).
FLOATS = [0.1, -0.1, 0.0, -0.0, 1.5, math.pi, -math.e, 1 / 3, 2.0 ** -62, 2.0 ** -63, 3 * 2.0 ** -70, 1e-5,
          5e-324, 2.2250738585072014e-308, 2.0 ** 62, 2.0 ** 63, -(2.0 ** 63), 1e300, 1.7976931348623157e308,
          12345.6789, 0.49999999999999994, 2.5, -2.5, -3.5, 0.5, -0.5, 1.25, -1.75]  # ties at max_den 1 and 2


def error_of(c, x):
    return float(c - Fraction(x))


@pytest.mark.filterwarnings("ignore:the list is cut")
def test_floats_answer_as_their_exact_fraction_does():
    for x in FLOATS:
        exact = Fraction(x)
        for max_den in [1, 2, 10, 10 ** 6, 2 ** 64]:
            assert rationary.best(x, max_den) == exact.limit_denominator(max_den), (x, max_den)
            assert rationary.best_all(x, max_den=max_den) == rationary.best_all(exact, max_den=max_den)
            assert rationary.convergents(x, max_den=max_den) == rationary.convergents(exact, max_den=max_den)
            assert rationary.semiconvergents(x, max_den=max_den) == rationary.semiconvergents(exact, max_den=max_den)
        assert rationary.best(x) == exact.limit_denominator(), x  # the same default, 1,000,000
        assert rationary.simplest(x, 1e-3) == rationary.simplest(exact, Fraction(1e-3)), x
        assert rationary.grid(x, 7) == rationary.grid(exact, 7), x
        assert [r.fraction for r in rationary.hurwitz(x, exact=True)] == \
            [r.fraction for r in rationary.hurwitz(exact, exact=True)], x
    assert rationary.best(0.1, 10) == Fraction(1, 10) and rationary.best(0.1) == Fraction(1, 10)
    assert rationary.best(math.pi) == Fraction(math.pi).limit_denominator() == Fraction(3126535, 995207)


@pytest.mark.parametrize("scalar, exact", [
    (np.float64(0.1), Fraction(0.1)),
    (np.float32(0.1), Fraction(float(np.float32(0.1)))),
    (np.float16(0.1), Fraction(float(np.float16(0.1)))),
    (np.longdouble(1) / np.longdouble(3), Fraction(*(np.longdouble(1) / np.longdouble(3)).as_integer_ratio())),
    (np.int64(-7), Fraction(-7)),
    (np.uint64(2 ** 64 - 1), Fraction(2 ** 64 - 1)),
    (np.int8(5), Fraction(5)),
])
def test_numpy_scalars_are_their_exact_values(scalar, exact):
    for max_den in [3, 10 ** 6]:
        assert rationary.best(scalar, max_den) == exact.limit_denominator(max_den)
    assert rationary.convergents(scalar) == rationary.convergents(exact)
    assert rationary.best(Fraction(1, 3), np.int64(2)) == Fraction(1, 2)
    assert rationary.grid(scalar, np.int32(4)) == rationary.grid(exact, 4)


@pytest.mark.parametrize("bad", [math.nan, math.inf, -math.inf, np.float32("nan"), np.longdouble("inf")])
def test_nan_and_the_infinities_are_refused(bad):
    for call in [lambda: rationary.best(bad), lambda: rationary.convergents(bad),
                 lambda: rationary.simplest(1, bad), lambda: rationary.hurwitz(bad, exact=True),
                 lambda: rationary.best([0.5, bad])]:
        with pytest.raises(ValueError, match="finite"):
            call()
    with pytest.raises(ValueError, match=r"x\[1\]"):
        rationary.best(np.array([0.5, bad], dtype=np.float64), 10)


def random_floats(rng, count):
    """float64 of every exponent that data holds, and some that it rarely does."""
    out = []
    for _ in range(count):
        kind = rng.randrange(4)
        if kind == 0:
            out.append(rng.uniform(-1000, 1000))
        elif kind == 1:
            out.append(math.ldexp(rng.random(), rng.randrange(-80, 80)) * rng.choice([1, -1]))
        elif kind == 2:
            out.append(round(rng.uniform(0, 100), rng.randrange(0, 7)))  # decimals as a sensor writes them
        else:
            out.append(math.ldexp(rng.random(), rng.randrange(-1074, 1024)))
    return out


def random_objects(rng, count):
    out = []
    for _ in range(count):
        kind = rng.randrange(5)
        if kind == 0:
            out.append(f"{rng.randrange(10 ** 6)}.{rng.randrange(10 ** 12):012d}")
        elif kind == 1:
            out.append(Fraction(rng.randrange(-10 ** 30, 10 ** 30), rng.randrange(1, 10 ** rng.randrange(1, 35))))
        elif kind == 2:
            out.append(decimal.Decimal(rng.randrange(-10 ** 20, 10 ** 20)).scaleb(-rng.randrange(0, 25)))
        elif kind == 3:
            out.append(rng.randrange(-2 ** 70, 2 ** 70))
        else:
            out.append(rng.uniform(-10, 10))
    return out


def as_pairs(p, q):
    return [Fraction(int(a), int(b)) if b != 0 else None for a, b in zip(np.ravel(p), np.ravel(q))]


@pytest.mark.parametrize("kind", ["float64", "int64", "object"])
@pytest.mark.parametrize("jobs", [1, 3])
def test_each_element_is_the_scalar_answer(kind, jobs):
    rng = random.Random(f"{RNG_SEED}-{kind}")
    count = 3000
    if kind == "float64":
        xs = np.array(random_floats(rng, count))
    elif kind == "int64":
        xs = np.array([rng.randrange(-2 ** 63, 2 ** 63) for _ in range(count)], dtype=np.int64)
    else:
        xs = np.array(random_objects(rng, count), dtype=object)
    max_dens = np.array([rng.choice([1, 2, 7, 100, 99999, 10 ** 6, 2 ** 40, 2 ** 62]) for _ in range(count)])
    scalars = [x.item() if isinstance(x, np.generic) else x for x in xs]

    p, q, error = rationary.best(xs, max_dens, with_error=True, jobs=jobs)
    assert p.shape == q.shape == error.shape == xs.shape and error.dtype == np.float64
    want = [rationary.best(x, int(n)) for x, n in zip(scalars, max_dens)]
    assert as_pairs(p, q) == want
    assert [Fraction(x).limit_denominator(int(n)) for x, n in zip(scalars, max_dens)] == want
    assert error.tolist() == [error_of(c, x) for c, x in zip(want, scalars)]

    p, q, error = rationary.simplest(xs, "0.01%", with_error=True, jobs=jobs)
    want = [rationary.simplest(x, "0.01%") for x in scalars]
    assert as_pairs(p, q) == want and error.tolist() == [error_of(c, x) for c, x in zip(want, scalars)]
    p, q = rationary.grid(xs, 64, below=True, jobs=jobs)
    assert as_pairs(p, q) == [rationary.grid(x, 64, below=True) for x in scalars]

    index, p, q, error = rationary.convergents(xs[:500], max_den=10 ** 6, with_error=True, jobs=jobs)
    got = {}
    for i, c, e in zip(index.tolist(), as_pairs(p, q), error.tolist()):
        got.setdefault(i, []).append((c, e))
    assert sorted(got) == list(range(500)) and index.tolist() == sorted(index.tolist())
    for i, x in enumerate(scalars[:500]):
        want = rationary.convergents(x, max_den=10 ** 6)
        assert got[i] == [(c, error_of(c, x)) for c in want], x


def test_best_under_a_numerator_bound_and_on_a_side():
    rng = random.Random(RNG_SEED + 1)
    xs = np.array([rng.uniform(-50, 50) for _ in range(2000)])
    max_nums = np.array([rng.choice([0, 1, 3, 1000]) for _ in range(2000)])
    for side in [{}, {"below": True}, {"above": True}]:
        p, q, error = rationary.best(xs, 1000, max_num=max_nums, with_error=True, **side)
        for x, n, a, b, e in zip(xs.tolist(), max_nums.tolist(), p.tolist(), q.tolist(), error.tolist()):
            want = rationary.best(x, 1000, max_num=n, **side)
            if want is None:  # no fraction qualifies: 0/0 and nan
                assert (a, b) == (0, 0) and math.isnan(e)
            else:
                assert Fraction(a, b) == want and e == error_of(want, x)
    p, q = rationary.semiconvergents(np.array([2.5]), max_den=10, max_num=np.array([4]))[1:]
    assert as_pairs(p, q) == rationary.semiconvergents(2.5, max_den=10, max_num=4)


def test_bounds_broadcast_against_x():
    xs = np.array([[0.1], [math.pi], [-2.5]])  # 3 x 1
    max_dens = np.array([1, 7, 113, 10 ** 6])  # 4
    p, q = rationary.best(xs, max_dens)
    assert p.shape == (3, 4) and p.dtype == np.int64 and q.dtype == np.int64
    for i in range(3):
        for j in range(4):
            assert Fraction(int(p[i, j]), int(q[i, j])) == Fraction(xs[i, 0]).limit_denominator(int(max_dens[j]))
    # a scalar x against an array of bounds, and a list of bounds
    p, q = rationary.best(math.pi, [1, 7, 113])
    assert as_pairs(p, q) == [Fraction(3), Fraction(22, 7), Fraction(355, 113)]
    p, q = rationary.grid("0.3", np.array([2, 4, 16]))
    assert as_pairs(p, q) == [rationary.grid("0.3", d) for d in [2, 4, 16]]
    p, q = rationary.simplest([0.333, 0.5], ["1%", Fraction(1, 1000)])
    assert as_pairs(p, q) == [rationary.simplest(0.333, "1%"), rationary.simplest(0.5, Fraction(1, 1000))]
    # a 0-d array answers with 0-d arrays; an empty one with empty ones
    p, q = rationary.best(np.array(0.75), 3)
    assert p.shape == () and (int(p), int(q)) == (2, 3)
    for query in [rationary.best, rationary.convergents]:
        assert all(a.size == 0 for a in query(np.zeros((0, 3)), 10))
    with pytest.raises(ValueError):
        rationary.best(np.zeros(3), np.array([1, 2]))


def test_answers_beyond_64_bits_come_as_python_ints():
    big = Fraction(10 ** 30 + 1, 3)
    p, q, error = rationary.best(np.array([0.5, big, 2.0 ** 100], dtype=object), 10 ** 40, with_error=True)
    assert p.dtype == object and q.dtype == object
    assert [type(v) for v in p.tolist()] == [int, int, int]
    assert as_pairs(p, q) == [Fraction(1, 2), big, Fraction(2 ** 100)] and error.tolist() == [0.0, 0.0, 0.0]
    # the same from a float64 array: 1e300's answer is an int of 301 digits
    p, q = rationary.best(np.array([1e300, 0.25]))
    assert p.dtype == object and p.tolist() == [int(1e300), 1] and q.tolist() == [1, 4]
    index, p, q = rationary.convergents([Fraction(2 ** 70 + 1, 2 ** 69)], max_den=2 ** 80)
    assert p.dtype == object and as_pairs(p, q) == rationary.convergents(Fraction(2 ** 70 + 1, 2 ** 69),
                                                                          max_den=2 ** 80)
    # every answer fits: int64, whatever the input's type
    p, q = rationary.best(np.array(["0.5", Fraction(1, 3)], dtype=object), 10)
    assert p.dtype == np.int64


def test_list_answers_are_a_flat_table_in_the_inputs_order():
    xs = np.array([[3.14159, 0.5], [2.0, -1.75]])
    for query in [rationary.best_all, rationary.convergents, rationary.semiconvergents]:
        index, p, q = query(xs, max_den=100)
        assert index.dtype == np.int64 and p.dtype == np.int64
        flat = xs.ravel().tolist()
        rows = list(zip(index.tolist(), as_pairs(p, q)))
        assert rows == [(i, c) for i, x in enumerate(flat) for c in query(x, max_den=100)], query.__name__


def test_lists_and_texts_of_numbers_keep_each_elements_type():
    # numpy would write 0.1 as the text "0.1", which reads as 1/10 exactly
    p, q = rationary.best([0.1, "0.1", Fraction(1, 10), decimal.Decimal("0.1"), 3], 10 ** 18)
    assert as_pairs(p, q) == [Fraction(0.1).limit_denominator(10 ** 18)] + [Fraction(1, 10)] * 3 + [Fraction(3)]
    p, q = rationary.best(np.array(["0.25", "1/3"]), 10)
    assert as_pairs(p, q) == [Fraction(1, 4), Fraction(1, 3)]
    p, q = rationary.best(np.array([1, 2], dtype=np.uint8), 10)
    assert p.tolist() == [1, 2]
    p, q = rationary.best(np.array([2 ** 64 - 1], dtype=np.uint64), 10)
    assert p.tolist() == [2 ** 64 - 1]
    p, q = rationary.best(np.array([0.1], dtype=np.float32), 10 ** 9)
    assert as_pairs(p, q) == [Fraction(float(np.float32(0.1))).limit_denominator(10 ** 9)]


@pytest.mark.parametrize("call, error, message", [
    (lambda: rationary.best(np.array([True, False])), TypeError, "bool"),
    (lambda: rationary.best(np.array([1 + 2j])), TypeError, "complex"),
    (lambda: rationary.best([0.5, 1.5], max_den=[10.0, 3.0]), TypeError, "max_den"),
    (lambda: rationary.best([0.5, 1.5], max_den=[3, 0]), ValueError, r"element \[1\]: the largest denominator"),
    (lambda: rationary.best(["0.5", "3.14.15"]), ValueError, r"element \[1\]: not a number"),
    (lambda: rationary.best(np.array([["1", None]], dtype=object)), TypeError, r"x\[0, 1\]: best\(\) takes"),
    (lambda: rationary.best([1, 2], max_num=np.array([1, True], dtype=object)), TypeError, r"max_num\[1\]"),
    (lambda: rationary.grid([0.5], [0]), ValueError, "denominator"),
    (lambda: rationary.simplest([0.5], ["-1"]), ValueError, "element"),
    (lambda: rationary.best([0.5], jobs=-1), ValueError, "jobs"),
    (lambda: rationary.best([0.5], jobs=1.5), TypeError, "jobs"),
    (lambda: rationary.best([0.5], below=True, above=True), ValueError, "exclude"),
    (lambda: rationary.best(0.5, with_error="yes"), TypeError, "with_error"),
])
def test_what_array_calls_refuse(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_scalar_calls_give_the_error_when_asked():
    assert rationary.best(0.1, 10, with_error=True) == (Fraction(1, 10), error_of(Fraction(1, 10), 0.1))
    assert rationary.best("-7/2", 10, max_num=0, below=True, with_error=True)[0] is None
    fractions, errors = rationary.convergents("3.14159", max_den=200, with_error=True)
    assert errors == [error_of(c, "3.14159") for c in fractions] and len(fractions) == 4
    assert rationary.grid(0.3, 16, with_error=True) == (Fraction(5, 16), error_of(Fraction(5, 16), 0.3))


def test_the_errors_are_rounded_once():
    # c - x is exact as a ratio, and the float is its nearest: Python's
    # int / int is the oracle, here where one rounding after another would
    # differ from it (and at a subnormal error).
    rng = random.Random(RNG_SEED + 3)
    xs = [Fraction(rng.randrange(1, 2 ** 62), rng.randrange(1, 2 ** 62)) for _ in range(3000)]
    xs += [Fraction(1, 10 ** 320) + Fraction(1, 3 * 10 ** 330), Fraction(10 ** 400 + 1, 10 ** 90)]
    p, q, error = rationary.best(np.array(xs, dtype=object), 10 ** 6, with_error=True)
    assert error.tolist() == [error_of(c, x) for c, x in zip(as_pairs(p, q), xs)]


def test_pandas_columns_in_two_lines():
    pd = pytest.importorskip("pandas")
    df = pd.DataFrame({"x": [0.1, 1 / 3, 3.14159, 2.5, -0.015625]}, index=[10, 20, 30, 40, 50])
    df["p"], df["q"] = rationary.best(df["x"], max_den=64)
    assert [Fraction(a, b) for a, b in zip(df["p"], df["q"])] == \
        [Fraction(x).limit_denominator(64) for x in df["x"]]
    assert df["p"].dtype == np.int64 and list(df.index) == [10, 20, 30, 40, 50]
    texts = pd.Series(["0.1(6)", "355/113", "2.5e-3"], dtype=object)
    p, q = rationary.best(texts, max_den=1000)
    assert as_pairs(p, q) == [Fraction(1, 6), Fraction(355, 113), Fraction(1, 400)]
    index, p, q = rationary.convergents(df["x"], max_den=1000)
    table = pd.DataFrame({"row": df.index[index], "p": p, "q": q})
    assert table.groupby("row").size().loc[30] == len(rationary.convergents(3.14159, max_den=1000))


def test_without_numpy_scalars_work_and_arrays_say_what_to_install(tmp_path):
    # numpy is optional: a module that cannot import it still answers one
    # number at a time.
    (tmp_path / "sitecustomize.py").write_text("import sys\nsys.modules['numpy'] = None\n")
    script = ("import rationary\n"
              "print(rationary.best(0.1, 10), rationary.convergents('0.5'), rationary.best(0.1, 10, with_error=True))\n"
              "try:\n    rationary.best([0.1])\nexcept ModuleNotFoundError as e:\n    print('refused:', e)\n")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(tmp_path), os.environ.get("PYTHONPATH", "")]))
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, timeout=60)
    assert run.returncode == 0, run.stderr
    first, second = run.stdout.splitlines()
    assert first == "1/10 [Fraction(0, 1), Fraction(1, 2)] (Fraction(1, 10), -5.551115123125783e-18)"
    assert second.startswith("refused: best() of an array needs numpy") and "python3-numpy" in second


def test_a_cut_list_says_where_it_is_cut():
    # 0.1's binary value has a partial quotient of some 10^15: its
    # semiconvergents below 99999 are more than a list holds.
    with pytest.warns(RuntimeWarning, match="cut after 10000 fractions"):
        assert len(rationary.semiconvergents(0.1)) == 10000
    with pytest.warns(RuntimeWarning, match="cut after 10000 fractions"):
        index, p, q = rationary.semiconvergents([0.1, 0.5])
    assert index.tolist().count(0) == 10000 and index.tolist().count(1) == len(rationary.semiconvergents(0.5))


# 60 digits of each: enough for the double nearest to each error below.
REAL_DIGITS = {
    "pi": "3.14159265358979323846264338327950288419716939937510582097494459",
    "sqrt(2)": "1.41421356237309504880168872420969807856967187537694807317667974",
    "exp(1)": "2.71828182845904523536028747135266249775724709369995957496696763",
    "-ln(2)": "-0.693147180559945309417232121458176568075500134360255254120680009",
}


def test_real_numbers_in_arrays_answer_with_their_errors():
    texts = np.array(list(REAL_DIGITS) + ["0.5"])
    for max_den in [1000, 10 ** 6, 10 ** 12]:
        p, q, error = rationary.best(texts, max_den, with_error=True, jobs=2)
        for text, a, b, e in zip(texts.tolist(), p.tolist(), q.tolist(), error.tolist()):
            c = Fraction(a, b)
            assert rationary.best(text, max_den, with_error=True) == (c, e)
            x = Fraction(REAL_DIGITS.get(text, text))
            assert c == x.limit_denominator(max_den) and e == float(c - x), (text, max_den)
    index, p, q, error = rationary.convergents(texts, max_den=10 ** 6, with_error=True)
    for i, text in enumerate(texts.tolist()):
        fractions, errors = rationary.convergents(text, max_den=10 ** 6, with_error=True)
        rows = index == i
        assert as_pairs(p[rows], q[rows]) == fractions and error[rows].tolist() == errors
        assert errors == [float(c - Fraction(REAL_DIGITS.get(text, text))) for c in fractions]
    # equal to its answer: every number its enclosures leave has the error 0
    assert rationary.best("sqrt(2)^2", 10, with_error=True) == (Fraction(2), 0.0)
    # an element that cannot be decided is named
    with pytest.raises(ValueError, match=r"element \[1\]: cannot decide within 65536 bits: sqrt\(2\)\^2 may be"):
        rationary.convergents(["pi", "sqrt(2)^2"], max_den=100)
