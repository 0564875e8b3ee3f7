/*
 * Evaluates an expression's nodes in index order into exact fractions and returns the last node's
 * value, so each node's operands must stand at lower indices. A refusal is recorded by
 * Evaluator::Refuse, which throws Stop; Run catches it and returns the recorded Refusal instead of
 * a value. Every operation first charges an estimated cost against kMaxWork, and its result is
 * checked against kMaxValueBits. Calls are resolved by name in the constant table kFunctions,
 * whose entries also make up the vocabulary handed to the parser. NearestBinary rounds a rational
 * to a binary floating-point format and gives the result back as a rational.
 */
#include "evaluate.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rationary::exact {

namespace {

// Stops the evaluation: the refusal is already recorded.
struct Stop {};

// Zero has 0 bits; otherwise this is the binary length of the magnitude (5 has msb 2, so 3 bits).
// A fraction's size is the larger of its two parts, which is what kMaxValueBits caps.
std::size_t Bits(const Integer& n) { return n == 0 ? 0 : msb(abs(n)) + 1; }
std::size_t Bits(const Fraction& a) { return std::max(Bits(a.p), Bits(a.q)); }

std::string At(std::size_t position) { return " at position " + std::to_string(position); }

// A value as a message shows it: whole when short, else its size.
std::string Shown(const Fraction& a)
{
    // Values up to 128 bits are printed in full; larger ones are reduced to their size, so a
    // message stays short.
    const std::size_t bits = Bits(a);
    if (bits <= 128) return ValueText(a);
    return "a number of " + std::to_string(bits) + " bits";
}

class Evaluator;

// A function's call: its arguments' values and where they stand.
struct Call {
    const Node& node;
    // A span over a vector owned by Run, into which the argument values were moved; positions runs
    // parallel, holding each argument node's start.
    std::span<Fraction> arguments;
    std::span<const std::size_t> positions;
    Evaluator& evaluator;
};

using Evaluate = Fraction (*)(Call& call);

// One function of the exact syntax: its name, its number of arguments and
// how its value is computed.
struct Function {
    NameEntry entry;
    // The entry is also copied into kVocabulary, so the parser and the evaluator know the same
    // names.
    Evaluate evaluate;
};

class Evaluator {
public:
    explicit Evaluator(const Expression& expression) : expression_(expression) {}

    ValueResult Run();

    // Only Run's try block catches Stop, so Refuse may be reached only from within Run.
    [[noreturn]] void Refuse(std::string message, std::size_t position)
    {
        refusal_ = Refusal{std::move(message), position};
        throw Stop{};
    }

    // Counts the work of an operation on operands of the given sizes in
    // bits; refuses once the whole evaluation exceeds kMaxWork.
    void Charge(std::size_t bitsA, std::size_t bitsB, const Node& node)
    {
        // Sizes are counted in 64-bit limbs, at least one each. For two 6,400-bit operands that is
        // 101 limbs each and 4*101*101 + 202 = 41,006 units, so kMaxWork allows about 487 such
        // operations. Callers charge before computing, so an operation over the limit is never
        // carried out.
        const double limbsA = static_cast<double>(bitsA / 64 + 1);
        const double limbsB = static_cast<double>(bitsB / 64 + 1);
        work_ += 4 * limbsA * limbsB + limbsA + limbsB;
        if (work_ > kMaxWork) {
            Refuse("too much to compute exactly: the evaluation reaches its work limit" + At(node.position) +
                       " (values of some 30,000 digits, used many times)",
                   node.position);
        }
    }

    // Refuses a value beyond kMaxValueBits.
    Fraction Checked(Fraction value, const Node& node)
    {
        if (Bits(value) > kMaxValueBits) TooLarge(node);
        return value;
    }
    [[noreturn]] void TooLarge(const Node& node)
    {
        Refuse("too large: the " + What(node) + At(node.position) + " gives a number of more than " +
                   std::to_string(kMaxValueBits) + " bits (some 30,100 digits)",
               node.position);
    }
    // Binary and unary minus are both shown as '-'; a literal falls through to "number".
    static std::string What(const Node& node)
    {
        switch (node.kind) {
            case NodeKind::Add: return "'+'";
            case NodeKind::Subtract: return "'-'";
            case NodeKind::Multiply: return "'*'";
            case NodeKind::Divide: return "'/'";
            case NodeKind::Power: return "'^'";
            case NodeKind::Negate: return "'-'";
            case NodeKind::Call: return node.name;
            case NodeKind::Literal: break;
        }
        return "number";
    }

