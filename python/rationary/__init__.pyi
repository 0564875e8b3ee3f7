from decimal import Decimal
from fractions import Fraction
from typing import Any, Iterator, Literal, Optional, Union, overload

import numpy as np
import numpy.typing as npt

# One number: a str in the exact syntax, an int, a float (its exact binary
# value, as Fraction(x) reads it), a Fraction, a Decimal, or a numpy scalar.
Number = Union[str, int, float, Fraction, Decimal, np.integer[Any], np.floating[Any]]
Whole = Union[int, np.integer[Any]]

# Many numbers: a numpy array (float64, int64 or objects of the types
# above), a list or a tuple; a pandas Series is taken too (pandas has no
# stubs here: its values are Any to a type checker).
Numbers = Union[npt.NDArray[Any], list[Any], tuple[Any, ...]]
Wholes = Numbers

# p or q of an array answer: int64 where every answer fits 64 bits, else
# Python ints (dtype object).
Ints = npt.NDArray[Union[np.int64, np.object_]]
Floats = npt.NDArray[np.float64]

__version__: str

class Row:
    @property
    def p(self) -> int: ...
    @property
    def q(self) -> int: ...
    @property
    def fraction(self) -> str: ...
    @property
    def ratio(self) -> str: ...
    @property
    def value(self) -> str: ...
    @property
    def decimals(self) -> Optional[int]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Point:
    p: int
    q: int
    error: float
    kind: str
    ratio: float

class ErrorPlot:
    title: str
    points: list[Point]
    max_den: Optional[int]
    def __init__(self, title: str, points: list[Point], max_den: Optional[int] = None) -> None: ...
    def svg(self) -> str: ...
    def _repr_svg_(self) -> str: ...
    # a matplotlib.figure.Figure
    def plot(self, ax: Any = None) -> Any: ...

class Answer:
    @property
    def rows(self) -> list[Row]: ...
    @property
    def error(self) -> Optional[str]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Row]: ...
    def __getitem__(self, index: int) -> Row: ...
    def error_plot(self) -> ErrorPlot: ...
    def _repr_svg_(self) -> str: ...
    def plot(self, ax: Any = None) -> Any: ...

class ExactRow:
    @property
    def p(self) -> int: ...
    @property
    def q(self) -> int: ...
    @property
    def fraction(self) -> str: ...
    @property
    def error(self) -> str: ...
    @property
    def ppm(self) -> Optional[str]: ...
    @property
    def ratio(self) -> str: ...
    @property
    def decimals(self) -> Optional[int]: ...

@overload
def hurwitz(x: Union[str, bytes, int, Fraction, Decimal], *, exact: Literal[False] = ..., max_den: int = ...,
            separator: str = ..., lenient: bool = ...) -> Answer: ...
@overload
def hurwitz(x: Number, *, exact: Literal[True], max_den: int = ..., separator: str = ...,
            lenient: bool = ...) -> list[ExactRow]: ...

# best(x) without max_den is Fraction(x).limit_denominator(): max_den
# 1,000,000, as there. The other queries' max_den is 99,999, rationary-cli's.
@overload
def best(x: Number, /, max_den: Whole = 1000000, *, max_num: Optional[Whole] = None, below: bool = False,
         above: bool = False, with_error: Literal[False] = False, jobs: int = 1) -> Optional[Fraction]: ...
@overload
def best(x: Number, /, max_den: Whole = 1000000, *, max_num: Optional[Whole] = None, below: bool = False,
         above: bool = False, with_error: Literal[True], jobs: int = 1) -> tuple[Optional[Fraction], float]: ...
@overload
def best(x: Numbers, /, max_den: Union[Whole, Wholes] = 1000000, *, max_num: Union[None, Whole, Wholes] = None,
         below: bool = False, above: bool = False, with_error: Literal[False] = False,
         jobs: int = 1) -> tuple[Ints, Ints]: ...
@overload
def best(x: Numbers, /, max_den: Union[Whole, Wholes] = 1000000, *, max_num: Union[None, Whole, Wholes] = None,
         below: bool = False, above: bool = False, with_error: Literal[True],
         jobs: int = 1) -> tuple[Ints, Ints, Floats]: ...
@overload
def best(x: Union[Number, Numbers], /, max_den: Wholes, *, max_num: Union[None, Whole, Wholes] = None,
         below: bool = False, above: bool = False, with_error: Literal[False] = False,
         jobs: int = 1) -> tuple[Ints, Ints]: ...

# The list queries: a list of Fraction for one number; for an array the flat
# table (index, p, q[, error]), index the element's flat position in x.
@overload
def best_all(x: Number, /, max_den: Whole = 99999, *, below: bool = False, above: bool = False,
             with_error: Literal[False] = False, jobs: int = 1) -> list[Fraction]: ...
