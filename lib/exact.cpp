#include "rationary/exact.h"

#include <utility>
#include <variant>

#include "exact/describe.h"
#include "exact/fast.h"
#include "exact/fraction.h"
#include "exact/parse.h"
#include "exact/queries.h"

namespace rationary {

namespace {

exact::Fraction Read(std::string_view x)
{
    if (x.size() > exact::kMaxTextLength) {
        throw InputError("not a number: longer than " + std::to_string(exact::kMaxTextLength) + " characters");
    }
    exact::ParseResult parsed = exact::ParseNumber(x);
    if (const auto* refusal = std::get_if<exact::Refusal>(&parsed))
        throw InputError("not a number: " + refusal->message);
    return std::get<exact::Fraction>(std::move(parsed));
}

// A bound: a whole number of at least minimum.
exact::Integer ReadWhole(std::string_view text, const char* what, int minimum)
{
    exact::ParseResult parsed = exact::ParseNumber(text);
    const auto* value = std::get_if<exact::Fraction>(&parsed);
    if (text.size() > exact::kMaxTextLength || !value || value->q != 1 || value->p < minimum) {
        throw InputError(std::string(what) + " must be a whole number of at least " + std::to_string(minimum));
    }
    return value->p;
}

Fraction Texts(const exact::Fraction& f) { return Fraction{f.p.str(), f.q.str()}; }

exact::Side SideOf(Side side)
{
    switch (side) {
        case Side::Below: return exact::Side::Below;
        case Side::Above: return exact::Side::Above;
        case Side::Either: break;
    }
    return exact::Side::Either;
}

exact::Bounds BoundsOf(const Bounds& bounds)
{
    exact::Bounds out;
    out.maxDenominator = ReadWhole(bounds.maxDenominator, "the largest denominator", 1);
    if (!bounds.maxNumerator.empty()) out.maxNumerator = ReadWhole(bounds.maxNumerator, "the largest numerator", 0);
    out.side = SideOf(bounds.side);
    return out;
}

FractionList ListOf(exact::FractionList list)
{
    FractionList out;
    out.cut = list.cut;
    out.fractions.reserve(list.fractions.size());
    for (const exact::Fraction& f : list.fractions) out.fractions.push_back(Texts(f));
    return out;
}

}  // namespace

Fraction ParseNumber(std::string_view x) { return Texts(Read(x)); }

namespace {

Fraction Texts(const exact::FastFraction& f) { return Fraction{exact::DecimalText(f.p), exact::DecimalText(f.q)}; }

FractionList ListOf(const exact::FastList& list)
{
    FractionList out;
    out.cut = list.cut;
    out.fractions.reserve(list.fractions.size());
    for (const exact::FastFraction& f : list.fractions) out.fractions.push_back(Texts(f));
    return out;
}

// A bound in machine words: a whole number of at least minimum that they
// hold; nothing for any other text (which the exact path reads or refuses).
std::optional<exact::Word> FastWhole(std::string_view text, int minimum)
{
    const auto value = exact::ReadFastNumber(text);
    if (!value || value->q != 1 || value->p < minimum) return std::nullopt;
    return value->p;
}

// The number and the bounds in machine words, when they fit.
struct FastQuestion {
    exact::FastFraction x;
    exact::FastBounds bounds;
};
std::optional<FastQuestion> FastQuestionOf(std::string_view x, const Bounds& bounds)
{
    const auto value = exact::ReadFastNumber(x);
    if (!value) return std::nullopt;
    const auto maxDenominator = FastWhole(bounds.maxDenominator, 1);
    if (!maxDenominator) return std::nullopt;
    FastQuestion question{*value, exact::FastBounds{*maxDenominator, std::nullopt, SideOf(bounds.side)}};
    if (!bounds.maxNumerator.empty()) {
        question.bounds.maxNumerator = FastWhole(bounds.maxNumerator, 0);
        if (!question.bounds.maxNumerator) return std::nullopt;
    }
    return question;
}

// A list query in machine words when everything fits them, else on the
// exact core: the same answer either way.
template <class Fast, class Exact>
FractionList ListQuery(std::string_view x, const Bounds& bounds, Fast fast, Exact exactQuery)
{
    if (const auto question = FastQuestionOf(x, bounds)) {
        try {
            return ListOf(fast(question->x, question->bounds));
        } catch (const exact::Overflow&) {
        }
    }
    return ListOf(exactQuery(Read(x), BoundsOf(bounds)));
}

}  // namespace

std::optional<Fraction> Best(std::string_view x, const Bounds& bounds)
{
    if (const auto question = FastQuestionOf(x, bounds)) {
        try {
            const auto best = exact::FastBest(question->x, question->bounds);
            if (!best) return std::nullopt;
            return Texts(*best);
        } catch (const exact::Overflow&) {
        }
    }
    const exact::Fraction value = Read(x);
    const exact::Bounds limits = BoundsOf(bounds);
    const auto best = exact::Best(value, limits);
    if (!best) return std::nullopt;
    return Texts(*best);
}

FractionList BestAll(std::string_view x, const Bounds& bounds)
{
    if (!bounds.maxNumerator.empty()) throw InputError("the best approximations take no bound on the numerator");
    return ListQuery(x, bounds, exact::FastBestAll, exact::BestAll);
}

FractionList Convergents(std::string_view x, const Bounds& bounds)
{
    return ListQuery(x, bounds, exact::FastConvergents, exact::Convergents);
}

FractionList Semiconvergents(std::string_view x, const Bounds& bounds)
{
    return ListQuery(x, bounds, exact::FastSemiconvergents, exact::Semiconvergents);
}

Fraction Simplest(std::string_view x, std::string_view tolerance, Side side)
{
    const exact::Fraction value = Read(x);
    exact::ToleranceResult parsed = exact::ParseTolerance(tolerance);
    if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
        throw InputError("invalid tolerance: " + refusal->message);
    }
    return Texts(
        exact::Simplest(value, exact::AbsoluteTolerance(std::get<exact::Tolerance>(parsed), value), SideOf(side)));
}

