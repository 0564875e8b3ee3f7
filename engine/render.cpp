#include "render.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rationary {

char DecimalSeparator = '.';

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatToStr(Extended value) {
    if (value == 0) return "0";
    if (std::isnan(value)) return "NAN";
    std::string out;
    if (std::signbit(value)) out += '-';
    if (std::isinf(value)) return out + "INF";

    // 15 significant digits, correctly rounded from the exact binary value:
    // "d.dddddddddddddde[+-]x". std::to_chars never looks at the C locale.
    // A value that is a double (every ratio and value line) takes the much
    // faster double conversion; the digits are the same, both being those of
    // the exact binary value.
    char buffer[64];
    const Extended magnitude = std::fabs(value);
    // (Narrowed only within the double range, where the conversion is defined.)
    const bool fitsDouble = magnitude <= std::numeric_limits<double>::max();
    const double narrow = fitsDouble ? static_cast<double>(magnitude) : 0;
    const auto result = fitsDouble && static_cast<Extended>(narrow) == magnitude
                            ? std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific, 14)
                            : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    std::string digits;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    int exponent10 = 0;
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent10);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // magnitude = 0.d1d2...dk x 10^E
    const int E = exponent10 + 1;
    const int k = static_cast<int>(digits.size());
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out += '0';
            out += DecimalSeparator;
            out.append(static_cast<std::size_t>(-E), '0');
            out += digits;
        } else if (k <= E) {
            out += digits;
            out.append(static_cast<std::size_t>(E - k), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(E));
            out += DecimalSeparator;
            out.append(digits, static_cast<std::size_t>(E));
        }
    } else {
        out += digits[0];
        if (k > 1) {
            out += DecimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += IntToStr(E - 1);
    }
    return out;
}

}  // namespace rationary