@overload
def best_all(x: Number, /, max_den: Whole = 99999, *, below: bool = False, above: bool = False,
             with_error: Literal[True], jobs: int = 1) -> tuple[list[Fraction], list[float]]: ...
@overload
def best_all(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *, below: bool = False, above: bool = False,
             with_error: Literal[False] = False, jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints]: ...
@overload
def best_all(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *, below: bool = False, above: bool = False,
             with_error: Literal[True], jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints, Floats]: ...
@overload
def convergents(x: Number, /, max_den: Whole = 99999, *, max_num: Optional[Whole] = None, below: bool = False,
                above: bool = False, with_error: Literal[False] = False, jobs: int = 1) -> list[Fraction]: ...
@overload
def convergents(x: Number, /, max_den: Whole = 99999, *, max_num: Optional[Whole] = None, below: bool = False,
                above: bool = False, with_error: Literal[True],
                jobs: int = 1) -> tuple[list[Fraction], list[float]]: ...
@overload
def convergents(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *, max_num: Union[None, Whole, Wholes] = None,
                below: bool = False, above: bool = False, with_error: Literal[False] = False,
                jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints]: ...
@overload
def convergents(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *, max_num: Union[None, Whole, Wholes] = None,
                below: bool = False, above: bool = False, with_error: Literal[True],
                jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints, Floats]: ...
@overload
def semiconvergents(x: Number, /, max_den: Whole = 99999, *, max_num: Optional[Whole] = None, below: bool = False,
                    above: bool = False, with_error: Literal[False] = False, jobs: int = 1) -> list[Fraction]: ...
@overload
def semiconvergents(x: Number, /, max_den: Whole = 99999, *, max_num: Optional[Whole] = None, below: bool = False,
                    above: bool = False, with_error: Literal[True],
                    jobs: int = 1) -> tuple[list[Fraction], list[float]]: ...
@overload
def semiconvergents(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *,
                    max_num: Union[None, Whole, Wholes] = None, below: bool = False, above: bool = False,
                    with_error: Literal[False] = False, jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints]: ...
@overload
def semiconvergents(x: Numbers, /, max_den: Union[Whole, Wholes] = 99999, *,
                    max_num: Union[None, Whole, Wholes] = None, below: bool = False, above: bool = False,
                    with_error: Literal[True],
                    jobs: int = 1) -> tuple[npt.NDArray[np.int64], Ints, Ints, Floats]: ...

@overload
def simplest(x: Number, tolerance: Number, /, *, below: bool = False, above: bool = False,
             with_error: Literal[False] = False, jobs: int = 1) -> Fraction: ...
@overload
def simplest(x: Number, tolerance: Number, /, *, below: bool = False, above: bool = False,
             with_error: Literal[True], jobs: int = 1) -> tuple[Fraction, float]: ...
@overload
def simplest(x: Numbers, tolerance: Union[Number, Numbers], /, *, below: bool = False, above: bool = False,
             with_error: Literal[False] = False, jobs: int = 1) -> tuple[Ints, Ints]: ...
@overload
def simplest(x: Numbers, tolerance: Union[Number, Numbers], /, *, below: bool = False, above: bool = False,
             with_error: Literal[True], jobs: int = 1) -> tuple[Ints, Ints, Floats]: ...
@overload
def simplest(x: Number, tolerance: Numbers, /, *, below: bool = False, above: bool = False,
             with_error: Literal[False] = False, jobs: int = 1) -> tuple[Ints, Ints]: ...
@overload
def simplest(x: Number, tolerance: Numbers, /, *, below: bool = False, above: bool = False,
             with_error: Literal[True], jobs: int = 1) -> tuple[Ints, Ints, Floats]: ...
@overload
def grid(x: Number, denominator: Whole, /, *, below: bool = False, above: bool = False,
         with_error: Literal[False] = False, jobs: int = 1) -> Fraction: ...
@overload
def grid(x: Number, denominator: Whole, /, *, below: bool = False, above: bool = False, with_error: Literal[True],
         jobs: int = 1) -> tuple[Fraction, float]: ...
@overload
def grid(x: Numbers, denominator: Union[Whole, Wholes], /, *, below: bool = False, above: bool = False,
         with_error: Literal[False] = False, jobs: int = 1) -> tuple[Ints, Ints]: ...
@overload
def grid(x: Numbers, denominator: Union[Whole, Wholes], /, *, below: bool = False, above: bool = False,
         with_error: Literal[True], jobs: int = 1) -> tuple[Ints, Ints, Floats]: ...
@overload
def grid(x: Number, denominator: Wholes, /, *, below: bool = False, above: bool = False,
         with_error: Literal[False] = False, jobs: int = 1) -> tuple[Ints, Ints]: ...
@overload
def grid(x: Number, denominator: Wholes, /, *, below: bool = False, above: bool = False, with_error: Literal[True],
         jobs: int = 1) -> tuple[Ints, Ints, Floats]: ...
