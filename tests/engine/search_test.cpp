#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/extended_bits.h"
#include "engine/search.h"
#include "engine/target.h"
#include "pi_lists.h"
#include "vector_sink.h"

namespace {

using rationary::CancelRequested;
using rationary::ParseTargetText;
using rationary::SearchFractions;

struct Row {
    std::string fraction, ratio, value;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& r)
    {
        return out << '{' << r.fraction << " | " << r.ratio << " | " << r.value << '}';
    }
};

// Three sinks and a pump that counts its calls and runs the test's action at
// a chosen call, so that anything a user could do during a search happens at
// a known denominator.
class SearchFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        CancelRequested = false;
        ParseTargetText("");
    }

    void Run(const char* target)
    {
        ParseTargetText(target);
        SearchFractions(fractions, ratios, values, [this] { Pump(); });
    }

    void Pump()
    {
        ++pumpCalls;
        if (pumpCalls == actionAt && action) action();
    }

    std::vector<Row> Rows() const
    {
        EXPECT_EQ(fractions.lines.size(), ratios.lines.size());
        EXPECT_EQ(fractions.lines.size(), values.lines.size());
        std::vector<Row> rows;
        for (std::size_t i = 0; i < fractions.lines.size() && i < ratios.lines.size() && i < values.lines.size(); ++i)
            rows.push_back({fractions.lines[i], ratios.lines[i], values.lines[i]});
        return rows;
    }

    VectorSink fractions, ratios, values;
    int pumpCalls = 0;
    int actionAt = 0;
    std::function<void()> action;
};

const std::vector<Row> kPi = [] {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < pi_lists::kFractions.size(); ++i)
        rows.push_back({pi_lists::kFractions[i], pi_lists::kRatios[i], pi_lists::kValues[i]});
    return rows;
}();

TEST_F(SearchFixture, ListsEveryFractionWithinTheBound)
{
    const struct {
        const char* target;
        std::vector<Row> rows;
        int pumpCalls;  // the denominator the search ended at
    } cases[] = {
        {"", {{"0 / 1", "E/M=0", "0 ( = )"}}, 1},
        {"0", {{"0 / 1", "E/M=0", "0 ( = )"}}, 1},
        {"0.5", {{"1 / 2", "E/M=0", "0.5 ( = )"}}, 2},
        {"0.001", {{"0 / 1", "E/M=0.00223606801591814", "0 (2 zc)"}, {"1 / 1000", "E/M=0", "0.001 ( = )"}}, 1000},
        {"0.333333333333333333333",
         {{"0 / 1", "E/M=0.74535596370697", "0 (0 zc)"},
          {"1 / 3", "E/M=5.45478671478959E-19", "0.333333333333333 (18 zc)"}},
         99999},
        {"3.14159", kPi, 99999},
        {"3,14159", kPi, 99999},
    };
    for (const auto& c : cases) {
        fractions = {}, ratios = {}, values = {};
        pumpCalls = 0;
        Run(c.target);
        EXPECT_EQ(Rows(), c.rows) << "target " << c.target;
        EXPECT_EQ(pumpCalls, c.pumpCalls) << "target " << c.target;
    }
}

TEST_F(SearchFixture, EmptiesTheListsAndClearsTheFlagFirst)
{
    fractions.lines = {"stale"};
    ratios.lines = {"stale"};
    values.lines = {"stale"};
    CancelRequested = true;  // a Cancel pressed while idle
    Run("0.5");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1 / 2", "E/M=0", "0.5 ( = )"}}));
    EXPECT_EQ(fractions.clears + ratios.clears + values.clears, 3);
}

TEST_F(SearchFixture, CancelStopsAtTheSameDenominator)
{
    // Cancelled in the pump of q = 113: 355/113 is not listed, and no pump
    // call follows.
    for (const int at : {1, 7, 113, 114, 99999}) {
        fractions = {}, ratios = {}, values = {};
        pumpCalls = 0;
        actionAt = at;
        action = [] { CancelRequested = true; };
        Run("3.14159");
        const std::size_t listed = at <= 1 ? 0 : at <= 7 ? 1 : at <= 113 ? 2 : at <= 3044 ? 3 : at <= 24239 ? 4 : 5;
        EXPECT_EQ(Rows(), std::vector<Row>(kPi.begin(), kPi.begin() + static_cast<long>(listed))) << "cancel at " << at;
        EXPECT_EQ(pumpCalls, at);
    }
}

TEST_F(SearchFixture, TypingRetargetsTheRestOfTheSearch)
{
    // From q = 100 on the target is 0.001: the search must read the new value
    // rather than a copy taken at its start, and ends at the exact 1/1000.
    actionAt = 100;
    action = [] { ParseTargetText("0.001"); };
    Run("3.14159");
    EXPECT_EQ(Rows(), (std::vector<Row>{kPi[0], kPi[1], {"1 / 1000", "E/M=0", "0.001 ( = )"}}));
    EXPECT_EQ(pumpCalls, 1000);
}

