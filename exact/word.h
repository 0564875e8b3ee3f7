// A machine-word integer whose arithmetic never wraps: every operation
// whose exact result does not fit throws Overflow instead, so that a
// computation on Words either gives the exact answer or says it cannot.
//
// Contract:
//  - Word holds a signed integer of kWordBits bits: the compiler's 128-bit
//    integer where it has one (GCC and Clang on 64-bit targets, MinGW-w64
//    and emscripten included), else 64 bits (32-bit ARM). Its range is
//    symmetric, [-kWordMax, kWordMax]: the one value without a negation is
//    refused too, so that -a and |a| never throw.
//  - +, -, *, /, % (truncating, as the built-in ones and cpp_int), unary -,
//    the compound forms and the comparisons behave exactly as on unbounded
//    integers whenever the result is in range; otherwise, and on a division
//    by zero, they throw Overflow. Nothing else throws.
//  - Examples: Word::PowerOfTen(18) * 100 is 10^20 with 128 bits and throws
//    Overflow with 64; Word::PowerOfTen(38) fits 128 bits, PowerOfTen(39)
//    throws; Word(7) / Word(-2) is -3 and Word(7) % Word(-2) is 1.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace rationary::exact {

// Why a computation on Words stopped: a value did not fit. The caller takes
// the arbitrary-precision path instead.
struct Overflow {};

class Word {
public:
#if defined(__SIZEOF_INT128__)
    using Value = __int128;
    using UnsignedValue = unsigned __int128;
    static constexpr int kBits = 128;
#else
    using Value = std::int64_t;
    using UnsignedValue = std::uint64_t;
    static constexpr int kBits = 64;
#endif
    // 2^(kBits - 1) - 1.
    static constexpr Value kMax = static_cast<Value>(~static_cast<UnsignedValue>(0) >> 1);

    constexpr Word() = default;
    template <std::integral T>
    constexpr Word(T value)  // NOLINT(google-explicit-constructor): an integer, as the literals in the formulas
    {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) > sizeof(Value)) {
                if (value > kMax || value < -kMax) throw Overflow{};
            }
            if constexpr (sizeof(T) == sizeof(Value)) {
                if (value < -kMax) throw Overflow{};
            }
        } else {
            if constexpr (sizeof(T) >= sizeof(Value)) {
                if (value > static_cast<UnsignedValue>(kMax)) throw Overflow{};
            }
        }
        value_ = static_cast<Value>(value);
    }

    // v must be in [-kMax, kMax].
    static constexpr Word FromValue(Value v)
    {
        Word w;
        w.value_ = v;
        return w;
    }
    constexpr Value value() const { return value_; }
    constexpr int sign() const { return value_ < 0 ? -1 : (value_ > 0 ? 1 : 0); }

    friend constexpr Word operator+(const Word& a, const Word& b) { return Checked(Add(a.value_, b.value_)); }
    friend constexpr Word operator-(const Word& a, const Word& b) { return Checked(Sub(a.value_, b.value_)); }
    friend constexpr Word operator*(const Word& a, const Word& b)
    {
        // Two 64-bit factors have a product of at most 2^126 in magnitude:
        // one multiplication, no overflow check.
        if constexpr (kBits == 128) {
            if (Fits64(a.value_) && Fits64(b.value_)) {
                return FromValue(static_cast<Value>(static_cast<std::int64_t>(a.value_)) *
                                 static_cast<std::int64_t>(b.value_));
            }
        }
        return Checked(Mul(a.value_, b.value_));
    }
    friend constexpr Word operator/(const Word& a, const Word& b)
    {
        if (b.value_ == 0) throw Overflow{};
        if (Small(a.value_) && Small(b.value_)) {
            return FromValue(static_cast<std::int64_t>(a.value_) / static_cast<std::int64_t>(b.value_));
        }
        return FromValue(a.value_ / b.value_);  // |a| <= kMax: no quotient overflows
    }
    friend constexpr Word operator%(const Word& a, const Word& b)
    {
        if (b.value_ == 0) throw Overflow{};
        if (Small(a.value_) && Small(b.value_)) {
            return FromValue(static_cast<std::int64_t>(a.value_) % static_cast<std::int64_t>(b.value_));
        }
        return FromValue(a.value_ % b.value_);
    }
    constexpr Word operator-() const { return FromValue(-value_); }
    constexpr Word& operator+=(const Word& b) { return *this = *this + b; }
    constexpr Word& operator-=(const Word& b) { return *this = *this - b; }
    constexpr Word& operator*=(const Word& b) { return *this = *this * b; }
    constexpr Word& operator/=(const Word& b) { return *this = *this / b; }
    constexpr Word& operator++() { return *this = *this + 1; }
    constexpr Word& operator--() { return *this = *this - 1; }

    friend constexpr bool operator==(const Word& a, const Word& b) { return a.value_ == b.value_; }
    friend constexpr std::strong_ordering operator<=>(const Word& a, const Word& b)
    {
        return a.value_ < b.value_
                   ? std::strong_ordering::less
                   : (a.value_ == b.value_ ? std::strong_ordering::equal : std::strong_ordering::greater);
    }

    // 10^n.
    static constexpr unsigned kMaxPowerOfTen = kBits == 128 ? 38 : 18;
    static constexpr Word PowerOfTen(unsigned n)
    {
        if (n > kMaxPowerOfTen) throw Overflow{};
        return FromValue(kPowersOfTen[n]);
    }

