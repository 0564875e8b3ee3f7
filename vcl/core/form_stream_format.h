// Value-type bytes of the binary form stream, shared by its reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace vcl::detail
