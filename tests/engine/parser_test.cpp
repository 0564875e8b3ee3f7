#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/extended_bits.h"
#include "engine/target.h"

namespace {

using rationary::Extended;
using rationary::ParseTargetText;
using rationary::TargetValue;

struct ParseCase {
    const char* text;
    Extended numerator;  // the value is numerator / 10^decimals, correctly rounded
    int decimals;
};

class ParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserCases, GivesTheDigitsAsOneIntegerOverAPowerOfTen)
{
    const ParseCase& c = GetParam();
    TargetValue = 12345;  // stale value: every call must start afresh
    ParseTargetText(c.text);
    EXPECT_EQ(TargetValue, c.numerator / rationary::PowerOfTen(c.decimals)) << "text: \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Syntax, ParserCases,
                         ::testing::Values(ParseCase{"", 0, 0}, ParseCase{"-2.5", 0, 0}, ParseCase{" 2.5", 0, 0},
                                           ParseCase{"abc", 0, 0}, ParseCase{"3.14159", 314159, 5},
                                           ParseCase{"3,14159", 314159, 5}, ParseCase{"12abc5", 12, 0},
                                           ParseCase{".5", 5, 1}, ParseCase{",5", 5, 1}, ParseCase{"5.", 5, 0},
                                           ParseCase{"007", 7, 0}, ParseCase{"1e5", 1, 0}, ParseCase{"1.2.3", 12, 1},
                                           ParseCase{"1,5,0", 15, 1}, ParseCase{"1.,5", 1, 0}, ParseCase{".", 0, 0}));

TEST(Parser, ExactBinaryFractionsEqualTheirApproximants)
{
    const struct {
        const char* text;
        Extended value;
    } cases[] = {{"0.5", Extended(1) / 2},
                 {"0.25", Extended(1) / 4},
                 {"0.125", Extended(1) / 8},
                 {"0.1", Extended(1) / 10},  // the approximant's own division, in the engine's format
                 {"0.2", Extended(1) / 5}};
    for (const auto& c : cases) {
        ParseTargetText(c.text);
        EXPECT_EQ(TargetValue, c.value) << c.text;
    }
}

TEST(Parser, DigitStepIsThreeRoundedOperations)
{
    // 25 nines: the accumulator leaves the 64-bit significand after 19 digits
    // and rounds at every step; the result must be the step-by-step value,
    // not the correctly rounded 10^25 - 1.
    std::string text(25, '9');
    Extended expected = 0;
    for (char ch : text) {
        Extended t = expected * 10;
        t = t + static_cast<Extended>(ch);
        t = t - 48;
        expected = t;
    }
    ParseTargetText(text.c_str());
    EXPECT_EQ(TargetValue, expected);
    EXPECT_TRUE(rationary::IsFinite(TargetValue));
}

TEST(Parser, ManyDecimalsAreScaledByTheirCount)
{
    // 0.333333333333333333333 (21 threes): N rounded as it grows, over 10^21.
    ParseTargetText("0.333333333333333333333");
    Extended n = 0;
    for (int i = 0; i < 21; ++i) {
        Extended t = n * 10;
        t = t + 51;
        t = t - 48;
        n = t;
    }
    EXPECT_EQ(TargetValue, n / rationary::PowerOfTen(21));
    EXPECT_NEAR(static_cast<double>(TargetValue), 1.0 / 3.0, 1e-18);
}

TEST(Parser, PowersOfTenBeyond27AreCorrectlyRounded)
{
    // 10^43 rounded to nearest at 64 bits, where the power function of a C
    // library may round otherwise.
    EXPECT_EQ(rationary::PowerOfTen(43), rationary::ExtendedFromFields(false, 16525, 0xE596B7B0C643C719u));
}

TEST(Parser, PowersOfTenAreExactUpTo27)
{
    Extended exact = 1;
    for (int count = 0; count <= 27; ++count) {
        EXPECT_EQ(rationary::PowerOfTen(count), exact) << "10^" << count;
        exact *= 10;  // exact while it fits in 64 significant bits
    }
}

TEST(Parser, LongTextsAreCutAt999Characters)
{
    // "0.00...01" with the 1 as the last character read, followed by nines that
    // lie beyond the 999th character and must never be read. Nothing may be
    // written past the working copy either (the sanitizer build checks that).
    struct Case {
        std::size_t length;
        std::size_t onePosition;
    };
    for (const Case c : {Case{998, 997}, Case{999, 998}, Case{1000, 998}, Case{std::size_t{1} << 20, 998}}) {
        std::string text(c.length, '9');
        text.replace(0, c.onePosition, "0." + std::string(c.onePosition - 2, '0'));
        text[c.onePosition] = '1';
        ParseTargetText(text.c_str());
        const int decimals = static_cast<int>(c.onePosition) - 1;
        EXPECT_EQ(TargetValue, 1 / rationary::PowerOfTen(decimals)) << "length " << c.length;
    }
}

TEST(Parser, NineHundredNinetyNineDigitsStayFinite)
{
    ParseTargetText(std::string(999, '9').c_str());
    EXPECT_TRUE(rationary::IsFinite(TargetValue));
    EXPECT_GT(TargetValue, 9 * rationary::PowerOfTen(997));
    ParseTargetText(("." + std::string(998, '7')).c_str());
    EXPECT_TRUE(rationary::IsFinite(TargetValue));
    EXPECT_NEAR(static_cast<double>(TargetValue), 7.0 / 9.0, 1e-15);
}

TEST(Parser, NullTextGivesZero)
{
    TargetValue = 1;
    ParseTargetText(static_cast<const char*>(nullptr));
    EXPECT_EQ(TargetValue, 0);
}

}  // namespace