private:
    // Whether v is in (-2^63, 2^63), where the 64-bit division is exact and
    // much cheaper than the 128-bit one.
    static constexpr bool Small(Value v) { return Fits64(v) && static_cast<std::int64_t>(v) != INT64_MIN; }
    // Whether v is a 64-bit value: its high half is the sign of its low one.
    static constexpr bool Fits64(Value v) { return static_cast<Value>(static_cast<std::int64_t>(v)) == v; }
    struct Result {
        Value value;
        bool overflow;
    };
    static constexpr Result Add(Value a, Value b)
    {
        Value r = 0;
        const bool overflow = __builtin_add_overflow(a, b, &r);
        return {r, overflow};
    }
    static constexpr Result Sub(Value a, Value b)
    {
        Value r = 0;
        const bool overflow = __builtin_sub_overflow(a, b, &r);
        return {r, overflow};
    }
    static constexpr Result Mul(Value a, Value b)
    {
        Value r = 0;
        const bool overflow = __builtin_mul_overflow(a, b, &r);
        return {r, overflow};
    }
    static constexpr Word Checked(Result r)
    {
        if (r.overflow || r.value < -kMax) throw Overflow{};
        return FromValue(r.value);
    }

    static constexpr auto kPowersOfTen = [] {
        std::array<Value, kMaxPowerOfTen + 1> powers{};
        powers[0] = 1;
        for (unsigned i = 1; i <= kMaxPowerOfTen; ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();

    Value value_ = 0;
};

// The helpers the generic formulas call by name for either integer type.

// Quotient and remainder of a / b, truncating.
inline void divide_qr(const Word& a, const Word& b, Word& quotient, Word& remainder)
{
    quotient = a / b;
    remainder = Word::FromValue(a.value() - quotient.value() * b.value());  // |remainder| < |b|
}
// The index of the highest set bit of a > 0.
inline unsigned msb(const Word& a)
{
    const auto v = static_cast<Word::UnsignedValue>(a.value());
    if constexpr (Word::kBits > 64) {
        const auto high = static_cast<std::uint64_t>(v >> 32 >> 32);
        if (high != 0) return 127 - static_cast<unsigned>(std::countl_zero(high));
    }
    return 63 - static_cast<unsigned>(std::countl_zero(static_cast<std::uint64_t>(v)));
}
// gcd(|a|, |b|), gcd(0, 0) = 0.
Word gcd(const Word& a, const Word& b);
// The value of a small non-negative Word (a mantissa of the figures).
inline std::uint64_t SmallValue(const Word& a) { return static_cast<std::uint64_t>(a.value()); }
// floor(sqrt(a)) for a >= 0.
Word IntegerSquareRoot(const Word& a);
// Plain decimal, '-' for negatives, written at out (room for 41 bytes);
// returns the end.
char* WriteDecimal(char* out, const Word& a);
// The same for a 64-bit value (room for 20 bytes).
char* WriteDecimal(char* out, std::uint64_t a);
std::string DecimalText(const Word& a);

}  // namespace rationary::exact
