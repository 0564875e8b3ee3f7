// The exact number syntax: a text read as an exact rational, or refused.
//
// Syntax (white space is a blank or a tab):
//
//   text     = ws* [sign] (decimal | fraction | cfrac) ws*
//   decimal  = digits [sep [digits] [ "(" digits ")" ]] [exponent]
//            | sep digits [ "(" digits ")" ] [exponent]
//   fraction = digits ws* "/" ws* digits
//   cfrac    = "[" ws* [sign] digits ws* [ ";" ws* digits ws* ( "," ws* digits ws* )* ] "]"
//   sign = "+" | "-"    sep = "." | ","    exponent = ("e" | "E") [sign] digits
//
// The value is exact: 0.1(6) is 1/6 (the group in brackets repeats for
// ever), 2.5e-3 is 1/400, [3; 7, 16] is 355/113. The terms of a continued
// fraction after the first must be at least 1; the first may be negative.
// A sign in front of any form negates the whole value.
//
// Refusals: one line that names the first character that does not fit and
// its position (1-based, in bytes), or what is wrong with a value that
// does: a zero denominator, a zero term, an exponent beyond kMaxExponent, a
// text longer than kMaxTextLength. The limits bound the size of every
// value, so parsing and every query on the value end in bounded time and
// memory whatever the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "fraction.h"

namespace rationary::exact {

inline constexpr std::size_t kMaxTextLength = 10000;  // characters of a number's text
inline constexpr unsigned kMaxExponent = 10000;       // the magnitude of an exponent

struct Refusal {
    std::string message;       // one line, without the text itself
    std::size_t position = 0;  // 1-based byte of the offending character; 0 when none
};

using ParseResult = std::variant<Fraction, Refusal>;

ParseResult ParseNumber(std::string_view text);

// A tolerance: a non-negative number in the syntax above, absolute, or
// ending in "%" or "ppm" (white space allowed before them), relative to
// the magnitude of the number it is applied to.
struct Tolerance {
    enum class Unit { Absolute, Percent, Ppm };
    Fraction amount;
    Unit unit = Unit::Absolute;
};
using ToleranceResult = std::variant<Tolerance, Refusal>;
ToleranceResult ParseTolerance(std::string_view text);
// The absolute tolerance around x.
Fraction AbsoluteTolerance(const Tolerance& tolerance, const Fraction& x);

}  // namespace rationary::exact
