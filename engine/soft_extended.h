// The x87 80-bit extended real in software: sign, 15-bit biased exponent and
// a 64-bit significand with an explicit integer bit, every operation rounded
// to nearest (ties to even) at 64 bits, in the x87 exponent range: overflow
// gives infinity, and results below 2^-16382 are denormals rounded once at
// their own precision, as the x87 unit with 64-bit precision control does.
// The results are those of the unit bit for bit, NaN payloads aside: a NaN
// operand comes back quieted, an invalid operation gives the unit's default
// NaN (negative, significand 0xC000000000000000).
//
// Everything is integer arithmetic on 64-bit words, constexpr, and the same
// on every processor and byte order.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "wide_integer.h"

namespace rationary {

// std::bit_cast, or the compiler's own where the standard library has none
// (the libc++ of Debian 12's emscripten).
template <class To, class From>
constexpr To BitCast(const From& from)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

class SoftExtended {
public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxField = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

    constexpr SoftExtended() = default;

    // Integers: exact, as the unit loads them.
    template <std::integral T>
    constexpr SoftExtended(T value)  // NOLINT: implicit, as for the built-in type
    {
        if constexpr (std::is_signed_v<T>) {
            const auto wide = static_cast<std::int64_t>(value);
            const std::uint64_t magnitude =
                wide < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide);
            *this = FromMagnitude(wide < 0, magnitude);
        } else {
            *this = FromMagnitude(false, static_cast<std::uint64_t>(value));
        }
    }

    // Binary floating point: exact for float and double; a wider long double
    // (binary128, double-double) is rounded once to nearest.
    constexpr SoftExtended(double value) { *this = FromDouble(value); }                // NOLINT: implicit
    constexpr SoftExtended(float value) : SoftExtended(static_cast<double>(value)) {}  // NOLINT: implicit
    SoftExtended(long double value) { *this = FromLongDouble(value); }                 // NOLINT: implicit

