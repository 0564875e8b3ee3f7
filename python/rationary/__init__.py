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

Every call releases the GIL while it works: threads answer at once.
"""

from ._rationary import Answer, Row, __version__, _hurwitz_entry

__all__ = ["Answer", "Row", "hurwitz", "__version__"]


def hurwitz(x, *, separator="."):
    """The window's list for x: an Answer, whose rows are the listed fractions.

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
    return _hurwitz_entry(x, separator)
