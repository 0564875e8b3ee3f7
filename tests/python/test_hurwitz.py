"""rationary.hurwitz: the window's list, byte for byte as rationary-cli prints it."""

import concurrent.futures
import decimal
import doctest
import json
import random
import subprocess
from fractions import Fraction

import pytest

import rationary
from conftest import corpus_lines


def rows_of(answer):
    return [(r.p, r.q, r.fraction, r.ratio, r.value, r.decimals) for r in answer]


def test_the_corpus_as_the_companion_prints_it(cli):
    lines = corpus_lines()
    assert len(lines) > 50
    run = subprocess.run([cli, "--lenient", "--format=json"], input=b"\n".join(lines) + b"\n",
                         capture_output=True, check=False, timeout=300)
    assert run.returncode in (0, 1), run.stderr
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(objects) == len(lines)
    for line, obj in zip(lines, objects):
        answer = rationary.hurwitz(line, lenient=True)
        expected = [(f["p"], f["q"], f["fraction"], f["ratio"], f["value"], f["decimals"])
                    for f in obj["fractions"]]
        assert rows_of(answer) == expected, line[:80]
        assert answer.error == obj.get("error"), line[:80]


def test_the_text_decimal_and_int_forms_agree():
    assert rows_of(rationary.hurwitz(decimal.Decimal("3.14159"))) == rows_of(rationary.hurwitz("3.14159"))
    # A Decimal is written out in fixed notation: the entry has no exponent.
    assert rows_of(rationary.hurwitz(decimal.Decimal("1E+2"))) == rows_of(rationary.hurwitz("100"))
    assert rows_of(rationary.hurwitz(decimal.Decimal("25E-3"))) == rows_of(rationary.hurwitz("0.025"))
    assert rows_of(rationary.hurwitz(7)) == [(7, 1, "7 / 1", "E/M=0", "7 ( = )", None)]
    assert rows_of(rationary.hurwitz("3.14159".encode())) == rows_of(rationary.hurwitz("3.14159"))


def test_the_answer_behaves_as_a_sequence():
    answer = rationary.hurwitz("3.14159")
    assert len(answer) == 5 and len(answer.rows) == 5
    assert answer[-1] == answer.rows[4] and answer[0].fraction == "3 / 1"
    with pytest.raises(IndexError):
        answer[5]
    assert "22 / 7" in repr(answer)
    assert answer.error is None


@pytest.mark.parametrize("bad, error", [
    (3.14159, TypeError),
    (True, TypeError),
    (None, TypeError),
    (decimal.Decimal("NaN"), ValueError),
    (decimal.Decimal("-Infinity"), ValueError),
])
def test_what_is_refused(bad, error):
    with pytest.raises(error):
        rationary.hurwitz(bad)


@pytest.mark.parametrize("separator", ["", "..", " ", "\t", "é"])
def test_a_separator_is_one_printable_ascii_character(separator):
    with pytest.raises(ValueError, match="separator"):
        rationary.hurwitz("0.5", separator=separator)


def test_eight_threads_give_what_one_thread_gives():
    rng = random.Random(22)
    texts = [f"{rng.randrange(100000)}.{rng.randrange(10 ** rng.randrange(1, 19))}" for _ in range(10000)]
    alone = [rows_of(rationary.hurwitz(t)) for t in texts]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda t: rows_of(rationary.hurwitz(t)), texts, chunksize=50))
    assert together == alone


def test_the_docstring_examples():
    names = {name: getattr(rationary, name) for name in rationary.__all__}
    failures, tried = doctest.testmod(rationary, extraglobs=names)
    assert tried > 0 and failures == 0
    for name in dir(rationary._rationary):
        obj = getattr(rationary._rationary, name)
        if getattr(obj, "__doc__", None) and ">>>" in obj.__doc__:
            finder = doctest.DocTestFinder(recurse=False)
            for test in finder.find(obj, name, globs=dict(names)):
                result = doctest.DocTestRunner().run(test)
                assert result.failed == 0, name


@pytest.mark.parametrize("x", ["-2.5", -5, "1/3", "1e-5", " 3.14", "3.14159abc", decimal.Decimal("-1.5"), "+2"])
def test_what_the_window_would_read_otherwise_points_to_exact(cli, x):
    # The window's entry reads "-2.5" as 0 and "1/3" as 1: a Python caller
    # gets told instead, and lenient=True keeps the window's reading.
    with pytest.raises(ValueError, match="exact=True") as caught:
        rationary.hurwitz(x)
    assert str(caught.value).startswith("not a number: ")
    text = x if isinstance(x, str) else format(x, "f") if isinstance(x, decimal.Decimal) else str(x)
    run = subprocess.run([cli, "--lenient", "--format=json", "--", text], capture_output=True, check=False, timeout=60)
    want = [(f["p"], f["q"], f["fraction"], f["ratio"], f["value"], f["decimals"])
            for f in json.loads(run.stdout)["fractions"]]
    assert rows_of(rationary.hurwitz(x, lenient=True)) == want


