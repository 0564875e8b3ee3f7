// The queries decided on enclosures of real numbers, with the precision
// doubled until they are known: the continued fractions of constants
// against their published expansions, the best approximations of pi, and
// the numbers whose answer no precision decides.
#include "exact/interval_queries.h"
#include "real/elementary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rationary;
using exact::Bounds;
using exact::Decision;
using exact::Fraction;
using exact::FractionList;
using exact::Integer;
using real::Context;
using real::Dyadic;
using real::Interval;
using Value = std::function<Interval(Context&)>;

Integer Power10(unsigned n) { return boost::multiprecision::pow(Integer(10), n); }

// The partial quotients a_k from the convergents p_k/q_k:
// q_k = a_k q_{k-1} + q_{k-2}, from q_{-1} = 0 (a_0 = p_0 for q_0 = 1).
std::vector<Integer> PartialQuotients(const FractionList& convergents)
{
    std::vector<Integer> terms;
    Integer before, last;  // q_{k-2}, q_{k-1}
    for (std::size_t k = 0; k < convergents.fractions.size(); ++k) {
        const Fraction& c = convergents.fractions[k];
        if (k == 0) {
            terms.push_back(c.p);
            before = 0;
            last = c.q;
            continue;
        }
        terms.push_back((c.q - before) / last);
        before = last;
        last = c.q;
    }
    return terms;
}

Decision<FractionList> ConvergentsOf(const Value& value, const Integer& maxDen, std::int64_t maxBits)
{
    const Bounds bounds{maxDen, std::nullopt, exact::Side::Either};
    return exact::Refine<FractionList>(
        value, [&](const exact::Enclosure& x) { return exact::DecideConvergents(x, bounds); }, maxBits);
}

