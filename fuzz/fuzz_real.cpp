// libFuzzer target for the real numbers: the expression syntax with the
// real constants and functions, the enclosures of real_evaluate.h and the
// queries decided on them (solve.h). Every text must be read or refused
// within the limits, and:
//  - an exact value (1/3, sqrt(9/4)) lies in the real evaluator's
//    enclosure of the same text;
//  - a real number's enclosures at different precisions are well formed
//    and overlap (each holds the number), and a domain error that one
//    precision calls certain is not an enclosure at another;
//  - each query decided for it is the exact query's answer at a point of
//    both the enclosure that decided it and a tighter one, so that a wrong
//    decision rule shows even where the enclosures are right;
//  - a query decided within fewer bits has the same answer within more,
//    at the same precision where both bounds allow the query's first one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.h"
#include "exact/interval_queries.h"
#include "exact/queries.h"
#include "exact/real_evaluate.h"
#include "exact/solve.h"

namespace {

using namespace rationary;
using namespace rationary::exact;

constexpr const char* kFuzzTarget = "fuzz_real";

// Few bits, so that an undecided number costs the fuzzer milliseconds;
// the doubling is the same at any bound.
constexpr std::int64_t kFewBits = 256;
constexpr std::int64_t kMoreBits = 1024;

// Why an enclosure failed: a domain error that a higher precision may
// lift, one that none may, or a magnitude beyond the real functions'.
enum class Failure { None, Undecided, Domain, Magnitude };

// The enclosure at precision bits, or nothing and why.
std::optional<Enclosure> EncloseAt(const Expression& tree, std::int64_t bits, Failure& failure)
{
    failure = Failure::None;
    real::Context context(bits);
    try {
        const real::Interval x = Enclose(tree, context);
        Require(x.Lo() <= x.Hi());
        return FromInterval(x);
    } catch (const real::DomainError& e) {
        Require(*e.what() != '\0');
        failure = e.Kind() == real::Verdict::kUndecided ? Failure::Undecided : Failure::Domain;
    } catch (const real::MagnitudeError& e) {
        Require(*e.what() != '\0');
        failure = Failure::Magnitude;
    }
    return std::nullopt;
}

bool Overlap(const Enclosure& a, const Enclosure& b) { return Compare(a.hi, b.lo) >= 0 && Compare(b.hi, a.lo) >= 0; }

// A point of both (they overlap).
Fraction CommonPoint(const Enclosure& a, const Enclosure& b) { return Compare(a.lo, b.lo) < 0 ? b.lo : a.lo; }

struct Case {
    Query query;
    // The exact query's answer at a point.
    std::vector<Fraction> (*exactly)(const Fraction& x, const Query& query);
};

std::vector<Fraction> Listed(const FractionList& list) { return list.fractions; }

Bounds BoundsOf(std::int64_t maxDenominator, Side side = Side::Either)
{
    Bounds bounds;
    bounds.maxDenominator = maxDenominator;
    bounds.side = side;
    return bounds;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = [] {
        const Fraction tolerance{1, 1000000};
        std::vector<Case> all = {
            {Query(QueryKind::Best, BoundsOf(1000)),
             [](const Fraction& x, const Query& q) {
                 const std::optional<Fraction> best = Best(x, q.Limits());
                 return best ? std::vector<Fraction>{*best} : std::vector<Fraction>{};
             }},
            {Query(QueryKind::Best, BoundsOf(1000000, Side::Below)),
             [](const Fraction& x, const Query& q) {
                 const std::optional<Fraction> best = Best(x, q.Limits());
                 return best ? std::vector<Fraction>{*best} : std::vector<Fraction>{};
             }},
            {Query(QueryKind::Convergents, BoundsOf(1000000)),
             [](const Fraction& x, const Query& q) { return Listed(Convergents(x, q.Limits())); }},
            {Query(QueryKind::Semiconvergents, BoundsOf(10000)),
             [](const Fraction& x, const Query& q) { return Listed(Semiconvergents(x, q.Limits())); }},
            {Query(QueryKind::Hurwitz, BoundsOf(1000)),
             [](const Fraction& x, const Query& q) { return Listed(HurwitzList(x, q.Limits())); }},
            {Query(QueryKind::Grid, {}, {}, 64),
             [](const Fraction& x, const Query&) { return std::vector<Fraction>{Grid(x, 64, Side::Either)}; }},
            {Query(QueryKind::Simplest, {}, Tolerance{tolerance, Tolerance::Unit::Absolute}),
             [](const Fraction& x, const Query&) {
                 return std::vector<Fraction>{Simplest(x, Fraction{1, 1000000}, Side::Either)};
             }},
        };
        return all;
    }();
    return cases;
}

Answer SolveWithin(const Number& x, const Query& query, std::int64_t maxBits)
{
    Query bounded = query;
    bounded.SetMaxBits(maxBits);
    Answer answer;
    Solve(x, bounded, answer);
    return answer;
}

// The query's answer for a real number, decided within few bits, checked
// against the exact query at a point of two enclosures and against the
// answer within more bits.
void CheckQuery(const Number& x, const Expression& tree, const Case& c)
{
    const Answer answer = SolveWithin(x, c.query, kFewBits);
    Require(answer.real);
    if (answer.refusal) {
        Require(!answer.refusal->message.empty());
        return;
    }
    if (answer.undecided) {
        Require(!answer.undecided->empty() && answer.undecided->find('\n') == std::string::npos);
        Require(answer.fractions.empty());
        return;
    }
    Require(answer.bits >= 64 && answer.bits <= kFewBits);
    Failure failure = Failure::None;
    const std::optional<Enclosure> decided = EncloseAt(tree, answer.bits, failure);
    Require(decided.has_value());
    const std::optional<Enclosure> tighter = EncloseAt(tree, 4 * answer.bits, failure);
    // An answer for a number that a higher precision shows not to exist
    // would be a wrong answer.
    Require(failure != Failure::Domain);
    if (tighter) {
        Require(Overlap(*decided, *tighter));
        const Fraction point = CommonPoint(*decided, *tighter);
        Require(c.exactly(point, c.query) == answer.fractions);
    }
    // The precisions double alike under either bound, so the same one
    // decides, unless the query's first precision lies beyond the smaller
    // bound (which then starts at the bound).
    const Answer more = SolveWithin(x, c.query, kMoreBits);
    Require(!more.refusal && !more.undecided);
    Require(more.fractions == answer.fractions && (more.bits == answer.bits || more.bits > kFewBits));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NumberResult read = ReadNumber(text);
    const ExpressionResult parsed = ParseExpression(text, RealVocabulary());
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        Require(!refusal->message.empty() && refusal->message.find('\n') == std::string::npos);
        Require(refusal->position <= text.size() + 1);
        return 0;
    }
    const Number& x = std::get<Number>(read);
    // A number read has a tree in the real vocabulary.
    Require(std::holds_alternative<Expression>(parsed));
    const Expression& tree = std::get<Expression>(parsed);
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        for (const std::size_t operand : tree.nodes[i].operands) Require(operand < i);
    }

    if (!x.IsReal()) {
        // An exact value lies in its enclosure, or the enclosure is refused
        // for its magnitude (the exact syntax reaches 2^100000; real
        // functions need not).
        const Fraction exact = x.Exact();
        for (const std::int64_t bits : {64, 256}) {
            Failure failure = Failure::None;
            const std::optional<Enclosure> e = EncloseAt(tree, bits, failure);
            Require(failure != Failure::Domain);
            if (!e) continue;
            Require(Compare(e->lo, exact) <= 0 && Compare(exact, e->hi) <= 0);
        }
        return 0;
    }

    // The enclosures at a few precisions: well formed, overlapping, and
    // never beside a certain domain error.
    std::vector<Enclosure> enclosures;
    bool anyCertain = false;
    for (const std::int64_t bits : {64, 128, 512}) {
        Failure failure = Failure::None;
        if (const std::optional<Enclosure> e = EncloseAt(tree, bits, failure)) {
            enclosures.push_back(*e);
        } else {
            anyCertain = anyCertain || failure == Failure::Domain;
        }
    }
    Require(!(anyCertain && !enclosures.empty()));
    for (std::size_t i = 0; i + 1 < enclosures.size(); ++i) {
        for (std::size_t j = i + 1; j < enclosures.size(); ++j) Require(Overlap(enclosures[i], enclosures[j]));
    }
    if (enclosures.empty()) return 0;
    for (const Case& c : Cases()) CheckQuery(x, tree, c);
    return 0;
}
