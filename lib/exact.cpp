#include "rationary/exact.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <variant>

#include "exact/fast.h"
#include "exact/fraction.h"
#include "exact/parse.h"
#include "exact/solve.h"

namespace rationary {

namespace {

std::string NotANumber(const exact::Refusal& refusal) { return "not a number: " + refusal.message; }

// A refusal is thrown as InputError with the "not a number: " prefix; otherwise the Number is
// moved out of the variant rather than copied.
exact::Number Read(std::string_view x)
{
    exact::NumberResult read = exact::ReadNumber(x);
    if (const auto* refusal = std::get_if<exact::Refusal>(&read)) throw InputError(NotANumber(*refusal));
    return std::get<exact::Number>(std::move(read));
}

// A bound: a whole number of at least minimum, in the exact syntax (10^12).
exact::Integer ReadWhole(std::string_view text, const char* what, int minimum)
{
    // The caller's label and the minimum lead the parser's own message, e.g. "the largest
    // denominator must be a whole number of at least 1: " followed by the refusal text.
    exact::WholeResult parsed = exact::ParseWholeNumber(text, minimum);
    if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
        throw InputError(std::string(what) + " must be a whole number of at least " + std::to_string(minimum) + ": " +
                         refusal->message);
    }
    return std::get<exact::Integer>(std::move(parsed));
}

// Both overloads give decimal texts: the arbitrary-precision fraction through str(), the
// word-sized one through DecimalText.
Fraction Texts(const exact::Fraction& f) { return Fraction{f.p.str(), f.q.str()}; }
Fraction Texts(const exact::FastFraction& f) { return Fraction{exact::DecimalText(f.p), exact::DecimalText(f.q)}; }

exact::Side SideOf(Side side)
{
    switch (side) {
        case Side::Below: return exact::Side::Below;
        case Side::Above: return exact::Side::Above;
        case Side::Either: break;
    }
    // Either falls through to this return, and so does any value outside the three cases.
    return exact::Side::Either;
}

exact::Bounds BoundsOf(const Bounds& bounds)
{
    exact::Bounds out;
    // The denominator must be at least 1 and the numerator bound at least 0; an empty numerator
    // text leaves the engine's bound unset, meaning no bound.
    out.maxDenominator = ReadWhole(bounds.maxDenominator, "the largest denominator", 1);
    if (!bounds.maxNumerator.empty()) out.maxNumerator = ReadWhole(bounds.maxNumerator, "the largest numerator", 0);
    out.side = SideOf(bounds.side);
    return out;
}

// Why a real number's answer is not known: rationary-cli's words.
[[noreturn]] void Undecided(std::string_view x, const std::string& reason)
{
    // A reason that starts with "may be" describes x, so x is put in front of it: "may be exactly
    // 2" for "sqrt(2)^2" reads "cannot decide within N bits: sqrt(2)^2 may be exactly 2". Any
    // other reason stands alone.
    throw InputError("cannot decide within " + std::to_string(exact::kDefaultMaxBits) +
                     " bits: " + (reason.starts_with("may be") ? std::string(x) + " " + reason : reason));
}

// The fractions of an answer as texts.
FractionList ListOf(const exact::Answer& answer, std::string_view x)
{
    // A refusal is checked before undecided, and either one throws before any list is built.
    if (answer.refusal) throw InputError(NotANumber(*answer.refusal));
    if (answer.undecided) Undecided(x, *answer.undecided);
    FractionList out;
    out.cut = answer.cut;
    out.fractions.reserve(answer.Size());
    // inWords tells which of the two vectors holds the answer; the other one is not read.
    if (answer.inWords) {
        for (const exact::FastFraction& f : answer.fastFractions) out.fractions.push_back(Texts(f));
    } else {
        for (const exact::Fraction& f : answer.fractions) out.fractions.push_back(Texts(f));
    }
    return out;
}

std::int64_t ToInt64(const std::string& n)
{
    // The decimal text goes through the exact Integer so its range can be checked. A value beyond
    // int64 throws logic_error rather than InputError, because the header says every answer fits a
    // Ratio.
    const exact::Integer value(n);
    if (value > INT64_MAX || value < INT64_MIN) {
        throw std::logic_error("a best fraction of a 64-bit ratio outside 64 bits");
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

Fraction ParseNumber(std::string_view x)
{
    const exact::Number number = Read(x);
    // A real number has no exact value, so its notRational text is the whole message.
    if (number.IsReal()) throw InputError("not a number: " + number.Real().notRational);
    return Texts(number.Exact());
}

double ErrorOf(std::string_view x, const Fraction& c)
{
    const exact::Number number = Read(x);
    // c is read again as "p/q" in the exact syntax, so malformed texts are refused like user
    // input, with the fraction named in the message.
    const exact::ParseResult fraction = exact::ParseNumber(c.p + "/" + c.q);
    if (const auto* refusal = std::get_if<exact::Refusal>(&fraction)) {
        throw InputError("the fraction " + c.p + "/" + c.q + " is not one: " + refusal->message);
    }
    // The result is a refusal, a reason string when the enclosures cannot settle the nearest
    // double, or the double itself.
    auto error = exact::DifferenceAsDouble(number, std::get<exact::Fraction>(fraction), exact::kDefaultMaxBits);
    if (const auto* refusal = std::get_if<exact::Refusal>(&error)) throw InputError(NotANumber(*refusal));
    // Reasons starting with "may be" or "its " describe x and get x put in front of them, just as
    // in Undecided.
    if (const auto* why = std::get_if<std::string>(&error)) {
        throw InputError("cannot decide within " + std::to_string(exact::kDefaultMaxBits) +
                         " bits: the error of its answer: " +
                         (why->starts_with("may be") || why->starts_with("its ") ? std::string(x) + " " + *why : *why));
    }
    return std::get<double>(error);
}

std::optional<Fraction> Best(std::string_view x, const Bounds& bounds)
{
    // The number first: a text that is no number is the first thing to say.
    const exact::Number number = Read(x);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Best, BoundsOf(bounds)), answer);
    FractionList list = ListOf(answer, x);
    // The list is empty only when no fraction meets the bounds.
    if (list.fractions.empty()) return std::nullopt;
    return std::move(list.fractions.front());
}

std::optional<Ratio> BestOfRatio(std::int64_t numerator, std::int64_t denominator, std::int64_t maxDenominator,
                                 std::optional<std::int64_t> maxNumerator, Side side)
{
    // The checks run before any number is built and use the same wording that ReadWhole gives to
    // text bounds.
    if (denominator < 1) throw InputError("the denominator must be a whole number of at least 1");
    if (maxDenominator < 1) throw InputError("the largest denominator must be a whole number of at least 1");
    if (maxNumerator && *maxNumerator < 0) {
        throw InputError("the largest numerator must be a whole number of at least 0");
    }
    exact::Bounds bounds;
    bounds.maxDenominator = maxDenominator;
    if (maxNumerator) bounds.maxNumerator = exact::Integer(*maxNumerator);
    bounds.side = SideOf(side);
    const exact::Number number(exact::MakeFraction(exact::Integer(numerator), exact::Integer(denominator)));
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Best, std::move(bounds)), answer);
    // The answer is read directly rather than through ListOf, and each decimal text is converted
    // back to int64 by ToInt64.
    if (answer.Size() == 0) return std::nullopt;
    if (answer.inWords) {
        const exact::FastFraction& best = answer.fastFractions.front();
        return Ratio{ToInt64(exact::DecimalText(best.p)), ToInt64(exact::DecimalText(best.q))};
    }
    const exact::Fraction& best = answer.fractions.front();
    return Ratio{ToInt64(best.p.str()), ToInt64(best.q.str())};
}

