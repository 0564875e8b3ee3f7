// Unsigned 128-bit products and quotients from 64-bit halves, for every
// target: the compiler's 128-bit integer where it has one, 32-bit pieces
// where it has none (32-bit ARM). All of it is constexpr.
#pragma once

#include <bit>
#include <cstdint>

namespace rationary::wide {

struct U128 {
    std::uint64_t high;
    std::uint64_t low;
};

// a * b from 32-bit pieces.
constexpr U128 MultiplyPortable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most 3 (2^32 - 1) < 2^34, no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// a * b, exactly.
constexpr U128 Multiply(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return MultiplyPortable(a, b);
#endif
}

struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// (high * 2^64 + low) / divisor with high < divisor, so that the quotient
// fits in 64 bits, by two steps of schoolbook division in base 2^32 on the
// normalised divisor.
constexpr QuotientRemainder DividePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    const std::uint64_t divisorHigh = divisor >> 32;
    const std::uint64_t divisorLow = divisor & 0xFFFFFFFFu;
    const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    low <<= shift;
    const std::uint64_t lowHigh = low >> 32;
    const std::uint64_t lowLow = low & 0xFFFFFFFFu;

    // One base-2^32 digit of the quotient of (rest * 2^32 + digit) / divisor,
    // rest < divisor.
    auto step = [&](std::uint64_t rest, std::uint64_t digit, std::uint64_t& remainder) {
        std::uint64_t estimate = rest / divisorHigh;
        std::uint64_t partial = rest - estimate * divisorHigh;
        while (estimate >= kBase || estimate * divisorLow > ((partial << 32) | digit)) {
            --estimate;
            partial += divisorHigh;
            if (partial >= kBase) break;
        }
        remainder = ((rest << 32) | digit) - estimate * divisor;  // modulo 2^64, exact as the true value < 2^64
        return estimate;
    };
    std::uint64_t middle = 0;
    const std::uint64_t quotientHigh = step(top, lowHigh, middle);
    std::uint64_t remainder = 0;
    const std::uint64_t quotientLow = step(middle, lowLow, remainder);
    return {(quotientHigh << 32) | quotientLow, remainder >> shift};
}

// (high * 2^64 + low) / divisor with high < divisor.
constexpr QuotientRemainder Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 dividend = (static_cast<unsigned __int128>(high) << 64) | low;
    return {static_cast<std::uint64_t>(dividend / divisor), static_cast<std::uint64_t>(dividend % divisor)};
#else
    return DividePortable(high, low, divisor);
#endif
}

}  // namespace rationary::wide
