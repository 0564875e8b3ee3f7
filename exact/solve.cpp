#include "solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "describe.h"
#include "evaluate.h"
#include "real/decimal.h"
#include "real_evaluate.h"

namespace rationary::exact {

Number::Number(Fraction value)
{
    if (auto words = ToFast(value)) {
        value_ = *words;
    } else {
        value_ = std::move(value);
    }
}

Fraction Number::Exact() const { return InWords() ? ToExact(Words()) : std::get<Fraction>(value_); }

namespace {

// Whether the tree names a constant or function the exact evaluator does
// not know (pi, exp).
bool NamesReal(const Expression& tree)
{
    const Vocabulary exact = ExactVocabulary();
    return std::any_of(tree.nodes.begin(), tree.nodes.end(), [&](const Node& node) {
        return node.kind == NodeKind::Call &&
               std::none_of(exact.begin(), exact.end(), [&](const NameEntry& e) { return e.name == node.name; });
    });
}

// Why an enclosure's value lies beyond kMaxRealMagnitude, when it holds
// no 0: both ends have the value's sign, the nearer one to 0 bounds it from
// below, the farther one from above.
std::optional<std::string> BeyondMagnitude(const real::Interval& x)
{
    if (x.ContainsZero()) return std::nullopt;
    const bool positive = x.Sign() > 0;
    const real::Dyadic& nearer = positive ? x.Lo() : x.Hi();
    const real::Dyadic& farther = positive ? x.Hi() : x.Lo();
    const std::string limit = std::to_string(kMaxRealMagnitude);
    if (nearer.TopBit() >= kMaxRealMagnitude)
        return "too large: the value exceeds 2^" + limit + " (some 30,100 digits)";
    if (farther.TopBit() < -kMaxRealMagnitude) {
        return "too small: the value is not 0 and below 2^-" + limit + " in magnitude";
    }
    return std::nullopt;
}

std::variant<Number, Refusal> ReadTree(std::string_view text)
{
    ExpressionResult parsed = ParseExpression(text, RealVocabulary());
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(*refusal);
    auto tree = std::make_shared<Expression>(std::get<Expression>(std::move(parsed)));
    std::string notRational;
    if (NamesReal(*tree)) {
        notRational = "not rational: it names a real constant or function";
    } else {
        ValueResult value = EvaluateExactly(*tree);
        if (auto* fraction = std::get_if<Fraction>(&value)) return Number(std::move(*fraction));
        Refusal& refusal = std::get<Refusal>(value);
        // Only a value that has no exact one goes on as a real number; the
        // other refusals (a division by zero, a power too large) stand.
        if (!refusal.message.starts_with("not rational")) return std::move(refusal);
        notRational = std::move(refusal.message);
    }
    // A domain error or a magnitude that no precision mends is said now.
    std::optional<real::Interval> first;
    try {
        real::Context context(kFirstBits);
        first = Enclose(*tree, context);
    } catch (const RealError& e) {
        if (!e.Undecided()) return Refusal{e.what(), e.Position()};
    }
    if (first) {
        if (auto beyond = BeyondMagnitude(*first)) return Refusal{std::move(*beyond), 1};
    }
    return Number(RealNumber{std::move(tree), std::move(notRational), std::move(first)});
}

}  // namespace

std::optional<Refusal> ReadExpressionNumber(std::string_view text, Number& number)
{
    auto read = ReadTree(text);
    if (auto* refusal = std::get_if<Refusal>(&read)) return std::move(*refusal);
    number = std::get<Number>(std::move(read));
    return std::nullopt;
}

NumberResult ReadNumber(std::string_view text)
{
    if (const auto words = ReadFastNumber(text)) return Number(*words);
    auto read = ReadTree(text);
    if (auto* refusal = std::get_if<Refusal>(&read)) return std::move(*refusal);
    return std::get<Number>(std::move(read));
}

Query::Query(QueryKind kind, Bounds bounds, Tolerance tolerance, Integer gridDenominator)
    : kind_(kind),
      bounds_(std::move(bounds)),
      tolerance_(std::move(tolerance)),
      gridDenominator_(std::move(gridDenominator)),
      fastBounds_(ToFast(bounds_)),
      fastGridDenominator_(ToWord(gridDenominator_))
{
}

struct QuerySolver {
    // The query in words; false when a value does not fit (the answer's
    // fractions in words are then left empty).
    static bool InWords(const FastFraction& x, const Query& query, Answer& answer)
    {
        if (!query.fastBounds_) return false;
        const FastBounds& bounds = *query.fastBounds_;
        try {
            answer.cut = false;
            if (query.kind_ == QueryKind::Best) {
                // Into the answer's own vector, which keeps its room.
                const auto best = FastBest(x, bounds);
                answer.fastFractions.resize(best ? 1 : 0);
                if (best) answer.fastFractions.front() = *best;
                return true;
            }
            FastList list;
            switch (query.kind_) {
                case QueryKind::Best: break;
                case QueryKind::BestAll: list = FastBestAll(x, bounds); break;
                case QueryKind::Convergents: list = FastConvergents(x, bounds); break;
                case QueryKind::Semiconvergents: list = FastSemiconvergents(x, bounds); break;
                case QueryKind::Simplest:
                    list.fractions.push_back(
                        FastSimplest(x, FastAbsoluteTolerance(query.tolerance_, x), query.bounds_.side));
                    break;
                case QueryKind::Grid:
                    if (!query.fastGridDenominator_) return false;
                    list.fractions.push_back(FastGrid(x, *query.fastGridDenominator_, query.bounds_.side));
                    break;
                case QueryKind::Hurwitz: list = FastHurwitzList(x, bounds.maxDenominator); break;
            }
            answer.fastFractions = std::move(list.fractions);
            answer.cut = list.cut;
            return true;
        } catch (const Overflow&) {
            answer.fastFractions.clear();
            return false;
        }
    }