TEST_F(SearchFixture, NestedSearchRunsToItsEndThenTheOuterResumes)
{
    actionAt = 50;
    action = [this] { SearchFractions(fractions, ratios, values, [] {}); };
    Run("3.14159");
    std::vector<Row> expected = kPi;
    expected.insert(expected.end(), kPi.begin() + 2, kPi.end());
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(pumpCalls, 99999);
}

TEST_F(SearchFixture, NestedSearchOnAnExactTargetListsItTwice)
{
    actionAt = 1;
    action = [this] { SearchFractions(fractions, ratios, values, [] {}); };
    Run("0.5");
    const Row half{"1 / 2", "E/M=0", "0.5 ( = )"};
    EXPECT_EQ(Rows(), (std::vector<Row>{half, half}));
    EXPECT_EQ(pumpCalls, 2);
}

TEST_F(SearchFixture, CancelInANestedSearchEndsBoth)
{
    actionAt = 10;
    action = [this] {
        int inner = 0;
        SearchFractions(fractions, ratios, values, [&inner] {
            if (++inner == 200) CancelRequested = true;
        });
    };
    Run("3.14159");
    // The nested search cleared the lists and listed up to 22/7; the outer one
    // sees the flag right after its pump call returns.
    EXPECT_EQ(Rows(), (std::vector<Row>{kPi[0], kPi[1], kPi[2]}));
    EXPECT_EQ(pumpCalls, 10);
}

TEST_F(SearchFixture, TooLargeTargetsStopWithAnErrorAndKeepTheirLines)
{
    const struct {
        std::string target;
        std::vector<std::string> fractions;  // listed before the search ended
        const char* denominator;             // named in the error, or nullptr when none is raised
    } cases[] = {
        // n = 2^63 - 2 still leaves room for n + 1: the walk ends normally at its exact hit.
        {"9223372036854775806", {"9223372036854775806 / 1"}, nullptr},
        // n + 1 would need 2^63: the very first denominator stops.
        {"9223372036854775807", {}, "denominator 1."},
        // 65536 * x < 2^63 - 1 <= 65537 * x: the lines listed before q = 65537 stay.
        {"140737488355327.00000762939453125", {"140737488355327 / 1"}, "denominator 65537."},
        {std::string(999, '9'), {}, "denominator 1."},
    };
    for (const auto& c : cases) {
        fractions = {}, ratios = {}, values = {};
        if (c.denominator == nullptr) {
            EXPECT_NO_THROW(Run(c.target.c_str())) << c.target;
        } else {
            try {
                Run(c.target.c_str());
                ADD_FAILURE() << "no error for " << c.target;
            } catch (const std::overflow_error& e) {
                EXPECT_NE(std::strstr(e.what(), "too large"), nullptr) << e.what();
                EXPECT_NE(std::strstr(e.what(), c.denominator), nullptr) << e.what();
            }
        }
        EXPECT_EQ(fractions.lines, c.fractions) << c.target.substr(0, 40);
        EXPECT_EQ(ratios.lines.size(), c.fractions.size());
        EXPECT_EQ(values.lines.size(), c.fractions.size());
    }
}

TEST(GreatestCommonDivisor, TruncatingEuclid)
{
    const struct {
        std::int64_t m, n, expected;
    } cases[] = {{0, 1, 1},
                 {0, 7, 7},
                 {22, 7, 1},
                 {355, 113, 1},
                 {12, 18, 6},
                 {18, 12, 6},
                 {1, 1, 1},
                 {9223372036854775807, 7, 7},
                 {9223372036854775807, 3, 1},
                 {9000000000000000000, 99999, 9}};
    for (const auto& c : cases) EXPECT_EQ(rationary::GreatestCommonDivisor(c.m, c.n), c.expected) << c.m << ", " << c.n;
}

TEST(HurwitzBound, HasTheDoublePrecisionBitPattern)
{
    const rationary::Extended bound = rationary::HurwitzBound;
    const auto [significand, exponent] = rationary::BitsOf(bound);
    EXPECT_EQ(significand, 0xE4F92E2DFF6EC800ull);
    EXPECT_EQ(exponent + 16383, 0x3FFD);
    EXPECT_FALSE(rationary::SignBit(bound));
    EXPECT_EQ(bound, rationary::Extended(0.4472135954999579));
    if constexpr (std::numeric_limits<long double>::digits >= 64) {
        EXPECT_NE(bound, rationary::Extended(1 / std::sqrt(5.0L)));  // not the extended value nearest 1/sqrt(5)
    }
}

}  // namespace