def test_the_companions_strict_refusals_are_the_modules(cli):
    texts = ["-3.5", "1/3", "1e-5", "3,1,4", "", "..", "x" * 1000, "3.1 4"]
    for text in texts:
        run = subprocess.run([cli, "--", text], capture_output=True, text=True, check=False, timeout=60)
        assert run.returncode != 0 and "not a number" in run.stderr, text
        with pytest.raises(ValueError) as caught:
            rationary.hurwitz(text)
        # the companion's reason, word for word ("'/' at character 2")
        reason = run.stderr.split("not a number: ", 1)[1].split("\n")[0].split(" (")[0].split(";")[0]
        assert str(caught.value).startswith("not a number: " + reason), (text, run.stderr)


def test_fractions_are_read_as_their_decimals():
    assert rows_of(rationary.hurwitz(Fraction(1, 2))) == rows_of(rationary.hurwitz("0.5"))
    assert rows_of(rationary.hurwitz(Fraction(314159, 100000))) == rows_of(rationary.hurwitz("3.14159"))
    assert rows_of(rationary.hurwitz(Fraction(3, 8))) == rows_of(rationary.hurwitz("0.375"))
    with pytest.raises(ValueError, match="exact=True"):
        rationary.hurwitz(Fraction(1, 3))
    with pytest.raises(ValueError, match="exact=True"):
        rationary.hurwitz(Fraction(-1, 2))
    assert [r.fraction for r in rationary.hurwitz(Fraction(1, 3), exact=True)] == ["0 / 1", "1 / 3"]


@pytest.mark.parametrize("max_den", [1, 7, 100, 3044, 99999])
def test_max_den_cuts_the_windows_list_as_the_companion_does(cli, max_den):
    texts = ["3.14159", "2.718281828", "1.41421356", "0.5", "1" * 23, "1280967819.03803"]
    run = subprocess.run([cli, f"--max-den={max_den}", "--format=json", *texts], capture_output=True, check=False,
                         timeout=60)
    assert run.returncode in (0, 1), run.stderr
    for text, line in zip(texts, run.stdout.splitlines()):
        obj = json.loads(line)
        answer = rationary.hurwitz(text, max_den=max_den)
        assert rows_of(answer) == [(f["p"], f["q"], f["fraction"], f["ratio"], f["value"], f["decimals"])
                                   for f in obj["fractions"]], (text, max_den)
        assert answer.error == obj.get("error")
    assert rows_of(rationary.hurwitz("3.14159", max_den=99999)) == rows_of(rationary.hurwitz("3.14159"))


@pytest.mark.parametrize("max_den, error", [(0, ValueError), (100000, ValueError), (10 ** 30, ValueError),
                                            (True, TypeError), (5.0, TypeError)])
def test_max_den_of_the_windows_list_is_1_to_99999(max_den, error):
    with pytest.raises(error, match="max_den"):
        rationary.hurwitz("3.14159", max_den=max_den)


def test_help_shows_signatures_as_python_reads_them():
    import inspect
    import pydoc
    signatures = {
        "best": "(x, /, max_den=1000000, *, max_num=None, below=False, above=False, with_error=False, jobs=1)",
        "best_all": "(x, /, max_den=99999, *, below=False, above=False, with_error=False, jobs=1)",
        "convergents": "(x, /, max_den=99999, *, max_num=None, below=False, above=False, with_error=False, jobs=1)",
        "semiconvergents":
            "(x, /, max_den=99999, *, max_num=None, below=False, above=False, with_error=False, jobs=1)",
        "simplest": "(x, tolerance, /, *, below=False, above=False, with_error=False, jobs=1)",
        "grid": "(x, denominator, /, *, below=False, above=False, with_error=False, jobs=1)",
        "hurwitz": "(x, *, exact=False, max_den=99999, separator='.', lenient=False)",
    }
    for name, signature in signatures.items():
        assert str(inspect.signature(getattr(rationary, name))) == signature, name
    text = pydoc.render_doc(rationary, renderer=pydoc.plaintext)
    for word in ["handle", "PyCapsule", "arg0", "(module,", "$module"]:
        assert word not in text, word
    # best's second argument may come by position, as limit_denominator's does
    assert rationary.best("3.14159", 100) == rationary.best("3.14159", max_den=100)
    with pytest.raises(TypeError, match="positional"):
        rationary.best(x="0.5")


def test_exact_rows_of_zero_have_ppm_zero_as_documented():
    rows = rationary.hurwitz("0", exact=True)
    assert [(r.fraction, r.ppm) for r in rows] == [("0 / 1", "0")]
    assert "None for x = 0" not in rationary.ExactRow.__doc__ and "'0' when the fraction equals x" in \
        rationary.ExactRow.__doc__
