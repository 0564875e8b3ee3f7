// libFuzzer target for the exact core: the number syntax and every query.
// The first byte picks the side and the bounds, the rest is the text. Every
// text must be read or refused (a refusal names a position inside the text
// or none); every answer must keep its own contract, checked here by
// properties that the queries do not use themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "exact/describe.h"
#include "exact/fast.h"
#include "exact/parse.h"
#include "exact/queries.h"

namespace {

using namespace rationary::exact;

// A failed check names its line before the fuzzer's report.
void Check(bool condition, int line)
{
    if (condition) return;
    std::fprintf(stderr, "fuzz_exact: check at line %d failed\n", line);
    std::abort();
}
#define Require(condition) Check((condition), __LINE__)

// |a - x| <=> |b - x| by cross multiplication, with no gcd of x's size.
int CompareDistance(const Fraction& a, const Fraction& b, const Fraction& x)
{
    const Integer left = abs(a.p * x.q - x.p * a.q) * b.q;
    const Integer right = abs(b.p * x.q - x.p * b.q) * a.q;
    return left < right ? -1 : (left == right ? 0 : 1);
}

// |c - x| <= t
bool WithinDistance(const Fraction& c, const Fraction& x, const Fraction& t)
{
    return abs(c.p * x.q - x.p * c.q) * t.q <= t.p * c.q * x.q;
}

bool InLowestTerms(const Fraction& f) { return f.q >= 1 && gcd(f.p, f.q) == 1; }

bool OnSide(const Fraction& c, const Fraction& x, Side side)
{
    if (side == Side::Below) return Compare(c, x) <= 0;
    if (side == Side::Above) return Compare(c, x) >= 0;
    return true;
}

void CheckList(const FractionList& list, const Fraction& x, const Bounds& bounds, bool strictlyIncreasingQ)
{
    for (std::size_t i = 0; i < list.fractions.size(); ++i) {
        const Fraction& c = list.fractions[i];
        Require(InLowestTerms(c));
        Require(c.q <= bounds.maxDenominator);
        if (bounds.maxNumerator) Require(abs(c.p) <= *bounds.maxNumerator);
        Require(OnSide(c, x, bounds.side));
        if (i > 0) {
            const Fraction& before = list.fractions[i - 1];
            // Only q = 1 comes twice: a0 and a0 + 1 when a1 = 1 (the
            // convergents of 11/15 are 0/1 1/1 2/3 3/4 11/15).
            Require(strictlyIncreasingQ && c.q > 1 ? before.q < c.q : before.q <= c.q);
        }
    }
    Require(list.fractions.size() <= kMaxListLength);
}

// The machine-word path gives what the cpp_int path gives, or says it
// cannot (Overflow), for the number and every query and figure on it.
void CheckWords(std::string_view text, const Fraction& x, const Bounds& bounds, const Fraction& tolerance,
                const Integer& gridDenominator)
{
    const std::optional<FastFraction> inWords = ReadFastNumber(text);
    if (!inWords) return;
    Require(ToExact(*inWords) == x);
    const std::optional<FastBounds> limits = ToFast(bounds);
    if (!limits) return;
    const auto same = [&](const FastList& fast, const FractionList& exact) {
        Require(fast.cut == exact.cut && fast.fractions.size() == exact.fractions.size());
        for (std::size_t i = 0; i < fast.fractions.size(); ++i)
            Require(ToExact(fast.fractions[i]) == exact.fractions[i]);
    };
    try {
        const auto best = FastBest(*inWords, *limits);
        const auto exactBest = Best(x, bounds);
        Require(best.has_value() == exactBest.has_value() && (!best || ToExact(*best) == *exactBest));
        same(FastConvergents(*inWords, *limits), Convergents(x, bounds));
        same(FastSemiconvergents(*inWords, *limits), Semiconvergents(x, bounds));
    } catch (const Overflow&) {
    }
    try {
        if (!bounds.maxNumerator) same(FastBestAll(*inWords, *limits), BestAll(x, bounds));
        Bounds plain = bounds;
        plain.maxNumerator.reset();
        plain.side = Side::Either;
        same(FastHurwitzList(*inWords, limits->maxDenominator), HurwitzList(x, plain));
    } catch (const Overflow&) {
    }
    try {
        const auto fastTolerance = ToFast(tolerance);
        if (fastTolerance) {
            Require(ToExact(FastSimplest(*inWords, *fastTolerance, bounds.side)) ==
                    Simplest(x, tolerance, bounds.side));
        }
    } catch (const Overflow&) {
    }
    try {
        const auto grid = ToWord(gridDenominator);
        if (grid) Require(ToExact(FastGrid(*inWords, *grid, bounds.side)) == Grid(x, gridDenominator, bounds.side));
    } catch (const Overflow&) {
    }
    try {
        const FastFraction c = FastGrid(*inWords, 7, Side::Either);
        const Fraction exactC = ToExact(c);
        Require(FastErrorText(c, *inWords, ',') == ErrorText(exactC, x, ','));
        Require(FastPpmText(c, *inWords) == PpmText(exactC, x));
        Require(FastHurwitzRatioText(c, *inWords) == HurwitzRatioText(exactC, x));
        Require(FastAgreeingDecimals(*inWords, c) == AgreeingDecimals(x, exactC));
        Require(ContinuedFractionText(c) == ContinuedFractionText(exactC));
    } catch (const Overflow&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const ParseResult parsed = ParseNumber(text);
    if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
        Require(!refusal->message.empty() && refusal->message.find('\n') == std::string::npos);
        Require(refusal->position <= text.size() + 1);
        return 0;
    }
    const Fraction& x = std::get<Fraction>(parsed);
    Require(InLowestTerms(x));
    // The value's own text reads back to it (when it keeps to the length
    // limit: 1e10000 is 10001 digits long).
    const std::string valueText = ValueText(x);
    if (valueText.size() <= kMaxTextLength) Require(std::get<Fraction>(ParseNumber(valueText)) == x);

    static const long long kDenominators[] = {1, 2, 7, 100, 99999, 1000000, 1000000000000LL, 1000000000000000000LL};
    Bounds bounds;
    bounds.maxDenominator = kDenominators[control & 7];
    bounds.side = static_cast<Side>((control >> 3) % 3);
    const bool numeratorBound = (control & 0x20) != 0;

    Bounds plain = bounds;
    plain.side = Side::Either;
    const std::optional<Fraction> best = Best(x, plain);
    Require(best && InLowestTerms(*best) && best->q <= bounds.maxDenominator);
    // Nothing with a denominator <= N is closer: its one-sided answers are
    // no closer than it.
    for (const Side side : {Side::Below, Side::Above}) {
        Bounds sided = plain;
        sided.side = side;
        const std::optional<Fraction> one = Best(x, sided);
        Require(one && OnSide(*one, x, side));
        Require(CompareDistance(*best, *one, x) <= 0);
    }

    Bounds withNumerator = bounds;
    if (numeratorBound) withNumerator.maxNumerator = Integer(control >> 6) * 1000;
    if (const std::optional<Fraction> limited = Best(x, withNumerator)) {
        Require(InLowestTerms(*limited) && OnSide(*limited, x, bounds.side));
        if (withNumerator.maxNumerator) Require(abs(limited->p) <= *withNumerator.maxNumerator);
    }

    CheckList(Convergents(x, withNumerator), x, withNumerator, true);
    CheckList(Semiconvergents(x, withNumerator), x, withNumerator, false);
    const FractionList records = BestAll(x, bounds);
    CheckList(records, x, bounds, true);
    for (std::size_t i = 1; i < records.fractions.size(); ++i) {
        // each best approximation is strictly closer than the one before
        Require(CompareDistance(records.fractions[i], records.fractions[i - 1], x) < 0);
    }
    const FractionList hurwitz = HurwitzList(x, plain);
    CheckList(hurwitz, x, plain, true);
    for (const Fraction& c : hurwitz.fractions) Require(WithinHurwitzBound(x, c));

    const Fraction tolerance = MakeFraction(1, Integer(1) << (control & 0x3F));
    const Fraction simplest = Simplest(x, tolerance, bounds.side);
    Require(InLowestTerms(simplest) && OnSide(simplest, x, bounds.side));
    Require(WithinDistance(simplest, x, tolerance));

    const Integer gridDenominator = Integer(control) + 1;
    const Fraction nearest = Grid(x, gridDenominator, bounds.side);
    Require(InLowestTerms(nearest) && OnSide(nearest, x, bounds.side));
    Require(WithinDistance(nearest, x, MakeFraction(1, gridDenominator)));

    CheckWords(text, x, withNumerator, tolerance, gridDenominator);

    // The figures render for every answer.
    for (const Fraction& c : {*best, simplest, nearest}) {
        Require(!ErrorText(c, x).empty());
        static_cast<void>(PpmText(c, x));
        Require(!HurwitzRatioText(c, x).empty());
        static_cast<void>(AgreeingDecimals(x, c));
        Require(!ContinuedFractionText(c).empty());
    }
    return 0;
}
