#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "differential.h"
#include "engine/fast_search.h"
#include "engine/search.h"
#include "engine/target.h"
#include "pi_lists.h"
#include "target_families.h"
#include "vector_sink.h"

namespace {

using rationary::ParseTargetText;

struct Lists {
    VectorSink fractions, ratios, values;
    std::string error;
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < fractions.lines.size(); ++i)
            rows.push_back(fractions.lines[i] + " | " + ratios.lines[i] + " | " + values.lines[i]);
        if (!error.empty()) rows.push_back("!! " + error);
        return rows;
    }
};

Lists WindowLists(const std::string& text)
{
    ParseTargetText(text);
    Lists lists;
    try {
        rationary::SearchFractions(lists.fractions, lists.ratios, lists.values, [] {});
    } catch (const std::exception& e) {
        lists.error = e.what();
    }
    return lists;
}

Lists FastLists(const std::string& text)
{
    ParseTargetText(text);
    Lists lists;
    try {
        rationary::FindFractions(lists.fractions, lists.ratios, lists.values);
    } catch (const std::exception& e) {
        lists.error = e.what();
    }
    return lists;
}

class FastSearchTable : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { ParseTargetText(""); }
};

// Line for line against the window's search: the examples, exact hits at
// both ends of the range, targets a hair inside and outside the bound,
// 19 to 27 significant digits, both sides of the hand-over to the walk at
// 2^26 = 67108864, and both sides of the too-large error.
TEST_P(FastSearchTable, ListsWhatTheWindowLists)
{
    const std::string text = GetParam();
    EXPECT_EQ(FastLists(text).Rows(), WindowLists(text).Rows()) << "target " << text;
}

INSTANTIATE_TEST_SUITE_P(
    HandPicked, FastSearchTable,
    ::testing::Values("", "0", "0.5", "0.25", "0.001", "0.333333333333333333333", "3.14159", "3,14159", "1", "2",
                      "12abc5", ".5", "0.6", "0.999999", "1.5", "2.5", "0.00001000010000100001",
                      "0.1583915839158391584", "0.237582375823758237587", "0.47515475154751547515",
                      "0.4472135954999579", "0.44721359549995794", "0.5527864045000421", "3.151983950928570560974171",
                      "3.151983950928570580272969", "3.133730334785715153497407", "3.133730334785715134198608",
                      "3.141627943738389847159326", "1.6180339887498948482", "2.7182818284590452353602874",
                      "1.4142135623730950488016887", "0.0000009", "0.00000095367431640625", "0.000000953674316406",
                      "0.00000000001", "0.000000000000000000000000000001", "12345678.9", "67108863.9999999",
                      "67108863.99999999", "67108864", "67108864.0000001", "99999999.99", "21474.8364", "21475",
                      "36000000000.5", "92233720368547.758", "92233720368547.75", "92234000000000",
                      "9223372036854775807", "13886709120.1718158", "3074457345618258602.7", "1000000000000000000000"));

TEST(FastSearch, ListsTheFiveFractionsOfPi)
{
    const Lists lists = FastLists("3.14159");
    EXPECT_EQ(lists.fractions.lines, pi_lists::kFractions);
    EXPECT_EQ(lists.ratios.lines, pi_lists::kRatios);
    EXPECT_EQ(lists.values.lines, pi_lists::kValues);
    EXPECT_EQ(lists.error, "");
}

TEST(FastSearch, StopsAtAnExactHitWithTheLastDenominator)
{
    const auto rows = FastLists("0.1583915839158391584").Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "15839 / 99999 | E/M=0 | 0.158391583915839 ( = )");
}

TEST(FastSearch, ReportsTooLargeAtTheSameDenominatorAsTheWalk)
{
    // Above 2^26 the fast search is the walk; the rows before the error stay.
    EXPECT_EQ(FastLists("3074457345618258602.7").Rows(),
              (std::vector<std::string>{
                  "3074457345618258603 / 1 | E/M=0.55901700258255 | 3.07445734561826E18 (0 zc)",
                  "!! The number is too large for the remaining denominators: the search stopped at denominator 3."}));
}

TEST(FastSearch, NeitherReadsNorWritesTheCancelFlag)
{
    rationary::CancelRequested = true;
    const auto rows = FastLists("0.001").Rows();
    EXPECT_TRUE(rationary::CancelRequested);
    rationary::CancelRequested = false;
    EXPECT_EQ(rows, (std::vector<std::string>{"0 / 1 | E/M=0.00223606801591814 | 0 (2 zc)",
                                              "1 / 1000 | E/M=0 | 0.001 ( = )"}));
}

// Targets p/q + k/q^2 with k on both sides of the bound (0.4472), of the
// largest |p - q x| q a listed fraction can have (0.4837), of the cut-off
// the fast search rejects candidates at (0.49) and of 1/2, for x below 1/2,
// in [1/2, 1), above 1 and just below 2^26, q = 1 and q near the end.
// Where few seeded targets are asked for (emulated builds, where each walk
// is slow) one case in four, spread over all of them.
TEST(FastSearch, EqualsTheWalkAroundItsCutOff)
{
    using rationary::Extended;
    const char* setting = std::getenv("RATIONARY_DIFFERENTIAL_TARGETS");
    const int stride = setting && std::atoi(setting) < 100 ? 4 : 1;
    int index = 0;
    const struct {
        std::int64_t p, q;
    } fractions[] = {{0, 1}, {5, 1}, {1, 3}, {2, 3}, {22, 7}, {355, 113}, {31417, 99991}, {469762043, 7}};
    const double offsets[] = {0.4471, 0.4473, 0.4836, 0.4838, 0.4899, 0.4901, 0.4999, 0.5001};
    for (const auto& fraction : fractions) {
        for (const double offset : offsets) {
            for (const int side : {1, -1}) {
                if ((fraction.p == 0 && side < 0) || index++ % stride != 0) continue;
                const Extended q = static_cast<Extended>(fraction.q);
                rationary::TargetValue =
                    static_cast<Extended>(fraction.p) / q + static_cast<Extended>(side * offset) / (q * q);
                EXPECT_EQ(differential::Compare(differential::Walk(), differential::Fast()), "")
                    << fraction.p << "/" << fraction.q << " + " << side * offset << "/q^2";
            }
        }
    }
    ParseTargetText("");
}

// Seeded targets of every family; RATIONARY_DIFFERENTIAL_TARGETS sets how many
// of each (fewer in the sanitizer build, where the walk is slow).
class FastSearchFamily : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { ParseTargetText(""); }
};

TEST_P(FastSearchFamily, EqualsTheWalkHitForHit)
{
    const char* setting = std::getenv("RATIONARY_DIFFERENTIAL_TARGETS");
    const int count = setting ? std::atoi(setting) : 3000;
    target_families::Generator generator(0x5EED0000u + std::hash<std::string>{}(GetParam()) % 1000);
    int differences = 0;
    for (int i = 0; i < count && differences < 5; ++i) {
        const auto target = generator.Next(GetParam());
        const std::string difference = differential::Compare(differential::Walk(), differential::Fast());
        if (!difference.empty()) {
            ++differences;
            ADD_FAILURE() << "target #" << i << " \"" << target.text
                          << "\" = " << target_families::Describe(target.value) << "\n"
                          << difference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, FastSearchFamily, ::testing::ValuesIn(target_families::Names()),
                         [](const auto& info) { return info.param; });

}  // namespace