    // x^n for a whole n, within the limits; at names the operator.
    Fraction IntegerPower(const Fraction& x, const Integer& n, const Node& node)
    {
        // This test comes before the zero test, so 0^0 gives 1.
        if (n == 0) return Fraction{1, 1};
        if (x.p == 0) {
            if (n < 0) {
                Refuse("division by zero: the " + What(node) + At(node.position) + " raises 0 to a negative power",
                       node.position);
            }
            return Fraction{0, 1};
        }
        // The result of ±1 depends only on the parity of n, so it needs no pow and no size limit,
        // however large n is.
        if (x.q == 1 && (x.p == 1 || x.p == -1)) {
            const bool odd = bit_test(abs(n), 0);
            return Fraction{x.p < 0 && odd ? -1 : 1, 1};
        }
        // |x| or 1/|x| is at least 2: the power has at least |n| bits.
        const Integer magnitude = abs(n);
        // Since max(|p|, q) >= 2, the power has at least bits * |n| bits. For example, 10^30104
        // passes with 3 * 30104 = 90,312 bits, while 10^40000 is refused before it is computed.
        const std::size_t bits = Bits(x) - 1;
        // The first test keeps the later unsigned cast of |n| in range; the product is formed in
        // double so that it cannot overflow.
        if (magnitude > kMaxValueBits || static_cast<double>(bits) * static_cast<double>(magnitude) > kMaxValueBits) {
            TooLarge(node);
        }
        const auto exponent = static_cast<unsigned>(magnitude);
        Charge(bits * exponent, bits * exponent, node);
        Fraction power{boost::multiprecision::pow(x.p, exponent), boost::multiprecision::pow(x.q, exponent)};
        // A negative power inverts the fraction, and the sign is moved back to the numerator. For
        // example, (-2/3)^-3 = -8/27 inverted gives 27/-8, which becomes -27/8.
        if (n < 0) {
            std::swap(power.p, power.q);
            if (power.q < 0) {
                power.p = -power.p;
                power.q = -power.q;
            }
        }
        return Checked(std::move(power), node);
    }

    // The n-th root of x where it is rational; what names it in messages
    // ("the square root of 2").
    Fraction Root(const Fraction& x, const Integer& n, const Node& node, const std::string& what)
    {
        // Degree 1 and a zero radicand return x unchanged; for zero, any degree leaves it as it
        // is.
        if (n == 1 || x.p == 0) return x;
        const bool even = !bit_test(n, 0);
        // An odd root of a negative number keeps its sign, which is restored at the end.
        if (x.p < 0 && even) {
            Refuse("not a real number: " + what + " of " + Shown(x) + " (the " + What(node) + At(node.position) + ")",
                   node.position);
        }
        const auto notRational = [&] {
            Refuse("not rational: " + what + " of " + Shown(x) + " (the " + What(node) + At(node.position) +
                       ") has no exact value; the queries read exact rationals only",
                   node.position);
        };
        const Integer p = abs(x.p);
        const bool unitP = p == 1;
        const bool unitQ = x.q == 1;
        // Any whole r >= 2 has r^n >= 2^n > k when n >= Bits(k), so such a k has no whole n-th
        // root. This also keeps n small before the unsigned cast; when both parts are 1, the
        // degree is never used.
        if ((!unitP && n >= Bits(p)) || (!unitQ && n >= Bits(x.q))) notRational();
        const auto degree = static_cast<unsigned>(n);
        // A fixed estimate of four times the value's size, charged before any root is taken.
        Charge(Bits(x) * 4, Bits(x) * 4, node);
        const std::optional<Integer> rootP = unitP ? Integer(1) : ExactRoot(p, degree);
        if (!rootP) notRational();
        const std::optional<Integer> rootQ = unitQ ? Integer(1) : ExactRoot(x.q, degree);
        if (!rootQ) notRational();
        return Fraction{x.p < 0 ? Integer(-*rootP) : *rootP, *rootQ};
    }

private:
    // r with r^n = a, a >= 2, or nothing: Newton's steps from above, which
    // fall to floor(a^(1/n)).
    static std::optional<Integer> ExactRoot(const Integer& a, unsigned n)
    {
        Integer r;
        if (n == 2) {
            r = sqrt(a);
        } else {
            const std::size_t bits = msb(a) + 1;
            r = Integer(1) << static_cast<unsigned>((bits + n - 1) / n);
            for (;;) {
                const Integer next = ((n - 1) * r + a / boost::multiprecision::pow(r, n - 1)) / n;
                if (next >= r) break;
                r = next;
            }
        }
        if (boost::multiprecision::pow(r, n) != a) return std::nullopt;
        return r;
    }

    Fraction Binary(const Node& node, std::vector<Fraction>& values);