FractionList BestAll(std::string_view x, const Bounds& bounds)
{
    // This check runs before x is read, so a numerator bound is reported even when x is not a
    // number.
    if (!bounds.maxNumerator.empty()) throw InputError("the best approximations take no bound on the numerator");
    const exact::Number number = Read(x);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::BestAll, BoundsOf(bounds)), answer);
    return ListOf(answer, x);
}

FractionList Convergents(std::string_view x, const Bounds& bounds)
{
    const exact::Number number = Read(x);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Convergents, BoundsOf(bounds)), answer);
    return ListOf(answer, x);
}

FractionList Semiconvergents(std::string_view x, const Bounds& bounds)
{
    const exact::Number number = Read(x);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Semiconvergents, BoundsOf(bounds)), answer);
    return ListOf(answer, x);
}

Fraction Simplest(std::string_view x, std::string_view tolerance, Side side)
{
    const exact::Number number = Read(x);
    // The tolerance is parsed after x, so a bad x is reported first. Apart from side, the bounds
    // keep exact::Bounds' defaults.
    exact::ToleranceResult parsed = exact::ParseTolerance(tolerance);
    if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
        throw InputError("invalid tolerance: " + refusal->message);
    }
    exact::Bounds bounds;
    bounds.side = SideOf(side);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Simplest, bounds, std::get<exact::Tolerance>(parsed)), answer);
    return ListOf(answer, x).fractions.front();
}

