#include <gtest/gtest.h>

#include <cmath>

#include "engine/lines.h"
#include "engine/target.h"

namespace {

using rationary::CountAgreeingDecimals;
using rationary::Extended;
using rationary::FormatHitLines;
using rationary::Hit;

Extended Parsed(const char* text) {
    rationary::ParseTargetText(text);
    return rationary::TargetValue;
}

TEST(CountAgreeingDecimals, ComparesEighteenFractionDigits) {
    const struct {
        const char* target;
        Extended value;
        int expected;
    } cases[] = {
        {"3.14159", 22.0L / 7, 2},       // 0.141590... against 0.142857...
        {"3.14159", 3, 0},               // 0.000... agrees in no digit
        {"3.14159", 355.0L / 113, 5},
        {"3.14159", 9563.0L / 3044, 7},
        {"0.001", 0, 2},                 // 0.001000... against 0.000000...
        {"0.333333333333333333333", 1.0L / 3, 18},
        {"2.999", 3, 0},                 // across an integer: the integer parts play no role
        {"7.25", 1.25L, 18},             // only the fraction parts are compared
        {"0.5", 0.5L, -1},               // exact
        {"92233720368547.5", 92233720368547.5L, -1},
        {"92233720368547.5", 92233720368546.5L, 18},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountAgreeingDecimals(Parsed(c.target), c.value), c.expected) << c.target << " vs " << (double)c.value;
    }
}

TEST(CountAgreeingDecimals, HugeValuesHaveNoFractionDigitsToCompare) {
    // Far beyond any integer type: both fraction parts are 0.
    EXPECT_EQ(CountAgreeingDecimals(1e300L, 2e300L), 18);
    EXPECT_EQ(CountAgreeingDecimals(1e4000L, 1e4000L), -1);
}

TEST(FormatHitLines, BuildsTheThreeLines) {
    const Extended x = Parsed("3.14159");
    const Extended c = 22.0L / 7;
    const float r = static_cast<float>(std::fabs(c - x) / (rationary::Extended{0.4472135954999579L} / 49));
    const auto lines = FormatHitLines(Hit{22, 7, c, r}, x);
    EXPECT_EQ(lines[0], "22 / 7");
    EXPECT_EQ(lines[1], "E/M=0.138837456703186");
    EXPECT_EQ(lines[2], "3.14285714285714 (2 zc)");
}

TEST(FormatHitLines, ExactHitAndLargeNumerator) {
    const auto exact = FormatHitLines(Hit{1, 2, 0.5L, 0.0f}, 0.5L);
    EXPECT_EQ(exact[0], "1 / 2");
    EXPECT_EQ(exact[1], "E/M=0");
    EXPECT_EQ(exact[2], "0.5 ( = )");

    const auto zero = FormatHitLines(Hit{0, 1, 0, 0.0f}, 0);
    EXPECT_EQ(zero[0], "0 / 1");
    EXPECT_EQ(zero[2], "0 ( = )");

    // Numerators beyond 32 bits are printed whole, never wrapped.
    const auto big = FormatHitLines(Hit{9000000000000000001, 3, 3000000000000000000.0L, 0.25f}, 3000000000000000000.5L);
    EXPECT_EQ(big[0], "9000000000000000001 / 3");
    EXPECT_EQ(big[1], "E/M=0.25");
    EXPECT_EQ(big[2], "3E18 (0 zc)");
}

}  // namespace
