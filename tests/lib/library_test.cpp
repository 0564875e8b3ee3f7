// librationary's interface: the window's list for a text, the too-large
// message with the rows before it, the separator, the line texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/target.h"
#include "pi_lists.h"
#include "rationary/rationary.h"

namespace {

// The test checks the five rows for 3.14159 field by field: the integer p and q against the lists
// here, and the three texts against the shared pi_lists tables.
TEST(Hurwitz, ListsTheWindowsRowsForPi)
{
    const rationary::Answer answer = rationary::Hurwitz("3.14159");
    // An ASSERT rather than an EXPECT, so that a wrong row count ends the test before the loop
    // indexes past the five-element p, q and decimals vectors.
    ASSERT_EQ(answer.rows.size(), pi_lists::kFractions.size());
    EXPECT_FALSE(answer.error);
    const std::vector<std::int64_t> p = {3, 22, 355, 9563, 76149};
    const std::vector<std::int32_t> q = {1, 7, 113, 3044, 24239};
    // The expected decimals count for each row in turn; it is not rising, since the last fraction,
    // 76149/24239, expects 4 after the 7 of 9563/3044.
    const std::vector<std::int32_t> decimals = {0, 2, 5, 7, 4};
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const rationary::Row& row = answer.rows[i];
        EXPECT_EQ(row.p, p[i]);
        EXPECT_EQ(row.q, q[i]);
        EXPECT_EQ(row.fraction, pi_lists::kFractions[i]);
        EXPECT_EQ(row.ratio, pi_lists::kRatios[i]);
        EXPECT_EQ(row.value, pi_lists::kValues[i]);
        EXPECT_EQ(row.decimals, decimals[i]);
    }
}

// One entry text given to Hurwitz and the value texts its rows must have, in order.
struct EntryCase {
    const char* text;
    std::vector<std::string> values;  // the value texts of the rows
};

// The text is read as the window's entry reads it.
TEST(Hurwitz, ReadsTheTextAsTheEntryDoes)
{
    // The test expects each of these texts to be read as the window's entry reads it: "0,5" the
    // same as "0.5", the empty text as 0, "-2.5" as 0, "1/3" as 1 and "12abc5" as 12; "0.001"
    // gives two rows.
    const std::vector<EntryCase> cases = {
        {"0.5", {"0.5 ( = )"}},   {"0,5", {"0.5 ( = )"}}, {"", {"0 ( = )"}},
        {"-2.5", {"0 ( = )"}},    {"1/3", {"1 ( = )"}},   {"0.001", {"0 (2 zc)", "0.001 ( = )"}},
        {"12abc5", {"12 ( = )"}},
    };
    for (const EntryCase& c : cases) {
        const rationary::Answer answer = rationary::Hurwitz(c.text);
        std::vector<std::string> values;
        for (const rationary::Row& row : answer.rows) values.push_back(row.value);
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_FALSE(answer.error) << c.text;
        // In every case the last value text ends in "( = )", and the test expects that row's
        // decimals to be -1.
        EXPECT_EQ(answer.rows.back().decimals, -1) << c.text;
    }
}

TEST(Hurwitz, KeepsTheRowsBeforeTheTooLargeMessage)
{
    // Nineteen integer digits: the test expects one row, 4281924684268829484 / 1, and then the
    // too-large message naming denominator 3, so the rows found before the stop are kept in the
    // answer.
    const rationary::Answer answer = rationary::Hurwitz("4281924684268829484.278191472");
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0].fraction, "4281924684268829484 / 1");
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(*answer.error,
              "The number is too large for the remaining denominators: the search stopped at denominator 3.");

    // Twenty-three ones give no row at all, and the search stops at denominator 1.
    const rationary::Answer none = rationary::Hurwitz(std::string(23, '1'));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(*none.error,
              "The number is too large for the remaining denominators: the search stopped at denominator 1.");
}

TEST(Hurwitz, UsesTheSeparatorGiven)
{
    // With ',' the ratio and value texts take the comma, while the fraction text keeps " / ".
    const rationary::Answer answer = rationary::Hurwitz("3.14159", ',');
    ASSERT_EQ(answer.rows.size(), 5u);
    EXPECT_EQ(answer.rows[1].fraction, "22 / 7");
    EXPECT_EQ(answer.rows[1].ratio, "E/M=0,138837456703186");
    EXPECT_EQ(answer.rows[1].value, "3,14285714285714 (2 zc)");
}

// The window's process-wide target and separator are the window's: a library
// call neither reads nor writes them.
TEST(Hurwitz, LeavesTheWindowsValuesAlone)
{
    // The process-wide separator is set to a comma and TargetValue to 2.5, yet the library texts
    // below must still use '.' and both globals must come back unchanged.
    const rationary::ScopedDecimalSeparator comma(',');
    const rationary::Extended before = rationary::TargetValue = 2.5L;
    const rationary::Answer answer = rationary::Hurwitz("3.14159");
    EXPECT_EQ(answer.rows[1].value, "3.14285714285714 (2 zc)");
    EXPECT_EQ(rationary::LineTexts(22, 7, "3.14159")[1], "E/M=0.138837456703186");
    EXPECT_EQ(rationary::RealText(0.5), "0.5");
    EXPECT_EQ(rationary::TargetValue, before);
    EXPECT_EQ(rationary::DecimalSeparator, ',');
}

