/*
 * Tests the count of agreeing decimals and the three result lines built for a hit.
 * CountAgreeingDecimals compares only the fraction parts of a target and an approximant, as
 * 18-decimal renderings, and gives -1 when the two values are equal. It is checked against a table
 * of known counts and against the C library's "%.18Lf" output on the values where rounding is
 * hardest. FormatHitLines and FormatHitTexts must then show that same count in the value line, as
 * "(n zc)" or as "( = )" for an exact hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "engine/lines.h"
#include "engine/target.h"

namespace {

using rationary::CountAgreeingDecimals;
using rationary::Extended;
using rationary::FormatHitLines;
using rationary::Hit;

// ParseTargetText leaves its result in the global TargetValue, so the value is read straight after
// the call, before any later parse replaces it.
Extended Parsed(const char* text)
{
    rationary::ParseTargetText(text);
    return rationary::TargetValue;
}

TEST(CountAgreeingDecimals, ComparesEighteenFractionDigits)
{
    const struct {
        const char* target;
        Extended value;
        int expected;
    } cases[] = {
        {"3.14159", 22.0L / 7, 2},  // 0.141590... against 0.142857...
        {"3.14159", 3, 0},          // 0.000... agrees in no digit
        {"3.14159", 355.0L / 113, 5},
        {"3.14159", 9563.0L / 3044, 7},
        {"0.001", 0, 2},  // 0.001000... against 0.000000...
        {"0.333333333333333333333", 1.0L / 3, 18},
        {"2.999", 3, 0},      // across an integer: the integer parts play no role
        {"7.25", 1.25L, 18},  // only the fraction parts are compared
        {"0.5", 0.5L, -1},    // exact
        {"92233720368547.5", 92233720368547.5L, -1},
        {"92233720368547.5", 92233720368546.5L, 18},
    };
    for (const auto& c : cases) {
        // For example, 3.14159 against 22/7 compares 0.141590... with 0.142857...; they share "14"
        // and differ at the third decimal, so the expected count is 2.
        EXPECT_EQ(CountAgreeingDecimals(Parsed(c.target), c.value), c.expected)
            << c.target << " vs " << (double)c.value;
    }
}

// The count against the C library's own "%.18Lf" renderings, on the values
// where a rendering is hardest: exact ties at the 18th decimal (k / 2^19),
// fraction parts that round up to 1, values below 2^-64 and just above.
int ReferenceCount(Extended x, Extended c)
{
    // Equal values give -1, as in the engine, before any text is made.
    if (x == c) return -1;
    char first[64];
    char second[64];
    std::snprintf(first, sizeof first, "%.18Lf", x - std::trunc(x));
    std::snprintf(second, sizeof second, "%.18Lf", c - std::trunc(c));
    int count = 0;
    // Characters are counted from index 2, just past "0.", and the loop stops at the first
    // mismatch or at the end of the first text.
    for (int i = 2; first[i] != '\0' && first[i] == second[i]; ++i) ++count;
    return count;
}

TEST(CountAgreeingDecimals, AgreesWithTheCLibraryRenderings)
{
    std::vector<Extended> values = {0,
                                    0.5L,
                                    1.0L / 3,
                                    2.0L / 3,
                                    0.9999999999999999995L,
                                    0.99999999999999999949L,
                                    0.0000000000000000005L,
                                    0.00000000000000000049L,
                                    0x1p-64L,
                                    0x1p-65L,
                                    0x1p-63L,
                                    0x1p-70L,
                                    0x1p-16000L,
                                    3.1415900000000000005L,
                                    12.000000000000000001L};
    // Each odd k / 2^19 has exactly 19 decimals ending in 5 (1 / 2^19 = 0.0000019073486328125), so
    // the 18th decimal is an exact tie.
    for (int k = 1; k < 64; k += 2) values.push_back(Extended(k) / 0x1p19L);  // ties at the 18th decimal
    for (int k = 1; k < 64; k += 2) values.push_back(7 + Extended(k) / 0x1p19L);
    std::mt19937_64 random(18);
    for (int i = 0; i < 2000; ++i) {
        // Setting bit 63 makes a full 64-bit significand in [2^63, 2^64); the exponent runs from
        // -133 to -44, so the values lie between 2^-70 and 2^20.
        const auto significand = static_cast<Extended>(random() | (1ull << 63));
        values.push_back(std::ldexp(significand, static_cast<int>(random() % 90) - 63 - 70));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Extended x = values[i];
        // Neighbours agree up to the last decimal or beyond: there the
        // rounding of the 18th decimal decides.
        for (const Extended c : {values[(i + 1) % values.size()], values[(i * 7 + 3) % values.size()],
                                 std::nextafter(x, Extended{2}), std::nextafter(x, Extended{-1}), x + 0x1p-62L}) {
            ASSERT_EQ(CountAgreeingDecimals(x, c), ReferenceCount(x, c)) << std::hexfloat << x << " vs " << c;
        }
    }
    // Carries through nines: 0.12399...9 against 0.12400...0 differ in the
    // third decimal however close they are, and 0.999... against 1.000...
    // in the first.
    for (int j = 1; j <= 19; ++j) {
        // The step is one third of 10^-j, so for j = 19 the pair lies within a fraction of the
        // 18th decimal's unit around each middle value.
        const Extended step = std::pow(10.0L, -j) / 3;
        for (const Extended middle : {0.124L, 0.3L, 1.0L, 7.5L, 0.1000000000000001L}) {
            for (const auto& [x, c] : {std::pair{middle - step, middle + step}, std::pair{middle, middle + step},
                                       std::pair{middle - step, middle}}) {
                ASSERT_EQ(CountAgreeingDecimals(x, c), ReferenceCount(x, c)) << std::hexfloat << x << " vs " << c;
            }
        }
    }
}

TEST(CountAgreeingDecimals, HugeValuesHaveNoFractionDigitsToCompare)
{
    // Far beyond any integer type: both fraction parts are 0.
    EXPECT_EQ(CountAgreeingDecimals(1e300L, 2e300L), 18);
    // Equal values still give -1, even though their fraction parts are both 0.
    EXPECT_EQ(CountAgreeingDecimals(1e4000L, 1e4000L), -1);
}

TEST(FormatHitLines, BuildsTheThreeLines)
{
    const Extended x = Parsed("3.14159");
    const Extended c = 22.0L / 7;
    // The ratio is the error divided by 1/√5 over q², here q² = 7² = 49, the same scale the E/M
    // line prints.
    const float r = static_cast<float>(std::fabs(c - x) / (rationary::Extended{0.4472135954999579L} / 49));
    const auto lines = FormatHitLines(Hit{22, 7, c, r}, x);
    EXPECT_EQ(lines[0], "22 / 7");
    EXPECT_EQ(lines[1], "E/M=0.138837456703186");
    // 22/7 is shown to 15 significant digits, and the count is 2, as in the table above.
    EXPECT_EQ(lines[2], "3.14285714285714 (2 zc)");
}

TEST(FormatHitLines, ExactHitAndLargeNumerator)
{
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

TEST(FormatHitTexts, OneBufferWithTheCountAndTheTermsOfTheFraction)
{
    // The third case writes the minimum int64 as -9223372036854775807 - 1, because the literal
    // 9223372036854775808 does not fit a signed 64-bit type.
    const struct {
        Hit hit;
        Extended x;
        char separator;
        const char* fraction;
        const char* numerator;
        const char* denominator;
        const char* ratio;
        const char* value;
        int agreeing;
    } cases[] = {
        {{22, 7, 22.0L / 7, 0.13883746f},
         Parsed("3.14159"),
         ',',
         "22 / 7",
         "22",
         "7",
         "E/M=0,138837456703186",
         "3,14285714285714 (2 zc)",
         2},
        {{1, 2, 0.5L, 0.0f}, 0.5L, '.', "1 / 2", "1", "2", "E/M=0", "0.5 ( = )", -1},
        {{-9223372036854775807 - 1, 99999, -9223372036854775807.0L / 99999, 5.4547867e-19f},
         -1e14L,
         '.',
         "-9223372036854775808 / 99999",
         "-9223372036854775808",
         "99999",
         "E/M=5.45478671478959E-19",
         "-92234642714974.9 (0 zc)",
         0},
    };
    for (const auto& c : cases) {
        const auto texts = rationary::FormatHitTexts(c.hit, c.x, c.separator);
        EXPECT_EQ(texts.Fraction(), c.fraction);
        EXPECT_EQ(texts.Numerator(), c.numerator);
        EXPECT_EQ(texts.Denominator(), c.denominator);
        EXPECT_EQ(texts.Ratio(), c.ratio);
        EXPECT_EQ(texts.Value(), c.value);
        EXPECT_EQ(texts.AgreeingDecimals(), c.agreeing);
        // The count kept in the buffer must match a fresh count computed on the same target and
        // approximant.
        EXPECT_EQ(texts.AgreeingDecimals(), CountAgreeingDecimals(c.x, c.hit.c));
    }
}

}  // namespace
