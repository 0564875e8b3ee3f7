// Python's numbers as the library reads them: a number as a ratio of two
// 64-bit integers where it is one, else as a text in the exact syntax.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

namespace rationary::python {

namespace py = pybind11;

// One exact number: a / b (b >= 1) when small, else text.
struct Exact {
    bool small = false;
    std::int64_t a = 0;
    std::int64_t b = 1;
    std::string text;

    // The number in the exact syntax ("a/b", "a" or the text).
    std::string Text() const;
};

// The exact value of a finite double, as Fraction(v) reads it; false for
// nan and the infinities.
bool FloatExact(double v, Exact& out);

// The refusal of a nan or an infinity.
std::string NotFiniteMessage(double v);

// x as an exact number: a str in the exact syntax as it stands, an int, a
// float or numpy scalar at its exact binary value, a Fraction, a Decimal (as
// str() writes it). function names the call in a TypeError.
Exact ExactOf(PyObject* x, const char* function);

// A whole-number bound (an int or numpy integer, not a bool) as an Exact
// with b = 1 or a text of digits; name names it in a TypeError.
Exact WholeOf(PyObject* value, const char* name);

// An int that fits 64 bits (a bool is no int here), as its value.
std::optional<std::int64_t> SmallInt(PyObject* value);

std::string TypeName(PyObject* x);

}  // namespace rationary::python