Fraction Grid(std::string_view x, std::string_view denominator, Side side)
{
    const exact::Number number = Read(x);
    exact::Bounds bounds;
    bounds.side = SideOf(side);
    exact::Answer answer;
    // The grid's denominator must be at least 1 and is passed as the Query's fourth argument.
    exact::Solve(number,
                 exact::Query(exact::QueryKind::Grid, bounds, {}, ReadWhole(denominator, "the grid's denominator", 1)),
                 answer);
    return ListOf(answer, x).fractions.front();
}

std::vector<ExactRow> HurwitzExact(std::string_view x, std::string_view maxDenominator, char separator)
{
    const exact::Number number = Read(x);
    exact::Bounds bounds;
    bounds.maxDenominator = ReadWhole(maxDenominator, "the largest denominator", 1);
    exact::Answer answer;
    exact::Solve(number, exact::Query(exact::QueryKind::Hurwitz, std::move(bounds)), answer);
    // ListOf runs first, so a refusal or undecided answer throws before any figures are computed.
    const FractionList list = ListOf(answer, x);
    // A real number's figures come from a fraction that stands for it in
    // every printed digit (exact::FiguresOfReal).
    std::optional<exact::Number> standIn;
    // For a real x, FiguresOfReal gives a fraction that agrees with x in every printed digit. Each
    // row's figures are then computed from that fraction as if it were exact.
    if (number.IsReal()) {
        auto figures = exact::FiguresOfReal(number.Real(), answer, true, false, exact::kDefaultMaxBits);
        if (const auto* refusal = std::get_if<exact::Refusal>(&figures)) throw InputError(NotANumber(*refusal));
        if (const auto* why = std::get_if<std::string>(&figures)) Undecided(x, *why);
        standIn.emplace(std::get<exact::RealFigures>(std::move(figures)).standIn);
    }
    std::vector<ExactRow> rows;
    rows.reserve(list.fractions.size());
    for (std::size_t i = 0; i < list.fractions.size(); ++i) {
        // Row i's figures come from entry i of the same answer, so rows stay aligned with the
        // list.
        exact::Figures figures = exact::FiguresOf(standIn ? *standIn : number, answer, i, separator, true);
        const Fraction& texts = list.fractions[i];
        rows.push_back(ExactRow{texts, texts.p + " / " + texts.q, std::move(figures.error), std::move(figures.ppm),
                                std::move(figures.ratio), figures.decimals});
    }
    return rows;
}

}  // namespace rationary
