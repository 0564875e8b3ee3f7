// The software extended arithmetic against its two references: the x87 unit
// (where long double is its format), bit for bit, and GNU MPFR at 64 bits in
// the x87 exponent range, with its subnormals, value for value.
//
// The operands come from seeded families that aim at what is hard to get
// right: ties and carries of the rounding, cancellation, results near
// overflow and near zero, denormals, and the operations the parser and the
// search actually perform. RATIONARY_SOFT_PAIRS (default 10,000,000) is the
// number of operand pairs per operation checked against the unit;
// RATIONARY_MPFR_PAIRS (default 400,000) those also checked against MPFR.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

// MPFR's prototypes with intmax_t need <stdint.h> before the header.
#include <stdint.h>  // NOLINT
#include <mpfr.h>

#include "engine/power_of_ten_table.h"
#include "engine/soft_extended.h"
#include "engine/wide_integer.h"

namespace {

using rationary::SoftExtended;

constexpr bool kHaveX87 = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

long EnvironmentCount(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string Describe(SoftExtended x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%c%04X:%016" PRIX64, x.Negative() ? '-' : '+', x.ExponentField(),
                  x.Significand());
    return buffer;
}

bool SameBits(SoftExtended a, SoftExtended b)
{
    return a.Negative() == b.Negative() && a.ExponentField() == b.ExponentField() && a.Significand() == b.Significand();
}

// The hardware's long double from the fields and back, where it is x87.
long double ToHardware(SoftExtended x)
{
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = x.Significand();
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(significand >> (8 * i));
    const unsigned signExponent = (x.Negative() ? 0x8000u : 0u) | x.ExponentField();
    bytes[8] = static_cast<unsigned char>(signExponent);
    bytes[9] = static_cast<unsigned char>(signExponent >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

SoftExtended FromHardware(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
    const unsigned signExponent = bytes[8] | (bytes[9] << 8);
    return SoftExtended::FromFields((signExponent & 0x8000) != 0, signExponent & 0x7FFF, significand);
}

// Operand families. Each draws a value with a given kind of significand and
// exponent; pairs combine two draws, often with related exponents so that
// the operations meet at the interesting places.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Bits() { return random_(); }
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }

    std::uint64_t Significand()
    {
        switch (Below(8)) {
            case 0: return ~std::uint64_t{0} << Below(64);                    // runs of ones: carries
            case 1: return (std::uint64_t{1} << 63) | (Bits() >> Below(64));  // few bits below the top
            case 2: return (std::uint64_t{1} << 63) | (Bits() << Below(64));  // trailing zeros: exact results, ties
            case 3: return ~std::uint64_t{0} - Below(4);
            case 4: return (std::uint64_t{1} << 63) + Below(4);
            default: return Bits() | (std::uint64_t{1} << 63);
        }
    }

    // A biased exponent field anywhere, crowded at the ends and the middle.
    int Field()
    {
        switch (Below(6)) {
            case 0: return 1 + static_cast<int>(Below(80));             // near the smallest normals
            case 1: return 0x7FFE - static_cast<int>(Below(80));        // near overflow
            case 2: return 0x3FFF - 80 + static_cast<int>(Below(160));  // near 1
            default: return 1 + static_cast<int>(Below(0x7FFE));
        }
    }

    SoftExtended Value()
    {
        const bool negative = Below(2) != 0;
        switch (Below(40)) {
            case 0: return SoftExtended::FromFields(negative, 0, Bits() >> (1 + Below(63)));  // denormal
            case 1: return SoftExtended::FromFields(negative, 0, 0);
            case 2:
                if (Below(8) == 0) return SoftExtended::FromFields(negative, 0x7FFF, Significand() | (1ull << 62));
                return SoftExtended::Infinity(negative);
            case 3: return SoftExtended(static_cast<std::int64_t>(Bits()) >> Below(64));  // integers
            default: return SoftExtended::FromFields(negative, static_cast<std::uint16_t>(Field()), Significand());
        }
    }

    // A second operand near the first in exponent (cancellation, carries,
    // alignment by few bits), or one whose product or quotient with the first
    // lands near overflow or in the denormals, or anything at all.
    SoftExtended Partner(SoftExtended a, char operation)
    {
        const bool negative = Below(2) != 0;
        const int fieldA = a.ExponentField() == 0 ? 1 : a.ExponentField();
        int field = 0;
        switch (Below(4)) {
            case 0: field = fieldA + static_cast<int>(Below(140)) - 70; break;
            case 1:
                if (operation == '*') {
                    field = 0x3FFF * 2 - fieldA + static_cast<int>(Below(20)) - 10 +
                            (Below(2) ? 16383 : -16383 - 64 + static_cast<int>(Below(64)));
                } else if (operation == '/') {
                    field = fieldA + (Below(2) ? 16383 : -16383) + static_cast<int>(Below(70)) - 35;
                } else {
                    field = fieldA + static_cast<int>(Below(3)) - 1;
                    if (Below(2))
                        return SoftExtended::FromFields(!a.Negative(), a.ExponentField(), a.Significand() ^ Below(16));
                }
                break;
            case 2: return Value();
            default: field = fieldA + static_cast<int>(Below(8)) - 4; break;
        }
        if (field < 1 || field > 0x7FFE) return Value();
        return SoftExtended::FromFields(negative, static_cast<std::uint16_t>(field), Significand());
    }

private:
    std::mt19937_64 random_;
};

// MPFR at the x87 format: 64 bits, subnormals from 2^-16445, overflow past
// (2 - 2^-63) 2^16383.
class Mpfr {
public:
    Mpfr()
    {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        mpfr_inits2(64, a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Mpfr() { mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr)); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;

    // The result of the operation, or an empty string when it equals soft.
    std::string Check(char operation, SoftExtended a, SoftExtended b, SoftExtended soft)
    {
        Set(a_, a);
        Set(b_, b);
        int ternary = 0;
        switch (operation) {
            case '+': ternary = mpfr_add(r_, a_, b_, MPFR_RNDN); break;
            case '-': ternary = mpfr_sub(r_, a_, b_, MPFR_RNDN); break;
            case '*': ternary = mpfr_mul(r_, a_, b_, MPFR_RNDN); break;
            default: ternary = mpfr_div(r_, a_, b_, MPFR_RNDN); break;
        }
        mpfr_subnormalize(r_, ternary, MPFR_RNDN);
        Set(a_, soft);
        if (mpfr_nan_p(r_) ? soft.IsNan()
                           : !soft.IsNan() && mpfr_equal_p(r_, a_) && !mpfr_signbit(r_) == !soft.Negative()) {
            return "";
        }
        char buffer[128];
        mpfr_snprintf(buffer, sizeof buffer, "%.25RNg", r_);
        return buffer;
    }

private:
    static void Set(mpfr_t target, SoftExtended x)
    {
        if (x.IsNan()) {
            mpfr_set_nan(target);
        } else if (x.IsInf()) {
            mpfr_set_inf(target, x.Negative() ? -1 : 1);
        } else if (x.IsZero()) {
            mpfr_set_zero(target, x.Negative() ? -1 : 1);
        } else {
            const int field = x.ExponentField() == 0 ? 1 : x.ExponentField();
            // Exact: 64 bits into 64 bits, the exponent inside the range.
            mpfr_set_uj_2exp(target, x.Significand(), field - 16383 - 63, MPFR_RNDN);
            if (x.Negative()) mpfr_neg(target, target, MPFR_RNDN);
        }
    }

    mpfr_t a_, b_, r_;
};

SoftExtended Apply(char operation, SoftExtended a, SoftExtended b)
{
    switch (operation) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

long double ApplyHardware(char operation, long double a, long double b)
{
    volatile long double x = a;  // no folding: the unit computes
    switch (operation) {
        case '+': return x + b;
        case '-': return x - b;
        case '*': return x * b;
        default: return x / b;
    }
}

// Two NaN operands: the unit's choice between their payloads is not a
// contract of ours; only the result's being a NaN is.
bool Matches(SoftExtended a, SoftExtended b, SoftExtended soft, SoftExtended hardware)
{
    if (a.IsNan() && b.IsNan()) return soft.IsNan() && hardware.IsNan();
    return SameBits(soft, hardware);
}

class Arithmetic : public ::testing::TestWithParam<char> {};

TEST_P(Arithmetic, SeededPairsEqualTheUnitAndMpfr)
{
    const char operation = GetParam();
    const long pairs = EnvironmentCount("RATIONARY_SOFT_PAIRS", 10000000);
    const long mpfrPairs = EnvironmentCount("RATIONARY_MPFR_PAIRS", 400000);
    Operands operands(0x5EED0000u + static_cast<unsigned char>(operation));
    Mpfr mpfr;
    int failures = 0;
    for (long i = 0; i < pairs && failures < 10; ++i) {
        const SoftExtended a = operands.Value();
        const SoftExtended b = operands.Below(2) ? operands.Partner(a, operation) : operands.Value();
        const SoftExtended soft = Apply(operation, a, b);
        if (kHaveX87) {
            const SoftExtended hardware = FromHardware(ApplyHardware(operation, ToHardware(a), ToHardware(b)));
            if (!Matches(a, b, soft, hardware)) {
                ADD_FAILURE() << Describe(a) << ' ' << operation << ' ' << Describe(b) << ": soft " << Describe(soft)
                              << ", x87 " << Describe(hardware);
                ++failures;
            }
        }
        if (i < mpfrPairs) {
            const std::string expected = mpfr.Check(operation, a, b, soft);
            if (!expected.empty()) {
                ADD_FAILURE() << Describe(a) << ' ' << operation << ' ' << Describe(b) << ": soft " << Describe(soft)
                              << ", MPFR " << expected;
                ++failures;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Arithmetic, ::testing::Values('+', '-', '*', '/'),
                         [](const auto& info) -> std::string {
                             switch (info.param) {
                                 case '+': return "Add";
                                 case '-': return "Subtract";
                                 case '*': return "Multiply";
                                 default: return "Divide";
                             }
                         });

// The engine's own sequences: the parser's digit steps on long digit strings
// and its division by the power of ten, the search's steps at every
// denominator for targets of all sizes.
TEST(EngineSteps, ParserAndSearchStepsEqualTheUnit)
{
    if (!kHaveX87) GTEST_SKIP() << "no x87 unit here: the MPFR checks cover the operations";
    const long targets = EnvironmentCount("RATIONARY_SOFT_PAIRS", 10000000) / 500;
    Operands operands(0x5EED0042u);
    int failures = 0;
    auto check = [&](const char* what, SoftExtended soft, long double hardware) {
        if (failures < 10 && !SameBits(soft, FromHardware(hardware))) {
            ADD_FAILURE() << what << ": soft " << Describe(soft) << ", x87 " << Describe(FromHardware(hardware));
            ++failures;
        }
    };
    for (long t = 0; t < targets; ++t) {
        // A digit string of 1 to 60 digits, some of them fraction digits.
        const int digits = 1 + static_cast<int>(operands.Below(60));
        SoftExtended soft = 0;
        volatile long double hardware = 0;
        for (int i = 0; i < digits; ++i) {
            const int code = '0' + static_cast<int>(operands.Below(10));
            soft = soft * 10;
            hardware = hardware * 10;
            check("v * 10", soft, hardware);
            soft = soft + SoftExtended(code);
            hardware = hardware + static_cast<long double>(code);
            check("v + code", soft, hardware);
            soft = soft - 48;
            hardware = hardware - 48;
            check("v - 48", soft, hardware);
        }
        const int decimals = static_cast<int>(operands.Below(digits + 1));
        const auto& power = rationary::kPowersOfTen[decimals];
        const SoftExtended powerSoft = SoftExtended::FromFields(false, power.exponentField, power.significand);
        const SoftExtended x = soft / powerSoft;
        const long double xHardware = hardware / ToHardware(powerSoft);
        check("v / 10^k", x, xHardware);

        // The search's step at a few denominators.
        for (int j = 0; j < 20; ++j) {
            const std::int64_t qInt = 1 + static_cast<std::int64_t>(operands.Below(99999));
            const SoftExtended q = qInt;
            const long double qHardware = static_cast<long double>(qInt);
            const SoftExtended product = q * x;
            const long double productHardware = qHardware * xHardware;
            check("q * x", product, productHardware);
            if (!(product < SoftExtended(std::numeric_limits<std::int64_t>::max()))) continue;
            const std::int64_t n = product.TruncToInt64();
            ASSERT_EQ(n, static_cast<std::int64_t>(productHardware));
            for (const std::int64_t p : {n, n + 1}) {
                const SoftExtended c = SoftExtended(p) / q;
                const long double cHardware = static_cast<long double>(p) / qHardware;
                check("p / q", c, cHardware);
                const SoftExtended e = Abs(c - x);
                const long double eHardware = std::fabs(cHardware - xHardware);
                check("|c - x|", e, eHardware);
                const SoftExtended bound = SoftExtended(0xE4F92E2DFF6EC800u) / SoftExtended(0x1p65) / (q * q);
                const long double boundHardware = 0xE4F92E2DFF6EC800u / 0x1p65L / (qHardware * qHardware);
                check("H / q^2", bound, boundHardware);
                const float r = (e / bound).ToFloat();
                const auto rHardware = static_cast<float>(eHardware / boundHardware);
                ASSERT_EQ(std::memcmp(&r, &rHardware, sizeof r), 0) << Describe(e) << " / " << Describe(bound);
                ASSERT_EQ(e < bound, eHardware < boundHardware);
            }
        }
    }
}

// Conversions and comparisons on the same families.
TEST(Conversions, NarrowingTruncationAndComparisonsEqualTheUnit)
{
    if (!kHaveX87) GTEST_SKIP() << "no x87 unit here";
    const long count = EnvironmentCount("RATIONARY_SOFT_PAIRS", 10000000) / 4;
    Operands operands(0x5EED0077u);
    int failures = 0;
    for (long i = 0; i < count && failures < 10; ++i) {
        SoftExtended x = operands.Value();
        // Values near the ends of the float, double and int64 ranges, and
        // the two formats' subnormals.
        if (operands.Below(3) == 0) {
            constexpr int kAnchors[] = {1023, -1022, -1074, 127, -126, -149, 63, 0};
            const int field = 0x3FFF + kAnchors[operands.Below(8)] + static_cast<int>(operands.Below(80)) - 40;
            x = SoftExtended::FromFields(operands.Below(2) != 0, static_cast<std::uint16_t>(field),
                                         operands.Significand());
        }
        const long double h = ToHardware(x);
        const double d = x.ToDouble();
        const auto dHardware = static_cast<double>(h);
        const float f = x.ToFloat();
        const auto fHardware = static_cast<float>(h);
        const bool nan = x.IsNan();
        if ((!nan && std::memcmp(&d, &dHardware, sizeof d) != 0) || (nan && !std::isnan(d))) {
            ADD_FAILURE() << Describe(x) << " to double: " << d << ", x87 " << dHardware;
            ++failures;
        }
        if ((!nan && std::memcmp(&f, &fHardware, sizeof f) != 0) || (nan && !std::isnan(f))) {
            ADD_FAILURE() << Describe(x) << " to float: " << f << ", x87 " << fHardware;
            ++failures;
        }
        if (!nan) {
            EXPECT_TRUE(SameBits(Trunc(x), FromHardware(std::trunc(h)))) << Describe(x);
            if (std::fabs(h) < 0x1p63L) {
                EXPECT_EQ(x.TruncToInt64(), static_cast<std::int64_t>(h)) << Describe(x);
            }
            EXPECT_TRUE(SameBits(SoftExtended(d), FromHardware(static_cast<long double>(d)))) << d;
            EXPECT_TRUE(SameBits(SoftExtended(f), FromHardware(static_cast<long double>(f)))) << f;
        }
        const std::int64_t integer = static_cast<std::int64_t>(operands.Bits()) >> operands.Below(64);
        EXPECT_TRUE(SameBits(SoftExtended(integer), FromHardware(static_cast<long double>(integer)))) << integer;

        const SoftExtended y = operands.Below(4) == 0 ? x : operands.Partner(x, '+');
        const long double g = ToHardware(y);
        const bool expected[] = {h<g, h <= g, h> g, h >= g, h == g, h != g};
        const bool actual[] = {x<y, x <= y, x> y, x >= y, x == y, x != y};
        for (int k = 0; k < 6; ++k) {
            if (expected[k] != actual[k]) {
                ADD_FAILURE() << Describe(x) << " vs " << Describe(y) << ": comparison " << k;
                ++failures;
            }
        }
    }
}

// The edges, one by one: what the seeded families may reach only rarely.
TEST(Edges, SpecialValuesOverflowAndUnderflow)
{
    const SoftExtended largest = SoftExtended::FromFields(false, 0x7FFE, ~std::uint64_t{0});
    const SoftExtended smallestNormal = SoftExtended::FromFields(false, 1, std::uint64_t{1} << 63);
    const SoftExtended smallestDenormal = SoftExtended::FromFields(false, 0, 1);
    const SoftExtended one = 1;
    const SoftExtended two = 2;
    struct Case {
        SoftExtended result;
        SoftExtended expected;
        const char* what;
    } cases[] = {
        {largest * two, SoftExtended::Infinity(false), "overflow"},
        {largest + largest, SoftExtended::Infinity(false), "overflow by addition"},
        {-largest * two, SoftExtended::Infinity(true), "negative overflow"},
        {smallestNormal / two, SoftExtended::FromFields(false, 0, std::uint64_t{1} << 62), "exact denormal"},
        {smallestDenormal / two, SoftExtended(), "half the smallest denormal ties to 0"},
        {smallestDenormal * SoftExtended(1.5), SoftExtended::FromFields(false, 0, 2), "1.5 ulp ties to even 2"},
        {(smallestNormal - smallestDenormal) + smallestDenormal, smallestNormal, "denormal back to normal"},
        {one - one, SoftExtended(), "exact cancellation is +0"},
        {-SoftExtended() + -SoftExtended(), -SoftExtended(), "-0 + -0"},
        {one / SoftExtended(), SoftExtended::Infinity(false), "division by zero"},
        {SoftExtended::Infinity(false) - SoftExtended::Infinity(false), SoftExtended::DefaultNan(), "inf - inf"},
        {SoftExtended() / SoftExtended(), SoftExtended::DefaultNan(), "0 / 0"},
        {SoftExtended::Infinity(true) * SoftExtended(), SoftExtended::DefaultNan(), "inf * 0"},
        {Trunc(SoftExtended(-2.75)), SoftExtended(-2.0), "trunc"},
        {Trunc(SoftExtended(-0.75)), -SoftExtended(), "trunc keeps the sign of zero"},
    };
    for (const Case& c : cases) EXPECT_TRUE(SameBits(c.result, c.expected)) << c.what << ": " << Describe(c.result);

    EXPECT_EQ(largest.ToDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(smallestNormal.ToDouble(), 0.0);
    EXPECT_EQ(SoftExtended(0x1p-1074).ToDouble(), 0x1p-1074);
    const auto powerOfTwo = [](int exponent) {
        return SoftExtended::FromFields(false, static_cast<std::uint16_t>(0x3FFF + exponent), std::uint64_t{1} << 63);
    };
    EXPECT_EQ(powerOfTwo(-1075).ToDouble(), 0.0);  // the tie goes to the even 0
    EXPECT_EQ((powerOfTwo(-1075) + powerOfTwo(-1130)).ToDouble(), 0x1p-1074);
    EXPECT_EQ(SoftExtended(std::numeric_limits<std::int64_t>::min()).TruncToInt64(),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SoftExtended(0x1p63).TruncToInt64(), std::numeric_limits<std::int64_t>::min());  // out of range
    EXPECT_FALSE(SoftExtended::DefaultNan() == SoftExtended::DefaultNan());
    EXPECT_TRUE(SoftExtended::DefaultNan() != SoftExtended::DefaultNan());
    EXPECT_TRUE(SoftExtended() == -SoftExtended());
    static_assert((SoftExtended(1) / SoftExtended(3)).Significand() == 0xAAAAAAAAAAAAAAABu);  // constexpr
}

// The two halves of the 128-bit helpers agree, the portable one being what
// 32-bit targets compute with.
TEST(WideInteger, PortableProductAndQuotientEqualTheCompilers)
{
    std::mt19937_64 random(99);
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        const auto product = rationary::wide::MultiplyPortable(a, b);
        const auto expected = rationary::wide::Multiply(a, b);
        ASSERT_EQ(product.high, expected.high);
        ASSERT_EQ(product.low, expected.low);
        const std::uint64_t divisor = b == 0 ? 1 : b;
        const std::uint64_t high = a % divisor;
        const std::uint64_t low = random();
        const auto quotient = rationary::wide::DividePortable(high, low, divisor);
        // Checked by multiplying back: quotient * divisor + remainder.
        const auto back = rationary::wide::MultiplyPortable(quotient.quotient, divisor);
        const std::uint64_t sumLow = back.low + quotient.remainder;
        ASSERT_LT(quotient.remainder, divisor);
        ASSERT_EQ(sumLow, low);
        ASSERT_EQ(back.high + (sumLow < back.low ? 1 : 0), high);
    }
}

}  // namespace