    const Expression& expression_;
    std::optional<Refusal> refusal_;
    double work_ = 0;
};

// The whole number an argument must be, or a refusal naming it.
Integer WholeArgument(Call& call, std::size_t index, const char* what, long minimum)
{
    // The argument must have denominator 1 and be at least minimum; the message names the
    // function, the argument and both of their positions.
    const Fraction& value = call.arguments[index];
    if (value.q != 1 || value.p < minimum) {
        call.evaluator.Refuse(call.node.name + At(call.node.position) + ": " + what + At(call.positions[index]) +
                                  " is " + Shown(value) + ", not a whole number of at least " + std::to_string(minimum),
                              call.positions[index]);
    }
    return value.p;
}

std::string Ordinal(const Integer& n)
{
    const std::string digits = n.str();
    // The last two digits send 11, 12, 13, 111 and the like to "th", so 21 gives "21st" while 112
    // gives "112th".
    const Integer lastTwo = n % 100;
    const Integer last = n % 10;
    std::string suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return digits + suffix;
}

Fraction BinaryOf(Call& call, unsigned precision, int minExponent, int maxExponent, const char* largest)
{
    // Only an overflow past the format's largest value is refused; the message gives the call's
    // position.
    std::optional<Fraction> nearest = NearestBinary(call.arguments[0], precision, minExponent, maxExponent);
    if (!nearest) {
        call.evaluator.Refuse(call.node.name + At(call.node.position) + ": " + Shown(call.arguments[0]) +
                                  " is beyond the largest " + call.node.name + " value, " + largest +
                                  ", and would round to infinity",
                              call.node.position);
    }
    return std::move(*nearest);
}

// The table of functions: a new function is one entry.
constexpr std::array kFunctions = {
    Function{{"abs", true, 1, 1}, [](Call& call) { return Abs(call.arguments[0]); }},
    Function{{"floor", true, 1, 1},
             [](Call& call) { return FromInteger(FloorDivide(call.arguments[0].p, call.arguments[0].q)); }},
    Function{{"ceil", true, 1, 1},
             [](Call& call) { return FromInteger(CeilDivide(call.arguments[0].p, call.arguments[0].q)); }},
    Function{{"sqrt", true, 1, 1},
             [](Call& call) { return call.evaluator.Root(call.arguments[0], 2, call.node, "the square root"); }},
    Function{{"cbrt", true, 1, 1},
             [](Call& call) { return call.evaluator.Root(call.arguments[0], 3, call.node, "the cube root"); }},
    Function{{"root", true, 2, 2},
             [](Call& call) {
                 const Integer n = WholeArgument(call, 1, "the degree", 1);
                 return call.evaluator.Root(call.arguments[0], n, call.node, "the " + Ordinal(n) + " root");
             }},
    Function{{"binary64", true, 1, 1},
             [](Call& call) { return BinaryOf(call, 53, -1022, 1023, "about 1.7976931348623157e308"); }},
    Function{{"binary32", true, 1, 1}, [](Call& call) { return BinaryOf(call, 24, -126, 127, "about 3.4028235e38"); }},
};

constexpr auto kVocabulary = [] {
    std::array<NameEntry, kFunctions.size()> names{};
    for (std::size_t i = 0; i < kFunctions.size(); ++i) names[i] = kFunctions[i].entry;
    return names;
}();

const Function* FindFunction(std::string_view name)
{
    // A linear scan of the table; the first entry with a matching name wins.
    for (const Function& function : kFunctions) {
        if (function.entry.name == name) return &function;
    }
    return nullptr;
}

Fraction Evaluator::Binary(const Node& node, std::vector<Fraction>& values)
{
    // These are references into values: the power case moves a out, and Run clears both operands
    // once Binary returns.
    Fraction& a = values[node.operands[0]];
    Fraction& b = values[node.operands[1]];
    switch (node.kind) {
        case NodeKind::Add: Charge(Bits(a), Bits(b), node); return Checked(exact::Add(a, b), node);
        case NodeKind::Subtract: Charge(Bits(a), Bits(b), node); return Checked(Subtract(a, b), node);
        case NodeKind::Multiply: Charge(Bits(a), Bits(b), node); return Checked(Multiply(a, b), node);
        case NodeKind::Divide:
            if (b.p == 0) {
                Refuse("division by zero: the '/'" + At(node.position) + " divides by 0", node.position);
            }
            Charge(Bits(a), Bits(b), node);
            return Checked(Divide(a, b), node);
        case NodeKind::Power: {
            // x^(a/b) = (the b-th root of x)^a, where that root is rational.
            Fraction base = std::move(a);
            // For a non-integer exponent p/q, the q-th root is taken first, then IntegerPower
            // raises it to p. The copy of b serves only to name the exponent in a message.
            if (b.q != 1) {
                const Fraction exponent = b;
                if (b.p < 0 && base.p == 0) {
                    Refuse("division by zero: the '^'" + At(node.position) + " raises 0 to a negative power",
                           node.position);
                }
                base = Root(base, b.q, node,
                            "the power " + (Bits(exponent) <= 128 ? ValueText(exponent) : std::string("of it")));
            }
            return IntegerPower(base, b.p, node);
        }
        default: break;
    }
    return Fraction{};
}

ValueResult Evaluator::Run()
{
    const std::vector<Node>& nodes = expression_.nodes;
    // Each value is used once, by the node above it, and moved from there.
    std::vector<Fraction> values(nodes.size());
    try {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& node = nodes[i];
            switch (node.kind) {
                case NodeKind::Literal:
                    // Literals are held to the same size cap as computed values.
                    if (Bits(node.value) > kMaxValueBits) TooLarge(node);
                    values[i] = node.value;
                    break;
                case NodeKind::Negate: values[i] = Negate(std::move(values[node.operands[0]])); break;
                case NodeKind::Add:
                case NodeKind::Subtract:
                case NodeKind::Multiply:
                case NodeKind::Divide:
                case NodeKind::Power:
                    values[i] = Binary(node, values);
                    // The operands are emptied after use, so that large intermediates do not stay
                    // in memory until the end.
                    values[node.operands[0]] = Fraction{};
                    values[node.operands[1]] = Fraction{};
                    break;
                case NodeKind::Call: {
                    const Function* function = FindFunction(node.name);
                    if (!function) {
                        Refuse("the name '" + node.name + "'" + At(node.position) + " has no exact value",
                               node.position);
                    }
                    // The arguments are moved out of values into vectors local to this call, and
                    // the Call spans point into them; the function's result is checked like any
                    // other value.
                    std::vector<Fraction> arguments;
                    std::vector<std::size_t> positions;
                    for (const std::size_t operand : node.operands) {
                        arguments.push_back(std::move(values[operand]));
                        positions.push_back(nodes[operand].start);
                    }
                    Call call{node, arguments, positions, *this};
                    values[i] = Checked(function->evaluate(call), node);
                    break;
                }
            }
        }
    } catch (const Stop&) {
        // Reached only through Refuse, which always sets refusal_ before throwing.
        return *refusal_;
    }
    return std::move(values.back());
}

}  // namespace

