// The fraction search.
//
// Contract:
//  - SearchFractions(fractions, ratios, values, pump) clears CancelRequested,
//    empties the three sinks, then for q = 1 .. 99999: calls pump once, stops if
//    CancelRequested is set, and tries the numerators n = trunc(q * x) and
//    n + 1 with x = TargetValue read afresh. A candidate p is listed when
//    |p/q - x| < HurwitzBound / (q * q) and GreatestCommonDivisor(p, q) == 1:
//    its three lines go to the three sinks in that order, and the search ends
//    right after a candidate equal to x.
//  - Everything runs on the caller's thread; the pump may run anything,
//    another search included (it then shares the sinks and the flag).
//  - When q * x leaves no room for n + 1 in a signed 64-bit numerator the search
//    throws std::overflow_error naming the denominator reached; the lines
//    already appended stay.
//
// Examples (fraction | ratio | value):
//    0        -> 0 / 1 | E/M=0 | 0 ( = )                     (exact at q = 1: the search ends)
//    0.5      -> 1 / 2 | E/M=0 | 0.5 ( = )                   (q = 1 lists nothing)
//    3.14159  -> 3 / 1, 22 / 7, 355 / 113, 9563 / 3044, 76149 / 24239, then q runs to 99999
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "extended.h"

namespace rationary {

extern bool CancelRequested;

// The double nearest 1/sqrt(5), 0.4472135954999579, held as an extended real:
// sign 0, exponent field 0x3FFD, significand 0xE4F92E2DFF6EC800.
inline constexpr Extended HurwitzBound = Extended(0xE4F92E2DFF6EC800ull) / Extended(0x1p65);

// An append-only list of lines that can also be emptied. A line is lent for
// the call only: a sink that keeps it copies it.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Add(std::string_view line) = 0;
    virtual void Clear() = 0;
};

// Called once per denominator, before the candidates are tried.
using PumpEvents = std::function<void()>;

// Euclid's algorithm on truncating remainders: GreatestCommonDivisor(m, n) is
// n when m mod n is 0, else GreatestCommonDivisor(n, m mod n). n must not be 0.
std::int64_t GreatestCommonDivisor(std::int64_t m, std::int64_t n);

void SearchFractions(LineSink& fractions, LineSink& ratios, LineSink& values, const PumpEvents& pump);

}  // namespace rationary
