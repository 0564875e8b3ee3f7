/*
 * Reads text as exact values in two stages: ParseExpression with the exact vocabulary, then
 * EvaluateExactly, and the first stage that refuses has its Refusal returned unchanged.
 * ParseWholeNumber and ParseTolerance build on ParseNumber, adding their own checks on its
 * Fraction. AbsoluteTolerance then turns a parsed Tolerance into an absolute width around a given
 * number.
 */
#include "parse.h"

namespace rationary::exact {

ParseResult ParseNumber(std::string_view text)
{
    ExpressionResult parsed = ParseExpression(text, ExactVocabulary());
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(*refusal);
    ValueResult value = EvaluateExactly(std::get<Expression>(parsed));
    if (auto* refusal = std::get_if<Refusal>(&value)) return std::move(*refusal);
    return std::get<Fraction>(std::move(value));
}

WholeResult ParseWholeNumber(std::string_view text, long minimum)
{
    ParseResult parsed = ParseNumber(text);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(*refusal);
    const Fraction& value = std::get<Fraction>(parsed);
    // A Fraction is kept in lowest terms, so q == 1 holds exactly when the value is an integer.
    if (value.q != 1) return Refusal{ValueText(value) + " is not a whole number", 0};
    if (value.p < minimum) {
        return Refusal{value.p.str() + " is below " + std::to_string(minimum), 0};
    }
    return value.p;
}

ToleranceResult ParseTolerance(std::string_view text)
{
    // The limit is checked on the whole text, before the unit and blanks are stripped.
    if (text.size() > kMaxTextLength) {
        return Refusal{"longer than " + std::to_string(kMaxTextLength) + " characters", 0};
    }
    std::string_view body = text;
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.remove_suffix(1);
    Tolerance::Unit unit = Tolerance::Unit::Absolute;
    if (body.ends_with('%')) {
        unit = Tolerance::Unit::Percent;
        body.remove_suffix(1);
    } else if (body.ends_with("ppm")) {
        unit = Tolerance::Unit::Ppm;
        body.remove_suffix(3);
    }
    ParseResult parsed = ParseNumber(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return *refusal;
    Fraction amount = std::get<Fraction>(std::move(parsed));
    // Zero passes: only a negative amount is refused.
    if (Sign(amount) < 0) return Refusal{"a tolerance must not be negative", 0};
    return Tolerance{std::move(amount), unit};
}

Fraction AbsoluteTolerance(const Tolerance& tolerance, const Fraction& x)
{
    switch (tolerance.unit) {
        case Tolerance::Unit::Absolute: return tolerance.amount;
        // The magnitude of x is used, so the width never turns negative: 5% of -40 is 5 * 40 *
        // 1/100 = 2.
        case Tolerance::Unit::Percent: return Multiply(Multiply(tolerance.amount, Abs(x)), MakeFraction(1, 100));
        case Tolerance::Unit::Ppm: return Multiply(Multiply(tolerance.amount, Abs(x)), MakeFraction(1, 1000000));
    }
    // Reached only for a unit value outside the three enumerators; it keeps every path returning a
    // value.
    return tolerance.amount;
}

}  // namespace rationary::exact
