// Rendering of integers and reals as the result lines show them.
//
// Contract:
//  - IntToStr: plain decimal, '-' for negatives, no grouping, no padding.
//  - FloatToStr: general format with 15 significant digits. 0 renders as "0";
//    otherwise the magnitude is rounded to 15 significant digits, trailing
//    zeros dropped; with the decimal exponent E (magnitude = 0.d1d2... x 10^E)
//    fixed notation for -3 <= E <= 15, else d1[.d2...]E[-]n.
//    Examples: 22/7 -> "3.14285714285714", 0.001 -> "0.001", 0.00001 ->
//    "1E-5", 10^15 -> "1E15", 123456789012345 -> "123456789012345".
//  - The decimal separator is the process-wide DecimalSeparator, '.' by
//    default. No rendering here depends on the C locale.
//  - ScopedDecimalSeparator sets it for as long as it lives and then puts
//    back the value it found, also when the scope ends by an exception.
#pragma once

#include <cstdint>
#include <string>

#include "extended.h"

namespace rationary {

extern char DecimalSeparator;

// DecimalSeparator set to separator for the lifetime of this object; for code,
// tests above all, that must leave the setting as it found it.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(char separator) : previous_(DecimalSeparator) { DecimalSeparator = separator; }
    ~ScopedDecimalSeparator() { DecimalSeparator = previous_; }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char previous_;
};

std::string IntToStr(std::int64_t value);
std::string FloatToStr(Extended value);
// FloatToStr(value) appended to out, without a string of its own.
void AppendFloatToStr(std::string& out, Extended value);

}  // namespace rationary
