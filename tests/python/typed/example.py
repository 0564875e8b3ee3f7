"""A typed program on the module's array calls and scalar calls: mypy --strict holds it to the stubs."""

from fractions import Fraction
from typing import Optional

import numpy as np
import numpy.typing as npt

import rationary


def ratios(values: npt.NDArray[np.float64], limit: int) -> list[Fraction]:
    p, q = rationary.best(values, max_den=limit)
    return [Fraction(int(a), int(b)) for a, b in zip(p.tolist(), q.tolist())]


def worst_error(values: npt.NDArray[np.float64]) -> float:
    p, q, error = rationary.best(values, 64, with_error=True, jobs=2)
    return float(np.abs(error).max())


def per_bound(x: float, limits: npt.NDArray[np.int64]) -> int:
    p, q = rationary.best(x, limits)
    return int(q.max())


def table(values: list[float]) -> int:
    index, p, q, error = rationary.convergents(values, max_den=1000, with_error=True)
    return int(index.max())


def one(x: float) -> Optional[Fraction]:
    best: Optional[Fraction] = rationary.best(x)
    fraction, error = rationary.best(x, 10, with_error=True)
    grid: Fraction = rationary.grid(x, 16)
    simplest: Fraction = rationary.simplest(x, "0.1%")
    lists: list[Fraction] = rationary.convergents(x) + rationary.best_all(x) + rationary.semiconvergents(x, 1000)
    answer = rationary.hurwitz("3.14159", max_den=100)
    rows = [row.fraction for row in answer] + [f"{p.p}/{p.q}" for p in answer.error_plot().points]
    exact = [row.ppm for row in rationary.hurwitz(x, exact=True)]
    return best if rows and exact and lists and grid and simplest and error < 1 else fraction


print(ratios(np.array([0.1, 0.25]), 10), worst_error(np.linspace(0, 1, 5)), per_bound(0.1, np.array([10, 100])),
      table([0.5, 3.14159]), one(0.1))
