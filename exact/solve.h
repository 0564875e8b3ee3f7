// The queries, one entry point each: a number read for them (in machine
// words when its value fits, on cpp_int otherwise) and a query go in, the
// answer comes out. Which arithmetic answers is chosen here and nowhere
// else: the words (fast.h) whenever the number, the bounds and every value
// on the way fit them, else the reference on cpp_int (queries.h); the two
// give the same fractions, so the callers (the companion, the library, the
// module and the page) hold no choice of their own.
//
// Contract: nothing here keeps state between calls. Solve fills the answer
// it is given, keeping the room of its vectors, so that a caller answering
// many numbers reuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fast.h"
#include "expression.h"
#include "fraction.h"
#include "interval_queries.h"
#include "parse.h"
#include "queries.h"

namespace rationary::exact {

// A real number with no exact value known: the tree that encloses it at
// any precision (real_evaluate.h), and why the exact evaluator had none
// ("not rational: the square root of 2 ...", or that it names pi).
struct RealNumber {
    std::shared_ptr<const Expression> tree;
    std::string notRational;
    // Its enclosure at the first precision a query tries (64 bits), made
    // when it was read: the query starts from it rather than again.
    std::optional<real::Interval> first;
};

// A number read for the queries: its exact value, held in machine words
// when it fits them, or a real number known by its enclosures.
class Number {
public:
    Number() = default;  // 0
    explicit Number(Fraction value);
    explicit Number(const FastFraction& value) : value_(value) {}
    explicit Number(RealNumber value) : value_(std::move(value)) {}
    void SetWords(const FastFraction& value)
    {
        if (auto* words = std::get_if<FastFraction>(&value_)) {
            *words = value;
        } else {
            value_ = value;
        }
    }
    bool InWords() const { return std::holds_alternative<FastFraction>(value_); }
    // The value in words; only when InWords().
    const FastFraction& Words() const { return std::get<FastFraction>(value_); }
    bool IsReal() const { return std::holds_alternative<RealNumber>(value_); }
    // The real number; only when IsReal().
    const RealNumber& Real() const { return std::get<RealNumber>(value_); }
    // The exact value (converted from the words when it is held in them);
    // not for a real number.
    Fraction Exact() const;

private:
    // No cpp_int at all for a number in words: the plain decimals of a
    // long input cost no allocation here.
    std::variant<FastFraction, Fraction, RealNumber> value_;
};

using NumberResult = std::variant<Number, Refusal>;

// The magnitudes a real number may have, as powers of two: 2^-100000 to
// 2^100000 (some 30,100 digits either way, as the exact syntax's values),
// or 0. Its steps may reach the real functions' own range (2^+-67108864:
// exp(1e6) / exp(999999) is e); but the queries decide on fractions whose
// denominators the value's magnitude sets, and their work and their
// figures' grow with its square: a value of a million bits took seconds
// for one fraction, one of 200,000 bits as long for a list of 10,000.
inline constexpr std::int64_t kMaxRealMagnitude = 100000;

// The text in the exact syntax (parse.h) with the real constants and
// functions (real_evaluate.h): a plain decimal or fraction is read straight
// into words, anything else through the expression parser and the exact
// evaluator; a tree whose value is not rational by construction (pi,
// sqrt(2)) is kept as a real number, once its enclosure at the first
// precision shows no certain domain error (ln(0), asin(2)), no magnitude
// beyond the real functions' range (exp(exp(100))) and none beyond
// kMaxRealMagnitude (exp(200000), exp(-200000)). The refusal is the
// parser's, the exact evaluator's or the real one's.
NumberResult ReadNumber(std::string_view text);
// The same into a Number kept from one text to the next: nothing when it
// is read, else the refusal (number is then left as it was). The plain
// decimals of a long input take the words' reader straight from here.
std::optional<Refusal> ReadExpressionNumber(std::string_view text, Number& number);
inline std::optional<Refusal> ReadNumber(std::string_view text, Number& number)
{
    if (const auto words = ReadFastNumber(text)) {
        number.SetWords(*words);
        return std::nullopt;
    }
    return ReadExpressionNumber(text, number);
}

struct Answer;
enum class QueryKind { Best, BestAll, Convergents, Semiconvergents, Simplest, Grid, Hurwitz };

// A query with its bounds; the bounds in words are worked out once here.
// Simplest reads tolerance, Grid gridDenominator (>= 1); the others the
// bounds, as queries.h states for each.
class Query {
public:
    explicit Query(QueryKind kind, Bounds bounds = {}, Tolerance tolerance = {}, Integer gridDenominator = 1);
    QueryKind Kind() const { return kind_; }
    const Bounds& Limits() const { return bounds_; }
    // The bound on the working precision for a real number (Refine's).
    std::int64_t MaxBits() const { return maxBits_; }
    void SetMaxBits(std::int64_t maxBits) { maxBits_ = maxBits; }

private:
    friend struct QuerySolver;
    friend void SolveReal(const RealNumber& x, const Query& query, Answer& answer);
    QueryKind kind_;
    Bounds bounds_;
    Tolerance tolerance_;
    Integer gridDenominator_;
    std::optional<FastBounds> fastBounds_;
    std::optional<Word> fastGridDenominator_;
    std::int64_t maxBits_ = kDefaultMaxBits;
};

// An answer: its fractions in words (inWords) or on cpp_int, in the order
// the query gives them; cut as FractionList's. Best and the lists may be
// empty (no fraction meets the bounds); Simplest and Grid always answer.
struct Answer {
    bool inWords = false;
    std::vector<FastFraction> fastFractions;  // when inWords
    std::vector<Fraction> fractions;          // otherwise
    bool cut = false;
    // For a real number: the precision that decided (real), or why no
    // precision up to the query's bound did (undecided, the fractions then
    // empty: "may be exactly 2/1").
    bool real = false;
    std::int64_t bits = 0;
    std::optional<std::string> undecided;
    // A domain error that a higher precision showed certain (sqrt of a
    // number that only the 64-bit enclosure left possibly positive): the
    // number is refused, the fractions empty.
    std::optional<Refusal> refusal;
    // The enclosure at bits that decided, for the figures to start from.
    std::optional<real::Interval> enclosure;
    std::size_t Size() const { return inWords ? fastFractions.size() : fractions.size(); }
};

// Which arithmetic Solve may use: Any chooses as above; ExactOnly takes
// cpp_int always (the tests compare the two).
enum class Path { Any, ExactOnly };

// The two halves of Solve: in words (false when a value does not fit) and
// on cpp_int.
bool SolveInWords(const FastFraction& x, const Query& query, Answer& answer);
void SolveExactly(const Fraction& x, const Query& query, Answer& answer);
// A real number: its enclosures refined until the query is decided.
void SolveReal(const RealNumber& x, const Query& query, Answer& answer);
inline void Solve(const Number& x, const Query& query, Answer& answer, Path path = Path::Any)
{
    if (x.IsReal()) {
        SolveReal(x.Real(), query, answer);
        return;
    }
    answer.real = false;
    answer.bits = 0;
    answer.undecided.reset();
    answer.refusal.reset();
    if (path == Path::Any && x.InWords() && SolveInWords(x.Words(), query, answer)) return;
    SolveExactly(x.Exact(), query, answer);
}

// The figures of one fraction c of an answer to x, as describe.h writes
// them: in words when they fit, else on cpp_int.
struct Figures {
    std::string error;
    std::optional<std::string> ppm;
    std::string ratio;                    // with hurwitz only
    std::optional<std::size_t> decimals;  // with hurwitz only
};
Figures FiguresOf(const Number& x, const Answer& answer, std::size_t index, char separator, bool hurwitz);

// A real number as its answer's rows show it: a fraction that stands for
// it in the figures of every fraction of the answer (error, ppm and with
// hurwitz the ratio and the agreeing decimals: the same texts as x's own),
// with digits its first 40 significant digits correctly rounded
// ("3.141592653..."; they may need more bits than the figures, so they are
// left empty unless asked for), and the precision that fixed them; or why
// none up to maxBits did; or the refusal of a domain error a higher
// precision showed certain.
struct RealFigures {
    Fraction standIn;
    std::string digits;
    std::int64_t bits = 0;
};
inline constexpr int kValueDigits = 40;
std::variant<RealFigures, std::string, Refusal> FiguresOfReal(const RealNumber& x, const Answer& answer, bool hurwitz,
                                                              bool digits, std::int64_t maxBits);

// c - x as the nearest double, ties to even (an infinity past the largest
// double): for a number with an exact value, that of c - x; for a real
// number, from its enclosures refined (from 64 bits up to maxBits) until
// both ends give the same double, so that it is the rounding of the real
// c - x itself; or why none did ("may be exactly 2/1": c may be x), or the
// refusal of a domain error a higher precision showed certain.
// Examples: DifferenceAsDouble(1/10, 0) is -0.1 (the double nearest to
// -1/10); DifferenceAsDouble(pi, 355/113) is 2.667641890624223e-07;
// DifferenceAsDouble(sqrt(2)^2, 2) is 0 once the enclosures are narrower
// than the least double (1100 bits), and "may be exactly 2" below that.
std::variant<double, std::string, Refusal> DifferenceAsDouble(const Number& x, const Fraction& c, std::int64_t maxBits);

}  // namespace rationary::exact
