// libFuzzer target for the exact core: the number syntax and every query,
// on the reference arithmetic and on the machine-word path.
// The first byte picks the side and the bounds, the rest is the text. Every
// text must be read or refused (a refusal names a position inside the text
// or none); every answer must keep its own contract, checked here by
// properties that the queries do not use themselves.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "exact/describe.h"
#include "exact/fast.h"
#include "exact/parse.h"
#include "exact/queries.h"

namespace {

using namespace rationary::exact;

constexpr const char* kFuzzTarget = "fuzz_exact";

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

bool InLowestTerms(const Fraction& f) { return f.q >= 1 && Gcd(f.p, f.q) == 1; }

bool OnSide(const Fraction& c, const Fraction& x, Side side)
{
    if (side == Side::Below) return Compare(c, x) <= 0;
    if (side == Side::Above) return Compare(c, x) >= 0;
    return true;
}

// c.p x.q - x.p c.q: the sign of c - x, and |c - x| times c.q x.q.
Integer Gap(const Fraction& c, const Fraction& x) { return c.p * x.q - x.p * c.q; }

// Checks every fraction of the list, with one gap to x for each: a list of
// 10,000 fractions against a number of 10,000 digits costs a product of
// that size per fraction, once. With closerEachTime each fraction must be
// strictly closer to x than the one before.
void CheckList(const FractionList& list, const Fraction& x, const Bounds& bounds, bool strictlyIncreasingQ,
               bool closerEachTime = false)
{
    Integer previousGap;
    for (std::size_t i = 0; i < list.fractions.size(); ++i) {
        const Fraction& c = list.fractions[i];
        Require(InLowestTerms(c));
        Require(c.q <= bounds.maxDenominator);
        if (bounds.maxNumerator) Require(abs(c.p) <= *bounds.maxNumerator);
        Integer gap = Gap(c, x);
        const int sign = gap.sign();
        Require(bounds.side == Side::Either || (bounds.side == Side::Below ? sign <= 0 : sign >= 0));
        if (gap < 0) gap = -gap;
        // |gap_i| / q_i < |gap_{i-1}| / q_{i-1}
        if (closerEachTime && i > 0) Require(gap * list.fractions[i - 1].q < previousGap * c.q);
        previousGap = std::move(gap);
        if (i > 0) {
            const Fraction& before = list.fractions[i - 1];
            // Only q = 1 comes twice: a0 and a0 + 1 when a1 = 1 (the
            // convergents of 11/15 are 0/1 1/1 2/3 3/4 11/15).
            Require(strictlyIncreasingQ && c.q > 1 ? before.q < c.q : before.q <= c.q);
        }
    }
    Require(list.fractions.size() <= kMaxListLength);
}

// The machine-word path: each of its answers is the reference's, or it
// throws Overflow (the caller then asks the reference).
template <class Call, class Same>
void FastAgrees(Call call, Same same)
{
    try {
        Require(same(call()));
    } catch (const Overflow&) {
    }
}

bool SameList(const FastList& fast, const FractionList& reference)
{
    if (fast.cut != reference.cut || fast.fractions.size() != reference.fractions.size()) return false;
    for (std::size_t i = 0; i < fast.fractions.size(); ++i) {
        if (ToExact(fast.fractions[i]) != reference.fractions[i]) return false;
    }
    return true;
}

bool SameAnswer(const std::optional<FastFraction>& fast, const std::optional<Fraction>& reference)
{
    if (!fast || !reference) return !fast && !reference;
    return ToExact(*fast) == *reference;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const ParseResult parsed = ParseNumber(text);
    // The machine-word reading gives the same value, or none.
    const std::optional<FastFraction> fastRead = ReadFastNumber(text);
    if (!rationary::fuzz::CheckReading(text, parsed, fastRead)) return 0;
    const Fraction& x = std::get<Fraction>(parsed);
    if (fastRead) Require(ToExact(*fastRead) == x);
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
    const std::optional<Fraction> limited = Best(x, withNumerator);
    if (limited) {
        Require(InLowestTerms(*limited) && OnSide(*limited, x, bounds.side));
        if (withNumerator.maxNumerator) Require(abs(limited->p) <= *withNumerator.maxNumerator);
    }

    const FractionList convergents = Convergents(x, withNumerator);
    CheckList(convergents, x, withNumerator, true);
    const FractionList semiconvergents = Semiconvergents(x, withNumerator);
    CheckList(semiconvergents, x, withNumerator, false);
    // each best approximation is strictly closer than the one before
    const FractionList records = BestAll(x, bounds);
    CheckList(records, x, bounds, true, true);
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

    // The figures render for every answer.
    for (const Fraction& c : {*best, simplest, nearest}) {
        Require(!ErrorText(c, x).empty());
        static_cast<void>(PpmText(c, x));
        Require(!HurwitzRatioText(c, x).empty());
        static_cast<void>(AgreeingDecimals(x, c));
        Require(!ContinuedFractionText(c).empty());
    }

    // The machine-word path on the same questions, where the number and
    // the bounds fit it.
    const std::optional<FastFraction> fx = ToFast(x);
    const std::optional<FastBounds> fastBounds = ToFast(bounds);
    const std::optional<FastBounds> fastLimited = ToFast(withNumerator);
    if (!fx || !fastBounds || !fastLimited) return 0;
    FastBounds fastPlain = *fastBounds;
    fastPlain.side = Side::Either;
    FastAgrees([&] { return FastBest(*fx, fastPlain); }, [&](const auto& r) { return SameAnswer(r, best); });
    FastAgrees([&] { return FastBest(*fx, *fastLimited); }, [&](const auto& r) { return SameAnswer(r, limited); });
    FastAgrees([&] { return FastConvergents(*fx, *fastLimited); },
               [&](const auto& r) { return SameList(r, convergents); });
    FastAgrees([&] { return FastSemiconvergents(*fx, *fastLimited); },
               [&](const auto& r) { return SameList(r, semiconvergents); });
    FastAgrees([&] { return FastBestAll(*fx, *fastBounds); }, [&](const auto& r) { return SameList(r, records); });
    FastAgrees([&] { return FastHurwitzList(*fx, fastPlain.maxDenominator); },
               [&](const auto& r) { return SameList(r, hurwitz); });
    if (const std::optional<FastFraction> fastTolerance = ToFast(tolerance)) {
        FastAgrees([&] { return FastSimplest(*fx, *fastTolerance, bounds.side); },
                   [&](const auto& r) { return ToExact(r) == simplest; });
    }
    FastAgrees([&] { return FastGrid(*fx, *ToWord(gridDenominator), bounds.side); },
               [&](const auto& r) { return ToExact(r) == nearest; });
    for (const Fraction& c : {*best, simplest, nearest}) {
        const std::optional<FastFraction> fc = ToFast(c);
        if (!fc) continue;
        FastAgrees([&] { return FastErrorText(*fc, *fx); }, [&](const auto& r) { return r == ErrorText(c, x); });
        FastAgrees([&] { return FastPpmText(*fc, *fx); }, [&](const auto& r) { return r == PpmText(c, x); });
        FastAgrees([&] { return FastHurwitzRatioText(*fc, *fx); },
                   [&](const auto& r) { return r == HurwitzRatioText(c, x); });
        FastAgrees([&] { return FastAgreeingDecimals(*fx, *fc); },
                   [&](const auto& r) { return r == AgreeingDecimals(x, c); });
        FastAgrees([&] { return ContinuedFractionText(*fc); },
                   [&](const auto& r) { return r == ContinuedFractionText(c); });
    }
    return 0;
}
