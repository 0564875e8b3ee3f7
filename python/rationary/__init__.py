"""The fractions that best approximate a number.

hurwitz(text) gives the list of the Rationary window for a number: every
fraction p/q in lowest terms with q up to 99,999 closer to it than the Hurwitz
bound 1/(sqrt(5) q^2), computed in 80-bit extended precision, with the
window's three texts for each.

>>> import rationary
>>> for row in rationary.hurwitz("3.14159"):
...     print(row.fraction, row.ratio, row.value, sep="  ")
3 / 1  E/M=0.316604852676392  3 (0 zc)
22 / 7  E/M=0.138837456703186  3.14285714285714 (2 zc)
355 / 113  E/M=0.0833829715847969  3.14159292035398 (5 zc)
9563 / 3044  E/M=0.272263646125793  3.1415900131406 (7 zc)
76149 / 24239  E/M=0.542000532150269  3.14158999958744 (4 zc)

The exact queries of rationary-cli answer with fractions.Fraction: best
(as Fraction.limit_denominator), best_all, convergents, semiconvergents,
simplest and grid; x is then a str in the exact syntax ("3.14159",
"0.1(6)", "2.5e-3", "355/113", "[3; 7, 16]"), an int, a Fraction or a
Decimal, and a text that is not a number raises ValueError with
rationary-cli's message:

>>> rationary.best("3.14159", max_den=1000)
Fraction(355, 113)
>>> rationary.best("3.14.15")
Traceback (most recent call last):
...
ValueError: not a number: '.' at position 5 does not fit: expected a digit, '_' between digits, '(' of a repeating group, 'e', '^', '*', '/', '+', '-' or the end of the number

Every call releases the GIL while it works: threads answer at once.
"""

from ._rationary import (Answer, ExactRow, Row, __version__, _hurwitz_entry, _hurwitz_exact, best, best_all,
                         convergents, grid, semiconvergents, simplest)

__all__ = ["Answer", "ExactRow", "Row", "best", "best_all", "convergents", "grid", "hurwitz", "semiconvergents",
           "simplest", "__version__"]


def hurwitz(x, *, exact=False, max_den=99999, separator="."):
    """The window's list for x: an Answer, whose rows are the listed fractions.

    With exact=True, the list rationary-cli --exact gives: x read exactly in
    the exact syntax (as best() reads it), every p/q in lowest terms with q
    up to max_den and |x - p/q| < 1/(sqrt(5) q^2) decided in integers, as a
    list of ExactRow.

    >>> [row.fraction for row in hurwitz("3.14159", exact=True)]
    ['3 / 1', '22 / 7', '355 / 113', '9563 / 3044', '76149 / 24239']

    x is read as the window's entry reads what is typed: digits with at most
    one '.' or ',', up to the first other character (so "1/3" reads as 1 and
    "-2.5" as 0), at most its first 999 characters. It may be a str, bytes,
    an int or a decimal.Decimal (written out in fixed notation). separator is
    the decimal separator of the value and ratio texts.

    Answer.error is None, or the window's message for a number too large for
    the denominators left, with the rows found before it kept:

    >>> answer = hurwitz("0.5")
    >>> [(row.p, row.q, row.value, row.decimals) for row in answer]
    [(1, 2, '0.5 ( = )', None)]
    >>> hurwitz("1" * 23).error
    'The number is too large for the remaining denominators: the search stopped at denominator 1.'
    >>> hurwitz("3,14159", separator=",")[1].value
    '3,14285714285714 (2 zc)'
    """
    if exact:
        return _hurwitz_exact(x, max_den, separator)
    if max_den != 99999:
        raise ValueError("max_den is for exact=True: the window's list always runs to 99999")
    return _hurwitz_entry(x, separator)
