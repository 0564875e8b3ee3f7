// The fields of an x87 extended real: the 64-bit significand (with its
// explicit integer bit) and the unbiased exponent, so that a normal x equals
// significand * 2^(exponent - 63); and the value made from its fields.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended.h"

namespace rationary {

struct ExtendedBits {
    std::uint64_t significand;
    int exponent;
};

#if defined(RATIONARY_SOFT_EXTENDED)

// The fields as they are held: the same on every byte order.
constexpr ExtendedBits BitsOf(Extended x)
{
    return {x.Significand(), static_cast<int>(x.ExponentField()) - Extended::kBias};
}

constexpr Extended ExtendedFromFields(bool negative, std::uint16_t exponentField, std::uint64_t significand)
{
    return Extended::FromFields(negative, exponentField, significand);
}

#else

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

inline Extended ExtendedFromFields(bool negative, std::uint16_t exponentField, std::uint64_t significand)
{
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    const unsigned signExponent = (negative ? 0x8000u : 0u) | (exponentField & 0x7FFFu);
    bytes[8] = static_cast<unsigned char>(signExponent & 0xFF);
    bytes[9] = static_cast<unsigned char>(signExponent >> 8);
    Extended x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

#endif

}  // namespace rationary