    static constexpr SoftExtended FromFields(bool negative, std::uint16_t exponentField, std::uint64_t significand)
    {
        SoftExtended x;
        x.signExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponentField & kMaxField));
        x.significand_ = significand;
        return x;
    }
    static constexpr SoftExtended Infinity(bool negative) { return FromFields(negative, kMaxField, kIntegerBit); }
    static constexpr SoftExtended DefaultNan() { return FromFields(true, kMaxField, kIntegerBit | kQuietBit); }

    constexpr bool Negative() const { return (signExponent_ & 0x8000) != 0; }
    constexpr std::uint16_t ExponentField() const { return signExponent_ & kMaxField; }
    constexpr std::uint64_t Significand() const { return significand_; }

    constexpr bool IsNan() const { return ExponentField() == kMaxField && (significand_ << 1) != 0; }
    constexpr bool IsInf() const { return ExponentField() == kMaxField && (significand_ << 1) == 0; }
    constexpr bool IsZero() const { return ExponentField() == 0 && significand_ == 0; }
    constexpr bool IsFinite() const { return ExponentField() != kMaxField; }

    constexpr SoftExtended operator-() const
    {
        SoftExtended x = *this;
        x.signExponent_ ^= 0x8000;
        return x;
    }

    friend constexpr SoftExtended Abs(SoftExtended x)
    {
        x.signExponent_ &= kMaxField;
        return x;
    }

    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) { return Multiply(a, b); }
    friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) { return Divide(a, b); }
    constexpr SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    constexpr SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    constexpr SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    constexpr SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // Unordered when either is a NaN; +0 == -0.
    friend constexpr bool operator==(SoftExtended a, SoftExtended b)
    {
        if (a.IsNan() || b.IsNan()) return false;
        if (a.IsZero() && b.IsZero()) return true;
        return a.signExponent_ == b.signExponent_ && a.significand_ == b.significand_;
    }
    friend constexpr bool operator<(SoftExtended a, SoftExtended b)
    {
        if (a.IsNan() || b.IsNan() || (a.IsZero() && b.IsZero())) return false;
        if (a.Negative() != b.Negative()) return a.Negative();
        const bool smaller = a.ExponentField() != b.ExponentField() ? a.ExponentField() < b.ExponentField()
                                                                    : a.significand_ < b.significand_;
        const bool equal = a.ExponentField() == b.ExponentField() && a.significand_ == b.significand_;
        return !equal && (smaller != a.Negative());
    }
    friend constexpr bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend constexpr bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend constexpr bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

    // Toward zero; the unit's integer indefinite (the most negative value)
    // for a NaN and anything outside the range.
    constexpr std::int64_t TruncToInt64() const
    {
        constexpr auto kIndefinite = std::numeric_limits<std::int64_t>::min();
        if (!IsFinite()) return kIndefinite;
        const int exponent = static_cast<int>(ExponentField()) - kBias;
        if (exponent < 0) return 0;
        if (exponent > 63) return kIndefinite;
        const std::uint64_t magnitude = significand_ >> (63 - exponent);
        if (Negative()) {
            return magnitude > kIntegerBit ? kIndefinite : static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
        }
        return magnitude >= kIntegerBit ? kIndefinite : static_cast<std::int64_t>(magnitude);
    }
    explicit constexpr operator std::int64_t() const { return TruncToInt64(); }
    explicit constexpr operator std::int32_t() const { return static_cast<std::int32_t>(TruncToInt64()); }

    // One rounding to nearest, with the target's subnormals and infinity.
    constexpr double ToDouble() const { return BitCast<double>(ToBinary<std::uint64_t, 53, 11>()); }
    constexpr float ToFloat() const { return BitCast<float>(ToBinary<std::uint32_t, 24, 8>()); }
    explicit constexpr operator double() const { return ToDouble(); }
    explicit constexpr operator float() const { return ToFloat(); }
    // Exact where long double holds 64 bits or more, else rounded once.
    explicit operator long double() const
    {
        if (IsNan()) return std::numeric_limits<long double>::quiet_NaN();
        const long double sign = Negative() ? -1.0L : 1.0L;
        if (IsInf()) return sign * std::numeric_limits<long double>::infinity();
        const int field = ExponentField();
        return sign * std::ldexp(static_cast<long double>(significand_), (field == 0 ? 1 : field) - kBias - 63);
    }

    // The integer part, toward zero, as an extended real (the sign of zero kept).
    friend constexpr SoftExtended Trunc(SoftExtended x)
    {
        if (!x.IsFinite()) return x.IsNan() ? x.Quieted() : x;
        const int exponent = static_cast<int>(x.ExponentField()) - kBias;
        if (exponent >= 63) return x;
        if (exponent < 0) return FromFields(x.Negative(), 0, 0);
        x.significand_ &= ~((std::uint64_t{1} << (63 - exponent)) - 1);
        return x;
    }

    // For test output: the value narrowed to double, then the exact fields.
    template <typename Stream>
    friend auto operator<<(Stream& out, SoftExtended x) -> decltype(out << 1.0)
    {
        return out << x.ToDouble() << " [" << (x.Negative() ? '-' : '+') << x.ExponentField() << ':' << x.significand_
                   << ']';
    }