Fraction Grid(std::string_view x, std::string_view denominator, Side side)
{
    const exact::Fraction value = Read(x);
    return Texts(exact::Grid(value, ReadWhole(denominator, "the grid's denominator", 1), SideOf(side)));
}

std::vector<ExactRow> HurwitzExact(std::string_view x, std::string_view maxDenominator, char separator)
{
    // In machine words when the number, the bound and every figure fit.
    if (const auto value = exact::ReadFastNumber(x)) {
        if (const auto limit = FastWhole(maxDenominator, 1)) {
            try {
                std::vector<ExactRow> rows;
                for (const exact::FastFraction& c : exact::FastHurwitzList(*value, *limit).fractions) {
                    Fraction texts = Texts(c);
                    std::string fractionText = texts.p + " / " + texts.q;
                    rows.push_back(ExactRow{
                        std::move(texts), std::move(fractionText), exact::FastErrorText(c, *value, separator),
                        exact::FastPpmText(c, *value, separator), exact::FastHurwitzRatioText(c, *value, separator),
                        exact::FastAgreeingDecimals(*value, c)});
                }
                return rows;
            } catch (const exact::Overflow&) {
            }
        }
    }
    const exact::Fraction value = Read(x);
    exact::Bounds bounds;
    bounds.maxDenominator = ReadWhole(maxDenominator, "the largest denominator", 1);
    std::vector<ExactRow> rows;
    for (const exact::Fraction& c : exact::HurwitzList(value, bounds).fractions) {
        rows.push_back(ExactRow{Texts(c), exact::FractionText(c), exact::ErrorText(c, value, separator),
                                exact::PpmText(c, value, separator), exact::HurwitzRatioText(c, value, separator),
                                exact::AgreeingDecimals(value, c)});
    }
    return rows;
}

}  // namespace rationary
