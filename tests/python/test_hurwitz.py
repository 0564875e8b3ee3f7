"""rationary.hurwitz: the window's list, byte for byte as rationary-cli prints it."""

import concurrent.futures
import decimal
import doctest
import json
import random
import subprocess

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
