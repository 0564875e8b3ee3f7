// The walk against the theory: every fraction within the bound 1/(sqrt(5) q^2)
// is a continued-fraction convergent (the bound is below 1/(2 q^2)), so the
// fractions the walk lists must be exactly the convergents of N / 10^k, found
// here with integers alone, that pass the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/search.h"
#include "vector_sink.h"
#include "engine/target.h"

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kBoundSignificand = 0xE4F92E2DFF6EC800ull;  // HurwitzBound = M / 2^65

struct Expectation {
    std::vector<std::string> fractions;
    bool ambiguous = false;  // a convergent too close to the bound for extended arithmetic to decide
};

Expectation FromConvergents(u128 numerator, u128 denominator, long double x)
{
    Expectation result;
    const long double ulp = std::nextafter(x, 2 * x + 1) - x;
    const u128 boundScaled = (static_cast<u128>(kBoundSignificand) * denominator - 1) >> 65;

    // Convergents h/k of numerator/denominator.
    u128 hPrev = 0, kPrev = 1, h = 1, k = 0;
    u128 a = numerator, b = denominator;
    while (b != 0) {
        const u128 quotient = a / b;
        const u128 remainder = a % b;
        const u128 hNext = quotient * h + hPrev;
        const u128 kNext = quotient * k + kPrev;
        hPrev = h, kPrev = k, h = hNext, k = kNext;
        a = b, b = remainder;
        if (k >= 100000) break;

        const u128 lhs = h * denominator, rhs = numerator * k;
        const u128 diff = lhs > rhs ? lhs - rhs : rhs - lhs;  // |h/k - x| = diff / (k * denominator)
        const bool passes = diff * k <= boundScaled;
        const long double q = static_cast<long double>(k);
        const long double error = static_cast<long double>(diff) / (q * static_cast<long double>(denominator));
        const long double ratio = error * q * q / rationary::HurwitzBound;
        const long double margin = 4 * ulp * q * q / rationary::HurwitzBound;
        if (std::fabs(ratio - 1) < margin || (diff != 0 && error < 4 * ulp)) result.ambiguous = true;
        if (passes) {
            result.fractions.push_back(std::to_string(static_cast<std::uint64_t>(h)) + " / " +
                                       std::to_string(static_cast<std::uint64_t>(k)));
        }
        if (diff == 0) break;
    }
    return result;
}

TEST(CrossCheck, WalkListsExactlyTheConvergentsWithinTheBound)
{
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> integerPart(0, 21474);
    std::uniform_int_distribution<int> decimalCount(0, 18);
    std::uniform_int_distribution<int> digit(0, 9);

    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const int whole = integerPart(random);
        const int decimals = decimalCount(random);
        std::string text = std::to_string(whole);
        u128 numerator = static_cast<u128>(whole);
        u128 denominator = 1;
        if (decimals > 0) text += '.';
        for (int d = 0; d < decimals; ++d) {
            const int next = digit(random);
            text += static_cast<char>('0' + next);
            numerator = numerator * 10 + static_cast<u128>(next);
            denominator *= 10;
        }

        rationary::ParseTargetText(text);
        const Expectation expected = FromConvergents(numerator, denominator, rationary::TargetValue);
        if (expected.ambiguous) continue;
        ++checked;

        VectorSink fractions, ratios, values;
        rationary::SearchFractions(fractions, ratios, values, [] {});
        EXPECT_EQ(fractions.lines, expected.fractions) << "target " << text;
    }
    // Nearly every target is decidable; many undecided ones would mean the
    // margin above is broken, not that the walk is right.
    EXPECT_GT(checked, 380);
}

}  // namespace