TEST(Hurwitz, ReadsOnlyTheTextsViewNotPastIt)
{
    const std::string text = "3.141599999";
    // The bytes after the view ("999") would change the number if they were read, so five rows, as
    // for "3.14159" itself, show that only seven characters were used.
    const std::string_view first7(text.data(), 7);  // "3.14159", not NUL-terminated there
    EXPECT_EQ(rationary::Hurwitz(first7).rows.size(), 5u);
}

TEST(LineTexts, AreTheSearchsTextsOfAFraction)
{
    using Lines = std::array<std::string, 3>;
    // For a fraction and a typed text, LineTexts returns three texts: the fraction, the E/M ratio
    // and the value with its zc note.
    EXPECT_EQ(rationary::LineTexts(355, 113, "3.14159"),
              (Lines{"355 / 113", "E/M=0.0833829715847969", "3.14159292035398 (5 zc)"}));
    EXPECT_EQ(rationary::LineTexts(1, 2, "0.5"), (Lines{"1 / 2", "E/M=0", "0.5 ( = )"}));
    EXPECT_EQ(rationary::LineTexts(22, 7, "3,14159", ','),
              (Lines{"22 / 7", "E/M=0,138837456703186", "3,14285714285714 (2 zc)"}));
    // A fraction the search would not list still gets its texts.
    EXPECT_EQ(rationary::LineTexts(333, 106, "3.14159")[0], "333 / 106");
    // A zero denominator throws std::invalid_argument here, while BestOfRatio throws InputError.
    EXPECT_THROW(rationary::LineTexts(1, 0, "0.5"), std::invalid_argument);
}

TEST(RealText, RendersAsTheWindow)
{
    // Fifteen significant digits; small and large magnitudes switch to the E form, as 1E-5 and
    // 1E15 show.
    EXPECT_EQ(rationary::RealText(22.0 / 7.0), "3.14285714285714");
    EXPECT_EQ(rationary::RealText(0.00001), "1E-5");
    EXPECT_EQ(rationary::RealText(1e15), "1E15");
    EXPECT_EQ(rationary::RealText(0.5, ','), "0,5");
    EXPECT_EQ(rationary::RealText(0), "0");
}

TEST(BestOfRatio, GivesWhatBestGivesForTheSameFractionText)
{
    // With q <= 100, the test expects the best fraction for 314159/100000 to be 311/99.
    EXPECT_EQ(rationary::BestOfRatio(314159, 100000, 100), (rationary::Ratio{311, 99}));
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The lambda builds the same query twice, once as the text "n/d" for Best and once as integers
    // for BestOfRatio, then requires equal answers; an absent maxNum becomes an empty bound text.
    const auto expectSame = [](std::int64_t n, std::int64_t d, std::int64_t maxDen, std::optional<std::int64_t> maxNum,
                               rationary::Side side) {
        rationary::Bounds bounds{std::to_string(maxDen), maxNum ? std::to_string(*maxNum) : "", side};
        const std::string text = std::to_string(n) + "/" + std::to_string(d);
        const auto expected = rationary::Best(text, bounds);
        const auto got = rationary::BestOfRatio(n, d, maxDen, maxNum, side);
        // Checking has_value first keeps expected from being dereferenced when it is empty.
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        if (got) {
            EXPECT_EQ(std::to_string(got->p), expected->p) << text << " max_den " << maxDen;
            EXPECT_EQ(std::to_string(got->q), expected->q) << text << " max_den " << maxDen;
        }
    };
    // The edges of 64 bits, fractions not in lowest terms, ties (1/2
    // between 0/1 and 1/1), bounds on both sides.
    const std::int64_t values[] = {0, 1, -1, 2, -6, 7, 355, -113, 1000000, kMax, kMin, kMax - 1, kMin + 1};
    const std::int64_t limits[] = {1, 2, 100, 1000000, kMax};
    for (const std::int64_t n : values) {
        for (const std::int64_t d : values) {
            // Denominators below 1 are skipped, since BestOfRatio refuses them, as the next test
            // shows.
            if (d < 1) continue;
            for (const std::int64_t maxDen : limits) {
                for (const rationary::Side side :
                     {rationary::Side::Either, rationary::Side::Below, rationary::Side::Above}) {
                    expectSame(n, d, maxDen, std::nullopt, side);
                }
                // A numerator bound of 0 with Side::Either, and one of 5 with Side::Above, add the
                // cases where the numerator limit bites.
                expectSame(n, d, maxDen, 0, rationary::Side::Either);
                expectSame(n, d, maxDen, 5, rationary::Side::Above);
            }
        }
    }
    // A fixed seed makes the 20000 random cases the same on every run.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        // bits runs from 1 to 63, so the numerator's magnitude is below 2^bits; its sign is then
        // chosen at random.
        const int bits = 1 + static_cast<int>(random() % 63);
        const auto n = static_cast<std::int64_t>(random() >> (64 - bits)) * (random() % 2 ? 1 : -1);
        // The shifted value plus 1 keeps the denominator at 1 or more.
        const auto d = static_cast<std::int64_t>(random() >> (1 + random() % 63)) + 1;
        expectSame(n, d, static_cast<std::int64_t>(random() >> (1 + random() % 63)) + 1, std::nullopt,
                   rationary::Side::Either);
    }
}

