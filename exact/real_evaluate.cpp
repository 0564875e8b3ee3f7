/*
 * Evaluates an expression's nodes in their stored order into values_, where a node reads each
 * operand as values_[operands[i]], so every operand must come before the node that uses it; the
 * last node's value is the result. Each value carries an outward-rounded enclosure at the
 * context's precision and, while rational and small, its exact fraction. The exact fraction drives
 * the decisions an interval cannot make: a rational exponent, root's degree, a divisor that is
 * exactly zero. Errors from the real functions leave as RealError with the node's position.
 */
#include "real_evaluate.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "evaluate.h"
#include "interval_queries.h"

namespace rationary::exact {

namespace {

using real::Interval;

// A value on the way: its enclosure, and its exact value while it is
// rational by construction and small (for the exponents of x^y).
struct Value {
    Interval enclosure;
    std::optional<Fraction> exact;
};

// Past this many bits in p or q the exact fraction is dropped, and later steps use the enclosure
// alone.
constexpr std::size_t kMaxExactBits = 4096;

// msb(|n|) + 1, so 5 gives 3; 0 is given 0 bits to avoid msb(0).
std::size_t Bits(const Integer& n) { return n == 0 ? 0 : msb(abs(n)) + 1; }

std::optional<Fraction> Small(Fraction f)
{
    if (Bits(f.p) > kMaxExactBits || Bits(f.q) > kMaxExactBits) return std::nullopt;
    return f;
}

using Unary = Interval (*)(const Interval&, real::Context&);

struct UnaryFunction {
    std::string_view name;
    Unary function;
};

// Functions of one argument that need only the enclosure; Call searches them after the four
// constants.
constexpr std::array kUnary = {
    UnaryFunction{"exp", real::Exp},     UnaryFunction{"ln", real::Ln},     UnaryFunction{"log2", real::Log2},
    UnaryFunction{"log10", real::Log10}, UnaryFunction{"sqrt", real::Sqrt}, UnaryFunction{"cbrt", real::Cbrt},
    UnaryFunction{"sin", real::Sin},     UnaryFunction{"cos", real::Cos},   UnaryFunction{"tan", real::Tan},
    UnaryFunction{"asin", real::Asin},   UnaryFunction{"acos", real::Acos}, UnaryFunction{"atan", real::Atan},
    UnaryFunction{"sinh", real::Sinh},   UnaryFunction{"cosh", real::Cosh}, UnaryFunction{"tanh", real::Tanh},
};

// Passed to Vocabulary by RealVocabulary for parsing; log is the only entry whose last two numbers
// differ, matching its one or two arguments.
constexpr std::array<NameEntry, 27> kNames = {{
    {"pi", false, 0, 0},   {"e", false, 0, 0},    {"phi", false, 0, 0},     {"tau", false, 0, 0},
    {"abs", true, 1, 1},   {"floor", true, 1, 1}, {"ceil", true, 1, 1},     {"sqrt", true, 1, 1},
    {"cbrt", true, 1, 1},  {"root", true, 2, 2},  {"binary64", true, 1, 1}, {"binary32", true, 1, 1},
    {"exp", true, 1, 1},   {"ln", true, 1, 1},    {"log", true, 1, 2},      {"log2", true, 1, 1},
    {"log10", true, 1, 1}, {"sin", true, 1, 1},   {"cos", true, 1, 1},      {"tan", true, 1, 1},
    {"asin", true, 1, 1},  {"acos", true, 1, 1},  {"atan", true, 1, 1},     {"atan2", true, 2, 2},
    {"sinh", true, 1, 1},  {"cosh", true, 1, 1},  {"tanh", true, 1, 1},
}};

std::string At(std::size_t position) { return " at position " + std::to_string(position); }

class Encloser {
public:
    Encloser(const Expression& expression, real::Context& context) : expression_(expression), context_(context) {}