    static void Exactly(const Fraction& x, const Query& query, Answer& answer)
    {
        FractionList list;
        switch (query.kind_) {
            case QueryKind::Best:
                if (auto best = Best(x, query.bounds_)) list.fractions.push_back(std::move(*best));
                break;
            case QueryKind::BestAll: list = BestAll(x, query.bounds_); break;
            case QueryKind::Convergents: list = Convergents(x, query.bounds_); break;
            case QueryKind::Semiconvergents: list = Semiconvergents(x, query.bounds_); break;
            case QueryKind::Simplest:
                list.fractions.push_back(Simplest(x, AbsoluteTolerance(query.tolerance_, x), query.bounds_.side));
                break;
            case QueryKind::Grid: list.fractions.push_back(Grid(x, query.gridDenominator_, query.bounds_.side)); break;
            case QueryKind::Hurwitz: list = HurwitzList(x, query.bounds_); break;
        }
        answer.fractions = std::move(list.fractions);
        answer.cut = list.cut;
    }
};

bool SolveInWords(const FastFraction& x, const Query& query, Answer& answer)
{
    if (!QuerySolver::InWords(x, query, answer)) return false;
    answer.inWords = true;
    answer.fractions.clear();
    return true;
}

namespace {

// Simplest within a tolerance relative to x, T = r |x|: the window of x is
// [L(x), R(x)] (L = x - r|x| or x, R = x + r|x| or x, by the side), both
// linear on either side of 0, so over [lo, hi] their extremes are at lo, hi
// and 0. Every window then holds [max L, min R] and lies in [min L, max R]:
// the simplest fraction of the outer one, when it lies in the inner one, is
// the simplest of each.
Decision<Fraction> DecideRelativeSimplest(const Enclosure& x, const Fraction& r, Side side)
{
    std::vector<Fraction> points = {x.lo, x.hi};
    if (Sign(x.lo) < 0 && Sign(x.hi) > 0) points.push_back(Fraction{0, 1});
    const auto left = [&](const Fraction& v) { return side == Side::Above ? v : Subtract(v, Multiply(r, Abs(v))); };
    const auto right = [&](const Fraction& v) { return side == Side::Below ? v : Add(v, Multiply(r, Abs(v))); };
    Fraction innerLo = left(points[0]), innerHi = right(points[0]);
    Fraction outerLo = innerLo, outerHi = innerHi;
    for (const Fraction& v : points) {
        const Fraction l = left(v), h = right(v);
        if (Compare(l, innerLo) > 0) innerLo = l;
        if (Compare(l, outerLo) < 0) outerLo = l;
        if (Compare(h, innerHi) < 0) innerHi = h;
        if (Compare(h, outerHi) > 0) outerHi = h;
    }
    Decision<Fraction> decision;
    const Fraction half{1, 2};
    const Fraction s =
        Simplest(Multiply(Add(outerLo, outerHi), half), Multiply(Subtract(outerHi, outerLo), half), Side::Either);
    if (Compare(innerLo, s) <= 0 && Compare(s, innerHi) <= 0) {
        decision.answer = s;
        return decision;
    }
    const Fraction maybe =
        Simplest(Multiply(Add(x.lo, x.hi), half), Multiply(Subtract(x.hi, x.lo), half), Side::Either);
    decision.undecided = "may be exactly " + ValueText(maybe);
    return decision;
}

template <typename T>
using Decider = std::function<Decision<T>(const Enclosure&)>;

// x enclosed at the context's precision: the enclosure made when x was read
// at the first precision (they are the same at the same precision), else a
// new one, held to the magnitude limit (a RealError that no precision
// lifts: a number its first enclosure left unknown, tan near a pole at 64
// bits, meets the limit here).
real::Interval EncloseReal(const RealNumber& x, real::Context& context)
{
    if (context.Precision() == kFirstBits && x.first) return *x.first;
    real::Interval enclosure = Enclose(*x.tree, context);
    if (auto beyond = BeyondMagnitude(enclosure)) throw RealError(*beyond, 1, false);
    return enclosure;
}

// The first precision worth trying for a query on x: the fractions with q
// <= N that the list queries and the best fraction tell apart lie some
// 1/N^2 apart (the best approximations' midpoints 1/N^4), so an enclosure
// fine enough needs about 2 log2 N (4 log2 N) bits beyond the number's own
// magnitude, and the precisions of the ladder (64, doubled) below that are
// all but always tried in vain. Grid and simplest start at 64.
std::int64_t FirstBits(const RealNumber& x, QueryKind kind, const Bounds& bounds, std::int64_t maxBits)
{
    std::int64_t perBit = 0;
    switch (kind) {
        case QueryKind::Best:
        case QueryKind::Convergents:
        case QueryKind::Semiconvergents:
        case QueryKind::Hurwitz: perBit = 2; break;
        case QueryKind::BestAll: perBit = 4; break;
        case QueryKind::Simplest:
        case QueryKind::Grid: return kFirstBits;
    }
    const auto denominatorBits = static_cast<std::int64_t>(msb(bounds.maxDenominator)) + 1;
    const std::int64_t magnitude = x.first ? std::max<std::int64_t>(0, MaxAbs(*x.first).TopBit() + 1) : 0;
    const std::int64_t need = perBit * denominatorBits + magnitude + 16;
    std::int64_t bits = kFirstBits;
    while (bits < need && bits < maxBits) bits *= 2;
    return bits;
}

}  // namespace

void SolveReal(const RealNumber& x, const Query& query, Answer& answer)
{
    answer.inWords = false;
    answer.fastFractions.clear();
    answer.fractions.clear();
    answer.cut = false;
    answer.real = true;
    answer.bits = 0;
    answer.undecided.reset();
    answer.refusal.reset();
    answer.enclosure.reset();
    // The last enclosure is kept for the figures.
    std::optional<real::Interval> last;
    const std::function<real::Interval(real::Context&)> value = [&](real::Context& context) {
        last.reset();
        last = EncloseReal(x, context);
        return *last;
    };
    const Bounds& bounds = query.Limits();
    const std::int64_t maxBits = query.MaxBits();
    const std::int64_t firstBits = FirstBits(x, query.Kind(), bounds, maxBits);
    const auto list = [&](const Decider<FractionList>& decide) {
        Decision<FractionList> decision = Refine<FractionList>(value, decide, maxBits, firstBits);
        if (!decision.answer) {
            answer.undecided = std::move(decision.undecided);
            return;
        }
        answer.fractions = std::move(decision.answer->fractions);
        answer.cut = decision.answer->cut;
        answer.bits = decision.bits;
    };
    const auto one = [&](const Decider<Fraction>& decide) {
        Decision<Fraction> decision = Refine<Fraction>(value, decide, maxBits, firstBits);
        if (!decision.answer) {
            answer.undecided = std::move(decision.undecided);
            return;
        }
        answer.fractions.push_back(std::move(*decision.answer));
        answer.bits = decision.bits;
    };
    // A domain error that a higher precision shows certain refuses the
    // number (Refine passes it through).
    const auto decide = [&] {
        switch (query.Kind()) {
            case QueryKind::Best: {
                Decision<std::optional<Fraction>> decision = Refine<std::optional<Fraction>>(
                    value, [&](const Enclosure& e) { return DecideBest(e, bounds); }, maxBits, firstBits);
                if (!decision.answer) {
                    answer.undecided = std::move(decision.undecided);
                    return;
                }
                if (*decision.answer) answer.fractions.push_back(std::move(**decision.answer));
                answer.bits = decision.bits;
                return;
            }
            case QueryKind::BestAll: list([&](const Enclosure& e) { return DecideBestAll(e, bounds); }); return;
            case QueryKind::Convergents: list([&](const Enclosure& e) { return DecideConvergents(e, bounds); }); return;
            case QueryKind::Semiconvergents:
                list([&](const Enclosure& e) { return DecideSemiconvergents(e, bounds); });
                return;
            case QueryKind::Hurwitz: list([&](const Enclosure& e) { return DecideHurwitz(e, bounds); }); return;
            case QueryKind::Grid:
                one([&](const Enclosure& e) { return DecideGrid(e, query.gridDenominator_, bounds.side); });
                return;
            case QueryKind::Simplest: {
                const Tolerance& tolerance = query.tolerance_;
                if (tolerance.unit == Tolerance::Unit::Absolute) {
                    one([&](const Enclosure& e) { return DecideSimplest(e, tolerance.amount, bounds.side); });
                    return;
                }
                const Fraction r = Multiply(tolerance.amount, tolerance.unit == Tolerance::Unit::Percent
                                                                  ? MakeFraction(Integer(1), Integer(100))
                                                                  : MakeFraction(Integer(1), Integer(1000000)));
                one([&](const Enclosure& e) { return DecideRelativeSimplest(e, r, bounds.side); });
                return;
            }
        }
    };
    try {
        decide();
    } catch (const RealError& e) {
        answer.fractions.clear();
        answer.cut = false;
        answer.refusal = Refusal{e.what(), e.Position()};
    }
    if (answer.bits != 0) answer.enclosure = std::move(last);
}

std::variant<RealFigures, std::string, Refusal> FiguresOfReal(const RealNumber& x, const Answer& answer, bool hurwitz,
                                                              bool digits, std::int64_t maxBits)
{
    // Each figure of a fraction c is a rounding (monotone) of a function of
    // x that is monotone over an interval clear of c and of 0: c - x, the
    // ppm (c - x)/x = c/x - 1, and for a Hurwitz candidate (which lies
    // outside the decided interval) q^2 |x - c| and the decimals of x
    // agreeing with c, which only fall as x moves away from c. So when a
    // figure's text is the same at both ends of an enclosure it is the text
    // of every number between, x's own: lo stands for x in all of them.
    // Likewise the 40 digits, when both ends round to them.
    std::string why = "its digits";
    for (std::int64_t bits = std::max(kFirstBits, answer.bits);; bits *= 2) {
        const std::int64_t precision = std::min(bits, maxBits);
        real::Context context(precision);
        real::Interval enclosure;
        try {
            enclosure = precision == answer.bits && answer.enclosure ? *answer.enclosure : EncloseReal(x, context);
        } catch (const RealError& e) {
            if (!e.Undecided()) return Refusal{e.what(), e.Position()};
            why = e.what();
            if (precision >= maxBits) return why;
            continue;
        }
        const Enclosure ends = FromInterval(enclosure);
        bool same = true;
        for (std::size_t i = 0; same && i < answer.fractions.size(); ++i) {
            const Fraction& c = answer.fractions[i];
            same = ErrorText(c, ends.lo) == ErrorText(c, ends.hi) && PpmText(c, ends.lo) == PpmText(c, ends.hi) &&
                   (!hurwitz || (HurwitzRatioText(c, ends.lo) == HurwitzRatioText(c, ends.hi) &&
                                 AgreeingDecimals(ends.lo, c) == AgreeingDecimals(ends.hi, c)));
            if (!same) why = "may be exactly " + ValueText(c);
        }
        if (same && !digits) return RealFigures{ends.lo, {}, precision};
        std::optional<real::Digits> value;
        if (same) {
            value = real::SignificantDigits(enclosure, kValueDigits);
            if (!value) why = "its digits may be those of 0";
        }
        if (same && value) return RealFigures{ends.lo, real::ScientificText(*value), precision};
        if (precision >= maxBits) return why;
    }
}

namespace {

// The nearest double to an exact value, ties to even.
double NearestDouble(const Fraction& v)
{
    const std::optional<Fraction> nearest = NearestBinary(v, 53, -1022, 1023);
    if (!nearest) return v.p < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // p / 2^k with |p| < 2^53: both convert exactly, and so does the
    // power of two applied (the double is representable).
    const long long k = nearest->q == 1 ? 0 : static_cast<long long>(msb(nearest->q));
    return std::ldexp(nearest->p.convert_to<double>(), static_cast<int>(-k));
}

}  // namespace

std::variant<double, std::string, Refusal> DifferenceAsDouble(const Number& x, const Fraction& c, std::int64_t maxBits)
{
    if (!x.IsReal()) return NearestDouble(Subtract(c, x.Exact()));
    const RealNumber& real = x.Real();
    // Rounding to doubles is monotone: when c - hi and c - lo round to the
    // same double, so does c - x, which lies between them.
    std::string why;
    for (std::int64_t bits = kFirstBits;; bits *= 2) {
        const std::int64_t precision = std::min(bits, maxBits);
        try {
            real::Context context(precision);
            const Enclosure ends = FromInterval(EncloseReal(real, context));
            const double atHi = NearestDouble(Subtract(c, ends.hi));
            if (atHi == NearestDouble(Subtract(c, ends.lo))) return atHi;
            why = Compare(ends.lo, c) <= 0 && Compare(c, ends.hi) <= 0
                      ? "may be exactly " + ValueText(c)
                      : "its error may lie halfway between two doubles";
        } catch (const RealError& e) {
            if (!e.Undecided()) return Refusal{e.what(), e.Position()};
            why = e.what();
        }
        if (precision >= maxBits) return why;
    }
}

void SolveExactly(const Fraction& x, const Query& query, Answer& answer)
{
    answer.inWords = false;
    answer.real = false;
    answer.bits = 0;
    answer.undecided.reset();
    answer.fastFractions.clear();
    QuerySolver::Exactly(x, query, answer);
}

Figures FiguresOf(const Number& x, const Answer& answer, std::size_t index, char separator, bool hurwitz)
{
    if (answer.inWords && x.InWords()) {
        const FastFraction& c = answer.fastFractions[index];
        const FastFraction& value = x.Words();
        try {
            Figures figures{FastErrorText(c, value, separator), FastPpmText(c, value, separator), {}, {}};
            if (hurwitz) {
                figures.ratio = FastHurwitzRatioText(c, value, separator);
                figures.decimals = FastAgreeingDecimals(value, c);
            }
            return figures;
        } catch (const Overflow&) {
        }
    }
    const Fraction c = answer.inWords ? ToExact(answer.fastFractions[index]) : answer.fractions[index];
    const Fraction value = x.Exact();
    Figures figures{ErrorText(c, value, separator), PpmText(c, value, separator), {}, {}};
    if (hurwitz) {
        figures.ratio = HurwitzRatioText(c, value, separator);
        figures.decimals = AgreeingDecimals(value, c);
    }
    return figures;
}

}  // namespace rationary::exact
