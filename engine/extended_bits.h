// The fields of an x87 extended real, read from its bytes: the 64-bit
// significand (with its explicit integer bit) and the unbiased exponent, so
// that a normal x equals significand * 2^(exponent - 63).
#pragma once

#include <cstdint>
#include <cstring>

#include "extended.h"

namespace rationary {

struct ExtendedBits {
    std::uint64_t significand;
    int exponent;
};

inline ExtendedBits BitsOf(Extended x)
{
    unsigned char bytes[10];
    static_assert(sizeof(Extended) >= sizeof bytes);
    std::memcpy(bytes, &x, sizeof bytes);  // x86: little-endian significand, then sign and exponent
    ExtendedBits bits{};
    std::memcpy(&bits.significand, bytes, sizeof bits.significand);
    bits.exponent = ((bytes[8] | (bytes[9] << 8)) & 0x7FFF) - 16383;
    return bits;
}

}  // namespace rationary