    // Expects at least one node: the answer is values_.back().
    Interval Run()
    {
        values_.reserve(expression_.nodes.size());
        for (const Node& node : expression_.nodes) {
            try {
                values_.push_back(Evaluate(node));
            } catch (const RealError&) {
                throw;
            } catch (const real::DomainError& e) {
                // The undecided flag follows the library's verdict, so a caller can retry at a
                // higher precision.
                throw RealError(Located(e.Function(), e.what(), node), node.position,
                                e.Kind() == real::Verdict::kUndecided);
            } catch (const real::MagnitudeError& e) {
                throw RealError(std::string(e.what()) + At(node.position), node.position, false);
            }
        }
        return values_.back().enclosure;
    }

private:
    // "ln: the argument is not positive" as "ln at position 3: the argument
    // is not positive".
    static std::string Located(const std::string& function, const std::string& what, const Node& node)
    {
        // Drops the leading "function: ": for "ln: the argument is not positive", function.size()
        // + 2 = 4 leaves "the argument is not positive"; min keeps substr in range on a short
        // message.
        const std::string rest = what.substr(std::min(what.size(), function.size() + 2));
        return function + At(node.position) + ": " + rest;
    }

    std::int64_t P() const { return context_.Precision(); }
    const Value& Operand(const Node& node, std::size_t i) const { return values_[node.operands[i]]; }

    Value Evaluate(const Node& node)
    {
        switch (node.kind) {
            case NodeKind::Literal: return {real::FromRational(node.value.p, node.value.q, P()), Small(node.value)};
            case NodeKind::Negate: {
                const Value& x = Operand(node, 0);
                return {real::Negate(x.enclosure), x.exact ? std::optional(Negate(*x.exact)) : std::nullopt};
            }
            case NodeKind::Add:
            case NodeKind::Subtract:
            case NodeKind::Multiply:
            case NodeKind::Divide: return Arithmetic(node);
            case NodeKind::Power: return Power(node);
            case NodeKind::Call: return Call(node);
        }
        // Reached only by a kind outside the enumerators: an empty enclosure with no exact value.
        return {};
    }

    // The enclosure is always computed; the exact fraction only when both operands have one, then
    // capped by Small.
    Value Arithmetic(const Node& node)
    {
        const Value& a = Operand(node, 0);
        const Value& b = Operand(node, 1);
        Value r;
        std::optional<Fraction> exact;
        switch (node.kind) {
            case NodeKind::Add:
                r.enclosure = real::Add(a.enclosure, b.enclosure, P());
                if (a.exact && b.exact) exact = Add(*a.exact, *b.exact);
                break;
            case NodeKind::Subtract:
                r.enclosure = real::Subtract(a.enclosure, b.enclosure, P());
                if (a.exact && b.exact) exact = Subtract(*a.exact, *b.exact);
                break;
            case NodeKind::Multiply:
                r.enclosure = real::Multiply(a.enclosure, b.enclosure, P());
                if (a.exact && b.exact) exact = Multiply(*a.exact, *b.exact);
                break;
            default:
                // Only a divisor known exactly as 0 is refused here; an enclosure that merely
                // contains 0 is left to real::Divide.
                if (b.exact && Sign(*b.exact) == 0) {
                    throw RealError("division by zero" + At(node.position), node.position, false);
                }
                r.enclosure = real::Divide(a.enclosure, b.enclosure, P());
                if (a.exact && b.exact) exact = Divide(*a.exact, *b.exact);
                break;
        }
        if (exact) r.exact = Small(std::move(*exact));
        return r;
    }

    Value Power(const Node& node)
    {
        const Value& x = Operand(node, 0);
        const Value& y = Operand(node, 1);
        // With an exact exponent p/q, PowerRational can take a negative base when q is odd; the
        // result is never kept exact.
        if (y.exact) return {real::PowerRational(x.enclosure, y.exact->p, y.exact->q, context_), std::nullopt};
        return {real::Power(x.enclosure, y.enclosure, context_), std::nullopt};
    }

