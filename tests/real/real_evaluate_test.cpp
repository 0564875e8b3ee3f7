// Expressions enclosed as real numbers and the queries decided on them: the
// constants and functions by name, rational exponents of negative numbers,
// and the refusals with the function and its position.
#include "exact/interval_queries.h"
#include "exact/real_evaluate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rationary;
using namespace rationary::exact;

// "--best" with q <= 10^6, as the companion will answer it, or the error.
std::string BestOf(const std::string& text)
{
    // ParseExpression gives either a Refusal or an Expression, so a text refused at parsing is
    // reported before any enclosure is made.
    const ExpressionResult parsed = ParseExpression(text, RealVocabulary());
    if (const auto* refusal = std::get_if<Refusal>(&parsed)) return "refused: " + refusal->message;
    const Expression& expression = std::get<Expression>(parsed);
    // The denominator is bounded by 10^6, the second bound is left unset and the fraction may lie
    // on either side of the value, matching the bounds used by the pi and constant queries.
    const Bounds bounds{Integer(1000000), std::nullopt, Side::Either};
    try {
        // Refine encloses the expression at growing precision and asks DecideBest each time,
        // stopping at 4096 bits; an empty answer carries the reason in undecided, while an answer
        // holding no fraction prints "none".
        const auto d = Refine<std::optional<Fraction>>([&](real::Context& c) { return Enclose(expression, c); },
                                                       [&](const Enclosure& x) { return DecideBest(x, bounds); }, 4096);
        // Here every precision up to 4096 bits left the fraction open, as for tan(pi/2), whose
        // pole stays inside each enclosure of the argument.
        if (!d.answer) return "cannot decide: " + d.undecided;
        return *d.answer ? ValueText(**d.answer) : "none";
    } catch (const RealError& e) {
        // A RealError carries the position in the text of the failing operation: 5 for the sqrt in
        // "1 + sqrt(-1)", 1 for "ln(0)".
        return std::string("error at ") + std::to_string(e.Position()) + ": " + e.what();
    } catch (const real::DomainError& e) {
        // A DomainError that reaches here is reported by its message alone, with no position.
        return std::string("error: ") + e.what();
    }
}

// Different spellings of one number must give the same best fraction: pi, tau / 2 and 4 * atan(1)
// all give 3126535/995207, and exact results such as (-8)^(1/3) print as integers.
TEST(RealEvaluate, ConstantsFunctionsAndErrors)
{
    struct Case {
        const char* text;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"pi", "3126535/995207"},
        {"tau / 2", "3126535/995207"},
        {"4 * atan(1)", "3126535/995207"},
        {"e", "1084483/398959"},
        {"exp(1)", "1084483/398959"},
        {"phi", "1346269/832040"},
        {"(1 + sqrt(5)) / 2", "1346269/832040"},
        {"sqrt(2)", "941664/665857"},
        {"2^(1/2)", "941664/665857"},
        {"root(2, 2)", "941664/665857"},
        {"2^(7/12)", "1175335/784442"},
        {"(-8)^(1/3)", "-2"},
        {"cbrt(-27/8)", "-3/2"},
        {"log(8, 2)", "3"},
        {"log2(1024)", "10"},
        {"ln(e^2)", "2"},
        {"atan2(1, -1) / pi", "3/4"},
        {"asin(1) * 2 - pi", "0"},
        {"sinh(1) + cosh(1) - e", "0"},
        {"tanh(0.5) * 2", "685524/741721"},
        {"floor(1000 * pi)", "3141"},
        {"binary64(0.1)", "1/10"},
        {"cos(pi/3)", "1/2"},
        {"ln(0)", "error at 1: ln at position 1: the argument is not positive"},
        {"1 + sqrt(-1)", "error at 5: sqrt at position 5: an even root of a negative number"},
        {"asin(2)", "error at 1: asin at position 1: the argument lies outside [-1, 1]"},
        {"(-8)^(1/2)", "error at 5: ^ at position 5: a negative number to a power with an even denominator"},
        {"exp(exp(100))", "error at 1: exp: the result exceeds 2^67108864 at position 1"},
        {"root(2, 0)", "error at 1: the degree of root at position 1 must be a whole number of 1 or more"},
        {"tan(pi/2)", "cannot decide: tan at position 1: the argument may be a pole (pi/2 + k pi) at this precision"},
        {"1 / (sqrt(2)^2 - 2)", "cannot decide: / at position 3: the divisor may be zero at this precision"},
    };
    for (const Case& k : cases) EXPECT_EQ(BestOf(k.text), k.want) << k.text;
}

}  // namespace
