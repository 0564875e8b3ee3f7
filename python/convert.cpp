/*
 * Converts Python objects into Exact values: a 64-bit a/b pair when both parts fit, else a text in
 * the exact syntax (digits, "p/q", or the object's own str). ExactOf picks a path by type: str is
 * kept as text, bool is refused, int and float are read directly, and Fraction, Decimal,
 * numbers.Integral and numbers.Real with as_integer_ratio are tested against the classes that
 * TypesOf imports once. WholeOf accepts only integers, for bounds. Refusals surface as Python
 * TypeError or ValueError, naming the function or parameter.
 */
#include "convert.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "quotient.h"

namespace rationary::python {

namespace {

// The types that these conversions test against, found once.
struct Types {
    py::object fraction;
    py::object decimal;
    py::object integral;
    py::object real;
};

const Types& TypesOf()
{
    // Never deleted, so no reference is dropped at process exit, when the interpreter may already
    // be finalised.
    static const Types* types =
        new Types{// lives as long as the interpreter
                  py::module_::import("fractions").attr("Fraction"), py::module_::import("decimal").attr("Decimal"),
                  py::module_::import("numbers").attr("Integral"), py::module_::import("numbers").attr("Real")};
    return *types;
}

std::string Digits(std::int64_t value)
{
    // The longest int64 text, "-9223372036854775808", is 20 characters, so 24 is enough.
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string IntText(PyObject* value)
{
    // PyObject_Str returns a new reference, which reinterpret_steal takes over; null means a
    // Python error is set, rethrown as error_already_set.
    py::str text = py::reinterpret_steal<py::str>(PyObject_Str(value));
    if (!text) throw py::error_already_set();
    return text.cast<std::string>();
}

// An int (any size) as an Exact with b = 1.
Exact ExactOfInt(PyObject* value)
{
    Exact out;
    if (const auto small = SmallInt(value)) {
        out.small = true;
        out.a = *small;
    } else {
        out.text = IntText(value);
    }
    return out;
}

// p / q (Python ints, q >= 1) as an Exact.
Exact ExactOfRatio(PyObject* p, PyObject* q)
{
    Exact out;
    const auto a = SmallInt(p);
    const auto b = SmallInt(q);
    // Falls back to text when either part exceeds 64 bits or q is not positive: a 70-bit numerator
    // over 3 becomes both ints' digits joined by '/'.
    if (a && b && *b >= 1) {
        out.small = true;
        out.a = *a;
        out.b = *b;
    } else {
        out.text = IntText(p) + "/" + IntText(q);
    }
    return out;
}

}  // namespace

std::string Exact::Text() const
{
    if (!small) return text;
    // Whole numbers print without "/1": a = 7, b = 1 gives "7"; a = -3, b = 4 gives "-3/4".
    return b == 1 ? Digits(a) : Digits(a) + "/" + Digits(b);
}

std::string TypeName(PyObject* x) { return Py_TYPE(x)->tp_name; }

std::optional<std::int64_t> SmallInt(PyObject* value)
{
    // bool is a subclass of int in Python, so it is excluded explicitly.
    if (!PyLong_Check(value) || PyBool_Check(value)) return std::nullopt;
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
    // -1 is also a legal result, so only a set error marks failure; clearing it lets the caller
    // take the text path instead.
    if (overflow != 0 || (number == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

bool FloatExact(double v, Exact& out)
{
    if (!std::isfinite(v)) return false;
    // Cleared first so that a small result leaves no stale text behind.
    out.text.clear();
    if (FloatRatio(v, out.a, out.b)) {
        out.small = true;
        return true;
    }
    // beyond 64 bits: v = mantissa * 2^exponent exactly, in digits
    std::int64_t mantissa = 0;
    int exponent = 0;
    OddMantissa(v, mantissa, exponent);
    out.small = false;
    // exponent 5 with mantissa 3 gives "96"; exponent -70 gives "3/" and the digits of 2^70.
    out.text = exponent >= 0 ? BigInt(BigInt(mantissa) << exponent).str()
                             : Digits(mantissa) + "/" + BigInt(BigInt(1) << -exponent).str();
    return true;
}

std::string NotFiniteMessage(double v)
{
    return std::string("cannot approximate ") +
           (std::isnan(v) ? "nan"
            : v > 0       ? "inf"
                          : "-inf") +
           ": the number must be finite";
}

Exact ExactOf(PyObject* x, const char* function)
{
    if (PyUnicode_Check(x)) {
        Py_ssize_t size = 0;
        const char* bytes = PyUnicode_AsUTF8AndSize(x, &size);
        if (!bytes) throw py::error_already_set();
        Exact out;
        out.text.assign(bytes, static_cast<std::size_t>(size));
        return out;
    }
    // Tested before PyLong_Check, which would accept a bool.
    if (PyBool_Check(x)) {
        throw py::type_error(std::string(function) + "() takes a number, not bool");
    }
    if (PyLong_Check(x)) return ExactOfInt(x);
    if (PyFloat_Check(x)) {
        const double v = PyFloat_AS_DOUBLE(x);
        Exact out;
        if (!FloatExact(v, out)) throw py::value_error(NotFiniteMessage(v));
        return out;
    }
    const Types& types = TypesOf();
    const py::handle handle(x);
    // Fraction is tested before Integral and Real, so its numerator and denominator are read
    // directly.
    if (py::isinstance(handle, types.fraction)) {
        const py::object p = handle.attr("numerator");
        const py::object q = handle.attr("denominator");
        return ExactOfRatio(p.ptr(), q.ptr());
    }
    if (py::isinstance(handle, types.decimal)) {
        Exact out;
        // A Decimal's str is its exact decimal text, such as "0.1" or "1E+3".
        out.text = IntText(x);
        return out;
    }
    if (py::isinstance(handle, types.integral)) {
        // numpy's integers and other integers that are not int
        const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(x));
        if (!index) throw py::error_already_set();
        return ExactOfInt(index.ptr());
    }
    if (py::isinstance(handle, types.real) && py::hasattr(handle, "as_integer_ratio")) {
        // numpy's floats of every width, at their exact binary value
        py::object ratio;
        try {
            ratio = handle.attr("as_integer_ratio")();
        } catch (py::error_already_set& error) {
            // Only ValueError and OverflowError become the finite-number message; any other error
            // propagates unchanged.
            if (!error.matches(PyExc_ValueError) && !error.matches(PyExc_OverflowError)) throw;
            const double v = PyFloat_AsDouble(x);
            // A failed conversion sets a Python error, cleared because the value_error below
            // replaces it.
            if (v == -1.0 && PyErr_Occurred()) PyErr_Clear();
            throw py::value_error(NotFiniteMessage(v));
        }
        const py::tuple parts = ratio;
        return ExactOfRatio(parts[0].ptr(), parts[1].ptr());
    }
    throw py::type_error(std::string(function) + "() takes a str, int, float, Fraction or Decimal, not " + TypeName(x));
}

Exact WholeOf(PyObject* value, const char* name)
{
    if (PyBool_Check(value)) throw py::type_error(std::string(name) + " must be an int, not bool");
    if (PyLong_Check(value)) return ExactOfInt(value);
    // numpy's integers and other Integral types are converted through __index__ to a plain int.
    if (py::isinstance(py::handle(value), TypesOf().integral)) {
        const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value));
        if (!index) throw py::error_already_set();
        return ExactOfInt(index.ptr());
    }
    throw py::type_error(std::string(name) + " must be an int, not " + TypeName(value));
}

}  // namespace rationary::python
