"""The queries on arrays: the numbers and bounds made into flat columns for
the compiled solver, its answers shaped as the input."""

import numbers
import os
import warnings

from . import _rationary

try:
    import numpy as np
except ImportError:  # the scalar calls work without numpy
    np = None

_FUNCTIONS = ["best", "best_all", "convergents", "semiconvergents", "simplest", "grid"]


def _numpy(function):
    if np is None:
        raise ModuleNotFoundError(f"{function}() of an array needs numpy: install it (Debian: apt install "
                                  "python3-numpy; otherwise pip install numpy), or call it on one number at a time")
    return np


def _as_array(values, name, function):
    """values as a numpy array whose elements keep their types: a list of
    floats stays floats, one that mixes texts and numbers becomes objects
    (numpy would write the numbers as texts)."""
    if isinstance(values, np.ndarray):
        return values.astype(object) if values.dtype.kind in "US" else values
    array = np.asarray(values)
    if array.dtype.kind in "US":
        # numpy writes numbers among texts as texts: keep every element as given
        kept = np.empty(array.shape, dtype=object)
        kept[...] = values
        array = kept
    return array


def _column(array, name, whole, function):
    """A flat column for the solver: ("f", float64), ("i", int64) or ("o", list of objects)."""
    kind = array.dtype.kind
    flat = np.ascontiguousarray(array).ravel()
    if kind == "b":
        raise TypeError(f"{function}() takes numbers, not bool ({name} has dtype bool)")
    if kind == "c":
        raise TypeError(f"{function}() takes real numbers, not complex ({name} has dtype {array.dtype})")
    if kind in "iu":
        if kind == "u" and array.dtype.itemsize == 8 and flat.size and int(flat.max()) > np.iinfo(np.int64).max:
            return ("o", flat.astype(object).tolist())
        return ("i", flat.astype(np.int64, copy=False))
    if kind == "f":
        if whole:
            raise TypeError(f"{name} must hold ints, not floats (dtype {array.dtype})")
        if array.dtype.itemsize <= 8:  # float16 and float32 widen to float64 exactly
            return ("f", flat.astype(np.float64, copy=False))
        return ("o", list(flat))  # longdouble, read exactly element by element
    if kind == "O":
        return ("o", flat.tolist())
    raise TypeError(f"{function}() takes numbers, not dtype {array.dtype} ({name})")


def _jobs(jobs):
    if isinstance(jobs, bool) or not isinstance(jobs, numbers.Integral):
        raise TypeError("jobs must be an int")
    if jobs < 0:
        raise ValueError("jobs must be 0 (one per processor) or more")
    return int(jobs) or (os.cpu_count() or 1)


def _side(below, above):
    for name, flag in (("below", below), ("above", above)):
        if not isinstance(flag, bool):
            raise TypeError(f"{name} must be True or False")
    if below and above:
        raise ValueError("below and above exclude each other")
    return 1 if below else 2 if above else 0


def _prepare(query, x, first, second, below, above, jobs):
    function = _FUNCTIONS[query]
    _numpy(function)
    side = _side(below, above)
    jobs = _jobs(jobs)
    names = ["x", "max_den" if query <= 3 else "tolerance" if query == 4 else "denominator", "max_num"]
    arrays = [_as_array(x, "x", function), _as_array(first, names[1], function)]
    if second is not None:
        arrays.append(_as_array(second, "max_num", function))
    shape = np.broadcast_shapes(*(a.shape for a in arrays))
    size = 1
    for extent in shape:
        size *= extent
    columns = []
    for index, array in enumerate(arrays):
        if array.size != 1 or index == 0:
            array = np.broadcast_to(array, shape)
        columns.append(_column(array, names[index], index > 0 and query != 4, function))
    if second is None:
        columns.append(("n", None))
    return function, shape, size, columns, side, jobs, names


def _raise(failure, shape, names):
    index, column, type_error, message = failure
    if len(shape) > 1:
        place = ", ".join(str(int(i)) for i in np.unravel_index(index, shape))
    else:
        place = str(index)
    kind = TypeError if type_error else ValueError
    where = f"{column}[{place}]" if column else f"element [{place}]"
    raise kind(f"{where}: {message}")


def _objects(values, big, column):
    """values (int64) as an array of Python ints with the big answers in place."""
    out = values.astype(object)
    for row, p, q in big:
        out[row] = p if column == 0 else q
    return out


def single(query, x, first, second, below, above, with_error, jobs):
    """A query of one fraction per element: (p, q) or (p, q, error) of the broadcast shape."""
    function, shape, size, columns, side, jobs, names = _prepare(query, x, first, second, below, above, jobs)
    _, p, q, error, big, failure, _ = _rationary._solve(query, size, columns[0], columns[1], columns[2], side, jobs,
                                                        bool(with_error))
    if failure is not None:
        _raise(failure, shape, names)
    if big:
        p, q = _objects(p, big, 0), _objects(q, big, 1)
    p, q = p.reshape(shape), q.reshape(shape)
    if with_error:
        return p, q, error.reshape(shape)
    return p, q


def lists(query, x, first, second, below, above, with_error, jobs):
    """A query of a list per element: the flat table (index, p, q) or (index, p, q, error)."""
    function, shape, size, columns, side, jobs, names = _prepare(query, x, first, second, below, above, jobs)
    index, p, q, error, big, failure, cut = _rationary._solve(query, size, columns[0], columns[1], columns[2], side,
                                                              jobs, bool(with_error))
    if failure is not None:
        _raise(failure, shape, names)
    if cut:
        warnings.warn(f"a list is cut after {cut} fractions; a smaller max_den shortens it", RuntimeWarning,
                      stacklevel=3)
    if big:
        p, q = _objects(p, big, 0), _objects(q, big, 1)
    if with_error:
        return index, p, q, error
    return index, p, q


def best(x, max_den, *, max_num=None, below=False, above=False, with_error=False, jobs=1):
    """best() of an array, or with its error (rationary.best sends these here)."""
    if not isinstance(with_error, bool):
        raise TypeError("with_error must be True or False")
    from . import _is_array, _with_error
    if not _is_array(x, max_den, max_num):
        _jobs(jobs)
        answer = _rationary.best(x, max_den, max_num=max_num, below=below, above=above)
        return _with_error(x, answer, "best") if with_error else answer
    return single(0, x, max_den, max_num, below, above, with_error, jobs)