TEST(BestOfRatio, RefusesAZeroDenominatorAndBoundsOutOfRange)
{
    // Each of these throws InputError: a denominator of 0 or -2, a largest denominator of 0, a
    // negative largest numerator.
    EXPECT_THROW(rationary::BestOfRatio(1, 0), rationary::InputError);
    EXPECT_THROW(rationary::BestOfRatio(1, -2), rationary::InputError);
    EXPECT_THROW(rationary::BestOfRatio(1, 2, 0), rationary::InputError);
    EXPECT_THROW(rationary::BestOfRatio(1, 2, 10, -1), rationary::InputError);
    // An empty answer, with no exception, is what the test expects when no fraction meets the
    // bounds.
    EXPECT_EQ(rationary::BestOfRatio(-7, 2, 10, 0, rationary::Side::Below), std::nullopt);
}

// Bounds with only the largest denominator set, so every other field keeps its default.
rationary::Bounds Den(const char* maxDenominator)
{
    rationary::Bounds bounds;
    bounds.maxDenominator = maxDenominator;
    return bounds;
}

// A real number is answered as the number itself: the answers of every
// query, the figures of its rows, and the refusals where it has no answer.
TEST(RealNumbers, AreAnsweredAsTheNumberItself)
{
    // "pi" is read as the constant itself; with q <= 1000 the test expects 355/113.
    const auto best = rationary::Best("pi", Den("1000"));
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, (rationary::Fraction{"355", "113"}));
    EXPECT_EQ(rationary::Best("-tau", Den("1000")), (rationary::Fraction{"-710", "113"}));
    // 10^20: beyond the machine words, and past what 64 bits decide.
    EXPECT_EQ(rationary::Best("pi", Den("10^20")),
              (rationary::Fraction{"265099323460521503743", "84383735478118508040"}));
    // The test expects sixteen convergents of sqrt(2) up to a denominator of 10^6, the last being
    // 665857/470832.
    const rationary::FractionList convergents = rationary::Convergents("sqrt(2)", Den("10^6"));
    ASSERT_EQ(convergents.fractions.size(), 16U);
    EXPECT_EQ(convergents.fractions.back(), (rationary::Fraction{"665857", "470832"}));
    EXPECT_EQ(rationary::Simplest("e", "1e-4"), (rationary::Fraction{"193", "71"}));
    EXPECT_EQ(rationary::Grid("phi", "16"), (rationary::Fraction{"13", "8"}));

    // Exact rows for pi up to 120: three of them, the third being 355/113 with its signed error
    // text and 6 decimals.
    const std::vector<rationary::ExactRow> rows = rationary::HurwitzExact("pi", "120");
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[2].fractionText, "355 / 113");
    EXPECT_EQ(rows[2].error, "+2.66764e-07");
    EXPECT_EQ(rows[2].decimals, std::optional<std::size_t>(6));
}

TEST(RealNumbers, RefuseWhatCannotBeDecidedOrHasNoExactValue)
{
    // The lambda runs the call and returns the InputError message, or "no error" if nothing is
    // thrown; any other exception type passes through it.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const rationary::InputError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // sqrt(2)^2 cannot be told apart from 2 within 65536 bits, so the query is refused instead of
    // answered.
    EXPECT_EQ(message([] { rationary::Convergents("sqrt(2)^2"); }),
              "cannot decide within 65536 bits: sqrt(2)^2 may be exactly 2");
    EXPECT_EQ(message([] { rationary::Best("ln(0)"); }),
              "not a number: ln at position 1: the argument is not positive");
    EXPECT_EQ(message([] { rationary::HurwitzExact("sqrt(2)^2", "10"); }),
              "cannot decide within 65536 bits: sqrt(2)^2 may be exactly 2");
    // ParseNumber accepts only rationals, so a named constant is refused.
    EXPECT_EQ(message([] { rationary::ParseNumber("pi"); }),
              "not a number: not rational: it names a real constant or function");
    // Bounds stay exact whole numbers.
    EXPECT_EQ(message([] { rationary::Best("pi", Den("pi")); }).substr(0, 54),
              "the largest denominator must be a whole number of at l");
}

// The version the library returns must equal the header's RATIONARY_VERSION_STRING.
TEST(Version, IsTheHeadersVersion) { EXPECT_STREQ(rationary::Version(), RATIONARY_VERSION_STRING); }

}  // namespace