private:
    // A finite nonzero value as significand * 2^(exponent - 63), the
    // significand normalised (integer bit set); denormals get exponents
    // below -16382.
    struct Unpacked {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };

    constexpr Unpacked Unpack() const
    {
        const int field = ExponentField();
        if (field != 0) return {Negative(), field - kBias, significand_};
        const int shift = std::countl_zero(significand_);
        return {Negative(), 1 - kBias - shift, significand_ << shift};
    }

    constexpr SoftExtended Quieted() const
    {
        SoftExtended x = *this;
        x.significand_ |= kQuietBit;
        return x;
    }

    static constexpr SoftExtended FromMagnitude(bool negative, std::uint64_t magnitude)
    {
        if (magnitude == 0) return SoftExtended();
        const int shift = std::countl_zero(magnitude);
        return FromFields(negative, static_cast<std::uint16_t>(kBias + 63 - shift), magnitude << shift);
    }

    static constexpr SoftExtended FromDouble(double value)
    {
        const auto bits = BitCast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto field = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (field == 0x7FF) {
            if (fraction == 0) return Infinity(negative);
            return FromFields(negative, kMaxField, kIntegerBit | kQuietBit | (fraction << 11));
        }
        if (field == 0) {
            if (fraction == 0) return FromFields(negative, 0, 0);
            const int shift = std::countl_zero(fraction);
            // fraction * 2^-1074, normalised.
            return FromFields(negative, static_cast<std::uint16_t>(kBias - 1074 + 63 - shift), fraction << shift);
        }
        return FromFields(negative, static_cast<std::uint16_t>(field - 1023 + kBias), kIntegerBit | (fraction << 11));
    }

    static SoftExtended FromLongDouble(long double value)
    {
        if constexpr (std::numeric_limits<long double>::digits <= 53) {
            return FromDouble(static_cast<double>(value));
        } else {
            if (std::isnan(value)) return FromDouble(static_cast<double>(value));
            if (std::isinf(value) || value == 0) return FromDouble(static_cast<double>(value));
            int exponent = 0;
            const long double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
            // The top 64 bits and what lies below them, both exact.
            const long double scaled = std::ldexp(fraction, 64);
            const long double top = std::trunc(scaled);
            const long double rest = scaled - top;
            const auto high = static_cast<std::uint64_t>(top);
            const std::uint64_t low = rest > 0.5L    ? 0x8000000000000001u
                                      : rest == 0.5L ? 0x8000000000000000u
                                      : rest > 0     ? 1u
                                                     : 0u;
            return Pack(std::signbit(value), exponent - 1, high, low);
        }
    }

    // Rounds (high + low / 2^64) * 2^(exponent - 63), high normalised, to the
    // format: nearest, ties to even, at 64 bits or at the denormal's
    // precision; infinity past the largest finite value. Of low only the top
    // bit and whether the rest is zero count.
    static constexpr SoftExtended Pack(bool negative, int exponent, std::uint64_t high, std::uint64_t low)
    {
        int field = exponent + kBias;
        if (field >= 1) {
            constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
            if (low > kHalf || (low == kHalf && (high & 1) != 0)) {
                ++high;
                if (high == 0) {
                    high = kIntegerBit;
                    ++field;
                }
            }
            if (field >= kMaxField) return Infinity(negative);
            return FromFields(negative, static_cast<std::uint16_t>(field), high);
        }
        const int shift = 1 - field;  // >= 1
        std::uint64_t significand = 0;
        bool roundBit = false;
        bool sticky = false;
        if (shift < 64) {
            significand = high >> shift;
            const std::uint64_t rest = high << (64 - shift);
            roundBit = (rest >> 63) != 0;
            sticky = (rest << 1) != 0 || low != 0;
        } else if (shift == 64) {
            roundBit = (high >> 63) != 0;
            sticky = (high << 1) != 0 || low != 0;
        } else {
            sticky = true;
        }
        if (roundBit && (sticky || (significand & 1) != 0)) ++significand;
        // Rounded up to 2^63: the smallest normal.
        return FromFields(negative, significand >= kIntegerBit ? 1 : 0, significand);
    }

    // The unit's choice between two NaN operands: the larger significand.
    static constexpr SoftExtended PropagateNan(SoftExtended a, SoftExtended b)
    {
        if (a.IsNan() && b.IsNan()) {
            const std::uint64_t sa = a.significand_ | kQuietBit, sb = b.significand_ | kQuietBit;
            if (sa != sb) return (sa > sb ? a : b).Quieted();
            return (a.Negative() ? b : a).Quieted();
        }
        return (a.IsNan() ? a : b).Quieted();
    }

    static constexpr SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract)
    {
        if (a.IsNan() || b.IsNan()) return PropagateNan(a, b);
        if (subtract) b = -b;
        if (a.IsInf() || b.IsInf()) {
            if (a.IsInf() && b.IsInf() && a.Negative() != b.Negative()) return DefaultNan();
            return a.IsInf() ? a : b;
        }
        if (a.IsZero() || b.IsZero()) {
            if (a.IsZero() && b.IsZero()) return FromFields(a.Negative() && b.Negative(), 0, 0);
            return a.IsZero() ? b : a;
        }
        Unpacked x = a.Unpack();
        Unpacked y = b.Unpack();
        if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
            const Unpacked t = x;
            x = y;
            y = t;
        }
        // y's significand aligned to x's, with every bit shifted out of the
        // 128 folded into the lowest.
        const int distance = x.exponent - y.exponent;
        std::uint64_t yHigh = 0;
        std::uint64_t yLow = 0;
        if (distance == 0) {
            yHigh = y.significand;
        } else if (distance < 64) {
            yHigh = y.significand >> distance;
            yLow = y.significand << (64 - distance);
        } else if (distance == 64) {
            yLow = y.significand;
        } else if (distance < 128) {
            yLow = (y.significand >> (distance - 64)) | ((y.significand << (128 - distance)) != 0 ? 1 : 0);
        } else {
            yLow = 1;
        }

        int exponent = x.exponent;
        std::uint64_t high;
        std::uint64_t low;
        if (x.negative == y.negative) {
            low = yLow;
            high = x.significand + yHigh;
            if (high < x.significand) {
                low = (low >> 1) | (high << 63) | (low & 1);
                high = (high >> 1) | kIntegerBit;
                ++exponent;
            }
        } else {
            low = std::uint64_t{0} - yLow;
            high = x.significand - yHigh - (yLow != 0 ? 1 : 0);
            if (high == 0 && low == 0) return SoftExtended();  // exact cancellation: +0
            if (high == 0) {
                const int shift = std::countl_zero(low);
                high = low << shift;
                low = 0;
                exponent -= 64 + shift;
            } else if (const int shift = std::countl_zero(high); shift != 0) {
                high = (high << shift) | (low >> (64 - shift));
                low <<= shift;
                exponent -= shift;
            }
        }
        return Pack(x.negative, exponent, high, low);
    }

    static constexpr SoftExtended Multiply(SoftExtended a, SoftExtended b)
    {
        if (a.IsNan() || b.IsNan()) return PropagateNan(a, b);
        const bool negative = a.Negative() != b.Negative();
        if (a.IsInf() || b.IsInf()) {
            if (a.IsZero() || b.IsZero()) return DefaultNan();
            return Infinity(negative);
        }
        if (a.IsZero() || b.IsZero()) return FromFields(negative, 0, 0);
        const Unpacked x = a.Unpack();
        const Unpacked y = b.Unpack();
        const wide::U128 product = wide::Multiply(x.significand, y.significand);  // [2^126, 2^128)
        if ((product.high >> 63) != 0) return Pack(negative, x.exponent + y.exponent + 1, product.high, product.low);
        return Pack(negative, x.exponent + y.exponent, (product.high << 1) | (product.low >> 63), product.low << 1);
    }

    static constexpr SoftExtended Divide(SoftExtended a, SoftExtended b)
    {
        if (a.IsNan() || b.IsNan()) return PropagateNan(a, b);
        const bool negative = a.Negative() != b.Negative();
        if (a.IsInf()) return b.IsInf() ? DefaultNan() : Infinity(negative);
        if (b.IsInf()) return FromFields(negative, 0, 0);
        if (b.IsZero()) return a.IsZero() ? DefaultNan() : Infinity(negative);
        if (a.IsZero()) return FromFields(negative, 0, 0);
        const Unpacked x = a.Unpack();
        const Unpacked y = b.Unpack();
        // A 64-bit quotient with its integer bit: x * 2^63 / y when x >= y,
        // else x * 2^64 / y.
        const bool larger = x.significand >= y.significand;
        const wide::QuotientRemainder division =
            larger ? wide::Divide(x.significand >> 1, x.significand << 63, y.significand)
                   : wide::Divide(x.significand, 0, y.significand);
        // The remainder against half the divisor gives the rounding.
        const std::uint64_t r = division.remainder;
        const std::uint64_t low = r == 0                   ? 0
                                  : r > y.significand - r  ? 0x8000000000000001u
                                  : r == y.significand - r ? 0x8000000000000000u
                                                           : 1u;
        return Pack(negative, x.exponent - y.exponent - (larger ? 0 : 1), division.quotient, low);
    }

    // To an IEEE binary format of Precision significand bits (the hidden one
    // included) and ExponentBits exponent bits.
    template <typename Word, int Precision, int ExponentBits>
    constexpr Word ToBinary() const
    {
        constexpr int kTotal = static_cast<int>(sizeof(Word) * 8);
        constexpr int kFieldMax = (1 << ExponentBits) - 1;
        constexpr int kTargetBias = kFieldMax / 2;
        constexpr Word kFractionMask = (Word{1} << (Precision - 1)) - 1;
        const Word sign = Negative() ? Word{1} << (kTotal - 1) : 0;
        const Word infinity = static_cast<Word>(Word(kFieldMax) << (Precision - 1));
        if (IsNan()) {
            const auto payload = static_cast<Word>(significand_ >> (64 - Precision)) & kFractionMask;
            return sign | infinity | payload | (Word{1} << (Precision - 2));
        }
        if (IsInf()) return sign | infinity;
        if (IsZero()) return sign;
        const Unpacked x = Unpack();
        int field = x.exponent + kTargetBias;
        // Bits dropped from the 64-bit significand: 64 - Precision for a
        // normal result, more for a subnormal.
        const int shift = 64 - Precision + (field >= 1 ? 0 : 1 - field);
        std::uint64_t kept = 0;
        bool roundBit = false;
        bool sticky = false;
        if (shift < 64) {
            kept = x.significand >> shift;
            const std::uint64_t rest = x.significand << (64 - shift);
            roundBit = (rest >> 63) != 0;
            sticky = (rest << 1) != 0;
        } else if (shift == 64) {
            roundBit = (x.significand >> 63) != 0;
            sticky = (x.significand << 1) != 0;
        }
        if (roundBit && (sticky || (kept & 1) != 0)) ++kept;
        if (field < 1) {
            // A subnormal; rounded up to 2^(Precision-1) it is the smallest
            // normal, which the same bits encode.
            return sign | static_cast<Word>(kept);
        }
        if (kept >> Precision) {  // rounded up to the next power of two
            kept >>= 1;
            ++field;
        }
        if (field >= kFieldMax) return sign | infinity;
        return sign | static_cast<Word>(Word(field) << (Precision - 1)) | (static_cast<Word>(kept) & kFractionMask);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

constexpr bool IsNan(SoftExtended x) { return x.IsNan(); }
constexpr bool IsInf(SoftExtended x) { return x.IsInf(); }
constexpr bool IsFinite(SoftExtended x) { return x.IsFinite(); }
constexpr bool SignBit(SoftExtended x) { return x.Negative(); }
constexpr double ToDouble(SoftExtended x) { return x.ToDouble(); }
constexpr float ToFloat(SoftExtended x) { return x.ToFloat(); }
constexpr std::int64_t TruncToInt64(SoftExtended x) { return x.TruncToInt64(); }

}  // namespace rationary
