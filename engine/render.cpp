#include "render.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rationary {

char DecimalSeparator = '.';

std::string IntToStr(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatToStr(Extended value)
{
    std::string text;
    AppendFloatToStr(text, value);
    return text;
}

void AppendFloatToStr(std::string& out, Extended value)
{
    if (value == 0) {
        out += '0';
        return;
    }
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += std::signbit(value) ? "-INF" : "INF";
        return;
    }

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
    const auto result =
        fitsDouble && static_cast<Extended>(narrow) == magnitude
            ? std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific, 14)
            : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    // The digit string d1 d2 ... dk without the point and trailing zeros.
    char digits[16];
    int k = 0;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && k < static_cast<int>(sizeof digits)) digits[k++] = *p;
    }
    int exponent10 = 0;
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent10);
    while (k > 1 && digits[k - 1] == '0') --k;

    // magnitude = 0.d1d2...dk x 10^E; written into a buffer of its own so
    // that the text is allocated once.
    const int E = exponent10 + 1;
    char text[48];
    char* t = text;
    if (std::signbit(value)) *t++ = '-';
    const auto copy = [&t](const char* from, int count) {
        for (int i = 0; i < count; ++i) *t++ = from[i];
    };
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            *t++ = '0';
            *t++ = DecimalSeparator;
            for (int i = 0; i < -E; ++i) *t++ = '0';
            copy(digits, k);
        } else if (k <= E) {
            copy(digits, k);
            for (int i = k; i < E; ++i) *t++ = '0';
        } else {
            copy(digits, E);
            *t++ = DecimalSeparator;
            copy(digits + E, k - E);
        }
    } else {
        *t++ = digits[0];
        if (k > 1) {
            *t++ = DecimalSeparator;
            copy(digits + 1, k - 1);
        }
        *t++ = 'E';
        t = std::to_chars(t, text + sizeof text, E - 1).ptr;
    }
    out.append(text, t);
}

}  // namespace rationary