    // The argument i as a whole number >= least, exact (root's degree).
    Integer Whole(const Node& node, std::size_t i, const char* what, int least)
    {
        const Value& v = Operand(node, i);
        // The degree must be exact with q = 1: a whole number reached only through a real function
        // has no exact value and is refused.
        if (!v.exact || v.exact->q != 1 || v.exact->p < least) {
            throw RealError(std::string(what) + " of " + node.name + At(node.position) + " must be a whole number of " +
                                std::to_string(least) + " or more",
                            node.position, false);
        }
        return v.exact->p;
    }

    Value Call(const Node& node)
    {
        const std::string& name = node.name;
        // The constants come first because they have no operands; Operand(node, 0) below would
        // read outside node.operands for them.
        if (name == "pi") return {real::Pi(context_), std::nullopt};
        if (name == "tau") return {real::Tau(context_), std::nullopt};
        if (name == "e") return {real::E(context_), std::nullopt};
        if (name == "phi") return {real::Phi(context_), std::nullopt};
        for (const UnaryFunction& f : kUnary) {
            if (f.name == name) return {f.function(Operand(node, 0).enclosure, context_), std::nullopt};
        }
        const Interval& x = Operand(node, 0).enclosure;
        if (name == "log") {
            if (node.operands.size() == 1) return {real::Ln(x, context_), std::nullopt};
            return {real::Log(x, Operand(node, 1).enclosure, context_), std::nullopt};
        }
        if (name == "atan2") return {real::Atan2(x, Operand(node, 1).enclosure, context_), std::nullopt};
        if (name == "root") return {real::Root(x, Whole(node, 1, "the degree", 1), context_), std::nullopt};
        if (name == "abs") {
            const Value& v = Operand(node, 0);
            return {real::Abs(x), v.exact ? std::optional(Abs(*v.exact)) : std::nullopt};
        }
        // floor, ceil and binary64/32: a point once both ends agree.
        const Enclosure ends = FromInterval(x);
        std::optional<Fraction> low, high;
        // Each end is rounded alone: for an enclosure [2.9, 3.1], floor gives 2 and 3, and the
        // mismatch below reports it as undecided.
        if (name == "floor" || name == "ceil") {
            const bool floor = name == "floor";
            low = FromInteger(floor ? FloorDivide(ends.lo.p, ends.lo.q) : CeilDivide(ends.lo.p, ends.lo.q));
            high = FromInteger(floor ? FloorDivide(ends.hi.p, ends.hi.q) : CeilDivide(ends.hi.p, ends.hi.q));
        } else {
            const bool single = name == "binary32";
            // 24-bit significand with exponents -126..127 for binary32, 53 bits with -1022..1023
            // for binary64.
            const unsigned precision = single ? 24 : 53;
            const int minExponent = single ? -126 : -1022, maxExponent = single ? 127 : 1023;
            low = NearestBinary(ends.lo, precision, minExponent, maxExponent);
            high = NearestBinary(ends.hi, precision, minExponent, maxExponent);
            if (!low || !high) {
                throw RealError(name + At(node.position) + ": the number lies beyond the format's largest value",
                                node.position, !low != !high);
            }
        }
        // Differing ends mean the argument may straddle a rounding boundary; a higher precision
        // may narrow it to one side.
        if (*low != *high) {
            throw RealError(name + At(node.position) + ": the argument may lie on either side of " + ValueText(*high) +
                                " at this precision",
                            node.position, true);
        }
        // Both ends agree, so the result is a single point, exact unless too large for Small.
        return {real::FromRational(low->p, low->q, P()), Small(*low)};
    }

    const Expression& expression_;
    real::Context& context_;
    std::vector<Value> values_;
};

}  // namespace

Vocabulary RealVocabulary() { return Vocabulary(kNames.data(), kNames.size()); }

// A fresh Encloser per call, so values_ starts empty each time.
Interval Enclose(const Expression& expression, real::Context& context) { return Encloser(expression, context).Run(); }

}  // namespace rationary::exact
