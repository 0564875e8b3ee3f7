"""What the stubs refuse: each line is an error mypy must report."""

from fractions import Fraction

import numpy as np

import rationary

a: Fraction = rationary.best(np.array([0.5]))  # an array call answers with arrays
b: Fraction = rationary.best(0.5, 10, with_error=True)  # and with its error, a tuple
c = rationary.best(0.5, max_den=1.5)  # max_den is whole
d: list[Fraction] = rationary.convergents([0.5])  # an array's lists are a flat table
e = rationary.hurwitz(0.5)  # the window's list reads no float