// The continued fractions of the constants up to q <= 10^40: pi (OEIS
// A001203), e (A003417), sqrt 2 (A040000), phi (A000012), log 2 (A016730),
// and the equal-tempered fifth 2^(7/12), whose expansion is checked against
// PARI/GP at 600 digits.
TEST(RealQueries, ContinuedFractionsOfConstants)
{
    struct Case {
        const char* name;
        Value value;
        std::vector<int> terms;  // the leading terms, as published
    };
    const std::vector<Case> cases = {
        {"pi", [](Context& c) { return real::Pi(c); }, {3, 7, 15, 1, 292, 1,  1, 1,  2, 1, 3, 1,  14, 2,
                                                        1, 1, 2,  2, 2,   2,  1, 84, 2, 1, 1, 15, 3,  13,
                                                        1, 4, 2,  6, 6,   99, 1, 2,  2, 6, 3, 5}},
        {"e", [](Context& c) { return real::E(c); }, {2, 1, 2,  1, 1, 4,  1, 1, 6,  1, 1, 8,  1, 1, 10,
                                                      1, 1, 12, 1, 1, 14, 1, 1, 16, 1, 1, 18, 1, 1, 20}},
        {"sqrt(2)",
         [](Context& c) { return real::Sqrt(Interval(2), c); },
         {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
          2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"phi", [](Context& c) { return real::Phi(c); }, std::vector<int>(60, 1)},
        {"log 2", [](Context& c) { return real::Ln(Interval(2), c); }, {0,  1,  2, 3, 1, 6, 3, 1, 1, 2, 1, 1, 1, 1,
                                                                        3,  10, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 3, 1,
                                                                        13, 7,  4, 1, 1, 1, 7, 2, 4, 1, 1, 2}},
        {"2^(7/12)",
         [](Context& c) { return real::PowerRational(Interval(2), 7, 12, c); },
         {1, 2, 147, 5, 1,  3,  5, 4,   4, 1, 1, 159, 6, 1, 1, 1, 4, 1, 2, 1,
          2, 3, 1,   8, 15, 47, 1, 103, 1, 1, 1, 1,   2, 1, 1, 1, 1, 1, 1, 2}},
    };
    for (const Case& k : cases) {
        const Decision<FractionList> d = ConvergentsOf(k.value, Power10(40), exact::kDefaultMaxBits);
        ASSERT_TRUE(d.answer) << k.name << ": " << d.undecided;
        const std::vector<Integer> terms = PartialQuotients(*d.answer);
        // The expansion up to q <= 10^40 holds as many terms as it holds;
        // all of them are the published ones, and there are enough.
        ASSERT_GE(terms.size(), 20u) << k.name;
        for (std::size_t i = 0; i < terms.size() && i < k.terms.size(); ++i) {
            EXPECT_EQ(terms[i], k.terms[i]) << k.name << " term " << i;
        }
        EXPECT_LE(d.bits, 512) << k.name << ": decided only at " << d.bits << " bits";
    }
}

// The convergents up to a bound turn on fractions beyond it: this 64-bit
// enclosure of sqrt(98888888888871) holds no fraction with q <= 10^6, yet
// 7455293324045/749706 is a convergent of its lower end (the next partial
// quotient 1) and only a semiconvergent of its upper end and of the number.
TEST(RealQueries, ConvergentsTurnOnFractionsBeyondTheBound)
{
    const exact::Enclosure enclosure{exact::MakeFraction(Integer("170841588616659893"), Integer(1) << 34),
                                     exact::MakeFraction(Integer("10933861671466233153"), Integer(1) << 40)};
    const Bounds bounds{Power10(6), std::nullopt, exact::Side::Either};
    ASSERT_NE(exact::Convergents(enclosure.lo, bounds).fractions, exact::Convergents(enclosure.hi, bounds).fractions);
    EXPECT_FALSE(exact::DecideConvergents(enclosure, bounds).answer);
    // Refined, the list is the number's: 14 convergents, the last 4820703048916/484771.
    const Decision<FractionList> d =
        ConvergentsOf([](Context& c) { return real::Sqrt(Interval(Dyadic(Integer("98888888888871"), 0)), c); },
                      Power10(6), exact::kDefaultMaxBits);
    ASSERT_TRUE(d.answer) << d.undecided;
    ASSERT_EQ(d.answer->fractions.size(), 14u);
    EXPECT_EQ(exact::ValueText(d.answer->fractions.back()), "4820703048916/484771");
}

// The best approximations of pi where floating point goes wrong: at
// 10^9 (Python's limit_denominator of math.pi gives 2698940791/859099536),
// 10^20 (PARI/GP at its default precision gives
// 310093106587889677608/98705701464369232559) and 10^30.
TEST(RealQueries, BestApproximationsOfPi)
{
    struct Case {
        unsigned digits;
        const char* best;
    };
    const std::vector<Case> cases = {
        {3, "355/113"},
        {9, "2549491779/811528438"},
        {20, "265099323460521503743/84383735478118508040"},
        {30, "1710541690073718870111737129379/544482330679994391053312457583"},
    };
    for (const Case& k : cases) {
        const Bounds bounds{Power10(k.digits), std::nullopt, exact::Side::Either};
        const auto d = exact::Refine<std::optional<Fraction>>(
            [](Context& c) { return real::Pi(c); },
            [&](const exact::Enclosure& x) { return exact::DecideBest(x, bounds); }, exact::kDefaultMaxBits);
        ASSERT_TRUE(d.answer && *d.answer) << k.digits << ": " << d.undecided;
        EXPECT_EQ(exact::ValueText(**d.answer), k.best) << "10^" << k.digits;
    }
    // Simplest within 10^-4: 333/106; the grid of sixteenths: 50/16 = 25/8.
    const auto simplest =
        exact::Refine<Fraction>([](Context& c) { return real::Pi(c); },
                                [](const exact::Enclosure& x) {
                                    return exact::DecideSimplest(x, Fraction{1, 10000}, exact::Side::Either);
                                },
                                exact::kDefaultMaxBits);
    ASSERT_TRUE(simplest.answer);
    EXPECT_EQ(exact::ValueText(*simplest.answer), "333/106");
    const auto grid =
        exact::Refine<Fraction>([](Context& c) { return real::Pi(c); },
                                [](const exact::Enclosure& x) { return exact::DecideGrid(x, 16, exact::Side::Either); },
                                exact::kDefaultMaxBits);
    ASSERT_TRUE(grid.answer);
    EXPECT_EQ(exact::ValueText(*grid.answer), "25/8");
    // The Hurwitz list: the convergents of pi that pass the test.
    const Bounds thousand{1000, std::nullopt, exact::Side::Either};
    const auto hurwitz = exact::Refine<FractionList>(
        [](Context& c) { return real::Pi(c); },
        [&](const exact::Enclosure& x) { return exact::DecideHurwitz(x, thousand); }, exact::kDefaultMaxBits);
    ASSERT_TRUE(hurwitz.answer);
    std::string list;
    for (const Fraction& f : hurwitz.answer->fractions) list += exact::ValueText(f) + " ";
    EXPECT_EQ(list, "3 22/7 355/113 ");
}

// Numbers whose answer no precision decides give the reason, never a list
// that could be wrong: sqrt(2)^2 may be 2/1 itself (its convergents would
// end there), cos(pi/3) may be the tie 1/2 between the grid steps 0 and 1.
TEST(RealQueries, UndecidableNumbersSayWhy)
{
    const std::int64_t maxBits = 4096;
    const Decision<FractionList> square = ConvergentsOf(
        [](Context& c) {
            const Interval root = real::Sqrt(Interval(2), c);
            return real::Multiply(root, root, c.Precision());
        },
        1000, maxBits);
    EXPECT_FALSE(square.answer);
    EXPECT_EQ(square.undecided, "may be exactly 2");
    const auto cosine = exact::Refine<Fraction>(
        [](Context& c) { return real::Cos(real::Divide(real::Pi(c), Interval(3), c.Precision()), c); },
        [](const exact::Enclosure& x) { return exact::DecideGrid(x, 1, exact::Side::Either); }, maxBits);
    EXPECT_FALSE(cosine.answer);
    EXPECT_EQ(cosine.undecided, "may be exactly 1/2, between 0 and 1");
    // tan(pi/2): the pole lies in every enclosure of the argument.
    const auto pole = exact::Refine<std::optional<Fraction>>(
        [](Context& c) { return real::Tan(real::Ldexp(real::Pi(c), -1), c); },
        [](const exact::Enclosure& x) { return exact::DecideBest(x, Bounds{}); }, maxBits);
    EXPECT_FALSE(pole.answer);
    EXPECT_EQ(pole.undecided, "tan: the argument may be a pole (pi/2 + k pi) at this precision");
    // A certain domain error is not retried: it passes through.
    EXPECT_THROW(exact::Refine<std::optional<Fraction>>(
                     [](Context& c) { return real::Ln(Interval(-1), c); },
                     [](const exact::Enclosure& x) { return exact::DecideBest(x, Bounds{}); }, maxBits),
                 real::DomainError);
    // A best fraction far from any tie is decided at the first precision.
    const auto quick = exact::Refine<std::optional<Fraction>>(
        [](Context& c) { return real::Sqrt(Interval(2), c); },
        [](const exact::Enclosure& x) { return exact::DecideBest(x, Bounds{}); }, maxBits);
    ASSERT_TRUE(quick.answer);
    EXPECT_EQ(quick.bits, 64);
}

}  // namespace
