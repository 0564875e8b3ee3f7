#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/render.h"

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
                      RenderCase{1.2345678901234567e308L * 100, "1.23456789012346E310"}));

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
}

}  // namespace