Vocabulary ExactVocabulary() { return kVocabulary; }

// Each evaluation gets a fresh Evaluator, so the work count and the refusal start empty.
ValueResult EvaluateExactly(const Expression& expression) { return Evaluator(expression).Run(); }

std::optional<Fraction> NearestBinary(const Fraction& x, unsigned precision, int minExponent, int maxExponent)
{
    if (x.p == 0) return Fraction{0, 1};
    const Integer p = abs(x.p);
    // e = floor(log2 |x|): bits(p) - bits(q), or one less.
    long long e = static_cast<long long>(msb(p)) - static_cast<long long>(msb(x.q));
    const bool below = e >= 0 ? p < (x.q << static_cast<unsigned>(e)) : (p << static_cast<unsigned>(-e)) < x.q;
    if (below) --e;
    if (e > maxExponent) return std::nullopt;
    // Raising e to minExponent fixes the spacing below the normal range at 2^(minExponent -
    // precision + 1), which yields subnormals.
    e = std::max<long long>(e, minExponent);
    // m = |x| 2^(precision - 1 - e), rounded to the nearest, ties to even.
    const long long shift = static_cast<long long>(precision) - 1 - e;
    Integer numerator = p;
    Integer denominator = x.q;
    if (shift >= 0) {
        numerator <<= static_cast<unsigned>(shift);
    } else {
        denominator <<= static_cast<unsigned>(-shift);
    }
    Integer m;
    Integer remainder;
    divide_qr(numerator, denominator, m, remainder);
    const int half = Integer(remainder * 2).compare(denominator);
    if (half > 0 || (half == 0 && bit_test(m, 0))) ++m;
    // Rounding up to 2^precision shifts m back one bit and raises e, which can then exceed
    // maxExponent.
    if (m == Integer(1) << precision) {
        m >>= 1;
        ++e;
    }
    if (e > maxExponent) return std::nullopt;
    // m 2^(e - precision + 1), in lowest terms.
    const long long power = e - static_cast<long long>(precision) + 1;
    Fraction value;
    // Values that round to zero give 0/1, whatever the sign of x.
    if (m == 0) return Fraction{0, 1};
    if (power >= 0) {
        value = Fraction{m << static_cast<unsigned>(power), 1};
    } else {
        const auto down = static_cast<unsigned>(-power);
        // Shared factors of two are removed to reach lowest terms. For example, m = 12 with down =
        // 3 gives 12/8, and removing the two shared factors of two gives 3/2.
        const unsigned common = std::min(static_cast<unsigned>(lsb(m)), down);
        value = Fraction{m >> common, Integer(1) << (down - common)};
    }
    if (x.p < 0) value.p = -value.p;
    return value;
}

}  // namespace rationary::exact
