// libFuzzer target for the exact expression syntax alone: the parser and
// the exact evaluator, without the queries, so that the fuzzer's time goes
// into the syntax. Every text must be read or refused within the limits;
// a value, once read, must read back from every text Rationary writes for
// it, and keep its value inside brackets, under a minus and beside "+ 0".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "exact/evaluate.h"
#include "exact/expression.h"
#include "exact/fast.h"
#include "exact/parse.h"

namespace {

using namespace rationary::exact;

constexpr const char* kFuzzTarget = "fuzz_expression";

std::size_t Bits(const Integer& n) { return n == 0 ? 0 : msb(abs(n)) + 1; }

// The value of text, which must be read.
Fraction ReadBack(const std::string& text)
{
    const ParseResult parsed = ParseNumber(text);
    Require(std::holds_alternative<Fraction>(parsed));
    return std::get<Fraction>(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ExpressionResult tree = ParseExpression(text, ExactVocabulary());
    const ParseResult parsed = ParseNumber(text);
    const std::optional<FastFraction> fastRead = ReadFastNumber(text);
    if (!rationary::fuzz::CheckReading(text, parsed, fastRead)) return 0;
    Require(std::holds_alternative<Expression>(tree));
    const Expression& expression = std::get<Expression>(tree);
    // Postorder: every operand before its node.
    for (std::size_t i = 0; i < expression.nodes.size(); ++i) {
        for (const std::size_t operand : expression.nodes[i].operands) Require(operand < i);
        Require(expression.nodes[i].position >= 1 && expression.nodes[i].position <= text.size());
    }
    const Fraction& x = std::get<Fraction>(parsed);
    Require(x.q >= 1 && Gcd(x.p, x.q) == 1);
    Require(Bits(x.p) <= kMaxValueBits && Bits(x.q) <= kMaxValueBits);
    if (fastRead) Require(ToExact(*fastRead) == x);

    // Every text written for the value reads back to it. A value of
    // thousands of digits is left there: its texts cost the sanitized
    // build seconds, and the syntax is the same for short ones.
    if (Bits(x.p) > 4000 || Bits(x.q) > 4000) return 0;
    const std::string valueText = ValueText(x);
    Require(ReadBack(valueText) == x);
    Require(ReadBack(FractionText(x)) == x);
    Require(ReadBack(ContinuedFractionText(x)) == x);
    Require(ReadBack(MixedNumberText(x)) == x);

    // The same value in brackets, negated and beside "+ 0", while the text
    // stays inside the limits.
    if (text.size() + 4 <= kMaxTextLength) {
        const std::string inner(text);
        for (const std::string& wrapped : {"(" + inner + ")", "+(" + inner + ")", "(" + inner + ") + 0"}) {
            const ParseResult again = ParseNumber(wrapped);
            if (const auto* refusal = std::get_if<Refusal>(&again)) {
                // Only the nesting may run out.
                Require(refusal->message.find("nested deeper") != std::string::npos);
                continue;
            }
            Require(std::get<Fraction>(again) == x);
        }
        const ParseResult negated = ParseNumber("-(" + inner + ")");
        if (const auto* value = std::get_if<Fraction>(&negated)) Require(*value == Negate(x));
    }
    return 0;
}
