#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/lines.h"
#include "engine/render.h"
#include "engine/wide_integer.h"
#include "render_values.h"

namespace {

using rationary::DecimalSeparator;
using rationary::Extended;
using rationary::FloatToStr;
using rationary::IntToStr;
using rationary::ScopedDecimalSeparator;

struct RenderCase {
    Extended value;
    const char* expected;
};

class FloatToStrCases : public ::testing::TestWithParam<RenderCase> {};

TEST_P(FloatToStrCases, RendersFifteenSignificantDigits)
{
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    GeneralFormat, FloatToStrCases,
    ::testing::Values(RenderCase{0, "0"}, RenderCase{-0.0L, "0"}, RenderCase{12, "12"}, RenderCase{3, "3"},
                      // E = -2 and E = -3 are still fixed, E = -4 is not.
                      RenderCase{0.001, "0.001"}, RenderCase{0.0001, "0.0001"}, RenderCase{0.00001, "1E-5"},
                      RenderCase{0.000012345, "1.2345E-5"},
                      // E = 15 is the last fixed exponent: a 15-digit integer, and 10^14.
                      RenderCase{123456789012345.0L, "123456789012345"}, RenderCase{1e14L, "100000000000000"},
                      RenderCase{1e15L, "1E15"}, RenderCase{1234567890123456.0L, "1.23456789012346E15"},
                      RenderCase{1.5e20L, "1.5E20"},
                      // Trailing zeros go; rounding at the 15th digit may carry into a new digit.
                      RenderCase{12.5, "12.5"}, RenderCase{0.1, "0.1"}, RenderCase{9.9999999999999999L, "10"},
                      RenderCase{999999999999999.9L, "1E15"}, RenderCase{0.000999999999999999999L, "0.001"},
                      // Negatives.
                      RenderCase{-2.5, "-2.5"}, RenderCase{-0.00001, "-1E-5"},
                      RenderCase{-123456789012345.0L, "-123456789012345"},
                      // Values the result lines show: doubles widened to extended.
                      RenderCase{static_cast<double>(22.0L / 7), "3.14285714285714"},
                      RenderCase{static_cast<double>(9563.0L / 3044), "3.1415900131406"},
                      RenderCase{static_cast<double>(0.31660486493L), "0.31660486493"},
                      RenderCase{static_cast<double>(static_cast<float>(0.31660486493L)), "0.316604852676392"},
                      RenderCase{5.45478671478959e-19, "5.45478671478959E-19"},
                      // Beyond the double range and below it: the extended digits themselves.
                      RenderCase{1e400L, "1E400"}, RenderCase{-2.5e-400L, "-2.5E-400"},
                      RenderCase{1.2345678901234567e308L * 100, "1.23456789012346E310"},
                      // Ties at the 15th digit go to the even neighbour; the extremes of both formats.
                      RenderCase{1234567890123455.0L, "1.23456789012346E15"},
                      RenderCase{1234567890123445.0L, "1.23456789012344E15"},
                      RenderCase{0.1000000000000005L, "0.100000000000001"},
                      RenderCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
                      RenderCase{std::numeric_limits<double>::max(), "1.79769313486232E308"},
                      RenderCase{std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
                      RenderCase{std::numeric_limits<Extended>::denorm_min(), "3.64519953188247E-4951"},
                      RenderCase{std::numeric_limits<Extended>::infinity(), "INF"},
                      RenderCase{-std::numeric_limits<Extended>::infinity(), "-INF"},
                      RenderCase{std::numeric_limits<Extended>::quiet_NaN(), "NAN"}));

TEST(FloatToStr, UsesTheDecimalSeparatorSetting)
{
    {
        const ScopedDecimalSeparator comma(',');
        EXPECT_EQ(DecimalSeparator, ',');
        EXPECT_EQ(FloatToStr(static_cast<double>(22.0L / 7)), "3,14285714285714");
        EXPECT_EQ(FloatToStr(0.001), "0,001");
        EXPECT_EQ(FloatToStr(1.5e20L), "1,5E20");
        EXPECT_EQ(FloatToStr(12), "12");
        EXPECT_EQ(FloatToStr(1e-5L), "1E-5");
    }
    EXPECT_EQ(DecimalSeparator, '.');
    EXPECT_EQ(FloatToStr(0.5), "0.5");
    // The explicit forms read no setting.
    EXPECT_EQ(FloatToStr(2.5, ','), "2,5");
    std::string out = "x=";
    rationary::AppendFloatToStr(out, 1.5e20L, ';');
    EXPECT_EQ(out, "x=1;5E20");
}

TEST(IntToStr, PlainDecimal)
{
    const struct {
        std::int64_t value;
        const char* expected;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-42, "-42"},
                 {99999, "99999"},
                 {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
                 {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.expected);
    // Each length on both sides of its bounds, where the digits are written
    // by pieces of their own.
    for (std::int64_t power = 1; power <= 1000000000000LL; power *= 10) {
        for (const std::int64_t value : {power - 1, power, power + 1, 2 * power - 1, 5 * power + 3}) {
            EXPECT_EQ(IntToStr(value), std::to_string(value));
            EXPECT_EQ(IntToStr(-value), std::to_string(-value));
        }
    }
}

// The general format laid out from the C library's "%.14Le" digits: the
// oracle for the digits, the layout by the format's rule.
std::string ReferenceFloatToStr(Extended value)
{
    if (value == 0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", value);
    std::string digits;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int E = std::atoi(p + 1) + 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (E >= -3 && E <= 15) {
        if (E <= 0) return out + "0." + std::string(-E, '0') + digits;
        if (k <= E) return out + digits + std::string(E - k, '0');
        return out + digits.substr(0, E) + "." + digits.substr(E);
    }
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    return out + "E" + std::to_string(E - 1);
}

std::string ReferenceFractionPart(Extended x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.18Lf", x - std::trunc(x));
    return text;
}

long ValueCount()
{
    const char* count = std::getenv("RATIONARY_RENDER_VALUES");
    return count != nullptr ? std::atol(count) : 100000;
}

// In two halves of their own seeds, so that a parallel run takes both cores.
class SeededValues : public ::testing::TestWithParam<int> {};

TEST_P(SeededValues, FloatToStrAndFractionPartsAgreeWithTheCLibrary)
{
    rationary::render_values::ValueSource source(20261217 + GetParam());
    const long count = (ValueCount() + 1) / 2;
    Extended previous = 0;
    std::string previousPart = ReferenceFractionPart(0);
    for (long i = 0; i < count; ++i) {
        const Extended value = source.Next();
        // Infinities and NaNs are the table's above; the reference lays out finite digits.
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(FloatToStr(value), ReferenceFloatToStr(value)) << std::hexfloat << value << " (value " << i << ")";
        const auto narrow = static_cast<double>(value);
        if (std::isfinite(narrow)) {
            char text[rationary::kFloatTextSize];
            const std::string ours(text, rationary::WriteDoubleToStr(text, narrow, '.'));
            ASSERT_EQ(ours, ReferenceFloatToStr(narrow)) << std::hexfloat << narrow << " (value " << i << ")";
        }
        const std::string fractionPart = ReferenceFractionPart(value);
        ASSERT_EQ(rationary::lines_detail::FractionPartText(value), fractionPart)
            << std::hexfloat << value << " (value " << i << ")";
        // The count against the renderings, with the value before.
        int count = -1;
        if (value != previous) {
            count = 0;
            for (std::size_t j = 2; j < fractionPart.size() && fractionPart[j] == previousPart[j]; ++j) ++count;
        }
        ASSERT_EQ(rationary::CountAgreeingDecimals(value, previous), count)
            << std::hexfloat << value << " vs " << previous << " (value " << i << ")";
        previous = value;
        previousPart = fractionPart;
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, SeededValues, ::testing::Values(0, 1));

TEST(FractionPartText, EdgesOfTheFormat)
{
    for (const Extended value : {0.0L,
                                 -0.0L,
                                 -3.0L,
                                 -3.25L,
                                 0.9999999999999999995L,
                                 0.99999999999999999949L,
                                 -0.9999999999999999995L,
                                 0x1p-64L,
                                 0x1p-65L,
                                 0x1p-63L,
                                 0x1p-16445L,
                                 0x1p62L + 0.5L,
                                 0x1p63L,
                                 1e4000L,
                                 -1e4000L,
                                 std::numeric_limits<Extended>::denorm_min(),
                                 std::numeric_limits<Extended>::infinity(),
                                 -std::numeric_limits<Extended>::infinity(),
                                 std::numeric_limits<Extended>::quiet_NaN(),
                                 -std::numeric_limits<Extended>::quiet_NaN()}) {
        const std::string text = rationary::lines_detail::FractionPartText(value);
#ifdef _WIN32
        // The fraction part of an infinity or a NaN is a NaN, whose sign the
        // MinGW C library's truncl and printf do not keep as the x87 unit
        // leaves it; the engine writes the same text on every platform.
        if (std::isnan(value - std::trunc(value))) {
            EXPECT_TRUE(text == "nan" || text == "-nan") << text << " for " << std::hexfloat << value;
            continue;
        }
#endif
        EXPECT_EQ(text, ReferenceFractionPart(value)) << std::hexfloat << value;
    }
}

// The fast fixed-width path against the multi-word one on the same values,
// and the portable 128-bit product against the compiler's.
TEST(RenderDetail, FastAndExactDigitsAgree)
{
    using rationary::render_detail::SignificantDigits;
    using rationary::render_detail::SignificantDigitsExact;
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = random() | (1ull << 63);
        if (i % 3 == 0) m = (m >> 11) | (1ull << 52);  // a double's significand
        if (i % 7 == 0) m >>= random() % 64;           // a denormal's
        if (m == 0) m = 1;
        const int e = static_cast<int>(random() % 400) - 250;
        const auto fast = SignificantDigits(m, e);
        const auto exact = SignificantDigitsExact(m, e);
        ASSERT_EQ(fast.digits, exact.digits) << m << " * 2^" << e;
        ASSERT_EQ(fast.exponent, exact.exponent) << m << " * 2^" << e;
    }
}

TEST(RenderDetail, PortableProductIsTheFullProduct)
{
    using rationary::wide::Multiply;
    using rationary::wide::MultiplyPortable;
    std::mt19937_64 random(128);
    const std::uint64_t edges[] = {0, 1, 0xFFFFFFFFu, 0x100000000u, ~0ull, 1ull << 63, 1000000000000000000ull};
    for (const std::uint64_t a : edges) {
        for (const std::uint64_t b : edges) {
            EXPECT_EQ(MultiplyPortable(a, b).high, Multiply(a, b).high) << a << " * " << b;
            EXPECT_EQ(MultiplyPortable(a, b).low, Multiply(a, b).low) << a << " * " << b;
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = random() >> (random() % 64), b = random();
        const auto portable = MultiplyPortable(a, b);
        const auto wide = Multiply(a, b);
        ASSERT_TRUE(portable.high == wide.high && portable.low == wide.low) << a << " * " << b;
    }
#if defined(__SIZEOF_INT128__)
    // The compiler's product, against the halves written out.
    EXPECT_EQ(Multiply(~0ull, ~0ull).high, ~0ull - 1);
    EXPECT_EQ(Multiply(~0ull, ~0ull).low, 1u);
#endif
}

}  // namespace
