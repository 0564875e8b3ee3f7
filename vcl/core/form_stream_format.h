// Value-type bytes of the binary form stream, shared by its reader and writer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vcl::detail {

inline constexpr unsigned char kFormSignature[4] = {'T', 'P', 'F', '0'};

enum class ValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Set = 11,
    LString = 12,
    Int64 = 19,
};

inline constexpr std::size_t kExtendedBytes = 10;  // x87 80-bit real

// Whether ten little-endian bytes hold an x87 real that compares equal to
// itself: zero, a denormal, a normal number or an infinity. NaNs and the
// encodings the x87 rejects as invalid operands (unnormals, pseudo-NaNs,
// pseudo-infinities) are not, and the stream does not carry them.
inline bool IsOrdinaryExtended(const unsigned char* raw)
{
    const unsigned exponent = (unsigned{raw[9]} & 0x7Fu) << 8 | raw[8];
    const bool integerBit = (raw[7] & 0x80u) != 0;
    if (exponent == 0x7FFF) {  // only the infinities: integer bit alone
        if (!integerBit || (raw[7] & 0x7Fu) != 0) return false;
        for (int i = 0; i < 7; ++i) {
            if (raw[i] != 0) return false;
        }
        return true;
    }
    return exponent == 0 || integerBit;  // exponent 0: zero or denormal
}

// Whether long double is the x87 format itself (x86, MinGW); elsewhere
// (arm64, s390x, ppc64el, armhf) the ten bytes are converted from and to it.
inline constexpr bool kLongDoubleIsX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// The value of ten little-endian bytes holding an ordinary x87 real (see
// IsOrdinaryExtended), computed from its fields: exact where long double has
// a significand of 64 bits or more and the x87 exponent range, rounded to
// nearest where it is narrower.
inline long double DecodeExtended(const unsigned char* raw)
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | raw[i];
    const int exponent = (raw[9] & 0x7F) << 8 | raw[8];
    long double value = std::numeric_limits<long double>::infinity();
    if (exponent != 0x7FFF) {
        // A denormal's exponent field 0 stands for the smallest normal exponent.
        value = std::ldexp(static_cast<long double>(significand), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    }
    return (raw[9] & 0x80) != 0 ? -value : value;
}

// The ten little-endian bytes of the x87 real nearest to value (not a NaN),
// computed from its magnitude.
inline void EncodeExtended(long double value, unsigned char* raw)
{
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    std::uint64_t significand = 0;
    int exponent = 0;
    if (std::isinf(value)) {
        significand = std::uint64_t{1} << 63;
        exponent = 0x7FFF;
    } else if (value != 0) {
        int e = 0;
        const long double fraction = std::frexp(value, &e);  // value = fraction * 2^e, fraction in [0.5, 1)
        exponent = e - 1 + 16383;
        long double scaled =
            exponent > 0 ? std::nearbyint(std::ldexp(fraction, 64)) : std::nearbyint(std::ldexp(value, 16383 + 63 - 1));
        if (exponent > 0 && scaled == std::ldexp(1.0L, 64)) {  // rounded up to the next binade
            scaled = std::ldexp(1.0L, 63);
            ++exponent;
        }
        if (exponent >= 0x7FFF) {
            significand = std::uint64_t{1} << 63;
            exponent = 0x7FFF;
        } else {
            significand = static_cast<std::uint64_t>(scaled);
            if (exponent <= 0) exponent = (significand >> 63) != 0 ? 1 : 0;  // a denormal, or rounded up to normal
        }
    }
    for (int i = 0; i < 8; ++i) raw[i] = static_cast<unsigned char>(significand >> (8 * i));
    raw[8] = static_cast<unsigned char>(exponent & 0xFF);
    raw[9] = static_cast<unsigned char>((exponent >> 8) | (negative ? 0x80 : 0));
}

// The stream's ten bytes to a long double and back: the bytes themselves
// where long double is the x87 format, the conversions above elsewhere.
inline long double ExtendedFromBytes(const unsigned char* raw)
{
    if constexpr (!kLongDoubleIsX87) return DecodeExtended(raw);
    long double value = 0;
    std::memcpy(&value, raw, kExtendedBytes);
    return value;
}

inline void ExtendedToBytes(long double value, unsigned char* raw)
{
    if constexpr (!kLongDoubleIsX87) return EncodeExtended(value, raw);
    std::memcpy(raw, &value, kExtendedBytes);
}

}  // namespace vcl::detail
