// The exact queries of rationary-cli, as library calls.
//
// Contract:
//  - x is a text in the exact number syntax of rationary-cli: a decimal with
//    an optional repeating group and exponent ("3.14159", "0.1(6)",
//    "2.5e-3"), a fraction "p/q" or a continued fraction "[3; 7, 16]", with an
//    optional sign, or an expression of them with the real constants and
//    functions ("pi", "sqrt(2)", "2^(7/12)", "log(2)"). Every answer is
//    exact (for a real number, the answer of the number itself, decided on
//    enclosures refined up to 65536 bits); fractions come in lowest terms
//    with a positive denominator, as decimal texts of any length.
//  - A real number that may be one of the fractions a query compares it
//    with ("sqrt(2)^2") throws InputError ("cannot decide within 65536
//    bits: sqrt(2)^2 may be exactly 2"); ParseNumber refuses every real
//    number, having no exact value to give.
//  - A text that is not a number, or a bound that is not one, throws
//    InputError with rationary-cli's message ("not a number: ...").
//  - No process-wide value is read or written: any number of threads may
//    call these at once.
//
// Examples: Best("3.14159", {"100"}) -> 311/99; Best("pi", {"1000"}) ->
// 355/113; Convergents("3.14159") ->
// 3/1 22/7 333/106 355/113 9208/2931 9563/3044 76149/24239;
// Simplest("3.14159", "1e-4") -> 333/106; Grid("0.3", "16") -> 5/16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rationary/export.h"

namespace rationary {

// p/q in lowest terms, q > 0, in decimal ('-' before a negative p).
struct Fraction {
    std::string p;
    std::string q = "1";
    // Written out rather than defaulted, so that C++17 callers read this
    // header as well as C++20 ones.
    friend bool operator==(const Fraction& a, const Fraction& b) { return a.p == b.p && a.q == b.q; }
    friend bool operator!=(const Fraction& a, const Fraction& b) { return !(a == b); }
};

class RATIONARY_API InputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Which fractions a query may answer with: all, those <= x, those >= x.
enum class Side { Either, Below, Above };

struct Bounds {
    std::string maxDenominator = "99999";  // a whole number >= 1
    std::string maxNumerator;              // a bound on |p| (a whole number >= 0), or empty for none
    Side side = Side::Either;
};

struct FractionList {
    std::vector<Fraction> fractions;
    bool cut = false;  // more fractions qualify than the 10,000 a list holds
};

// x read in the exact syntax, in lowest terms.
RATIONARY_API Fraction ParseNumber(std::string_view x);

// The error c - x of a fraction c for x as the nearest double, ties to even
// (an infinity past the largest double): rounded once, from the exact
// difference, for a real number too ("pi": from enclosures fine enough that
// every number they leave rounds to the same double). Throws InputError
// when x or c is no number, or when no enclosure up to 65536 bits tells
// which double is nearest ("cannot decide within 65536 bits: the error of
// its answer: ...").
// Examples: ErrorOf("0.1", {"0"}) -> -0.1; ErrorOf("pi", {"355", "113"})
// -> 2.667641890624223e-07; ErrorOf("sqrt(2)^2", {"2"}) -> 0 (the
// enclosures hold 2, and every number they leave rounds to 0).
RATIONARY_API double ErrorOf(std::string_view x, const Fraction& c);

// The fraction closest to x within the bounds; with no bound on p and either
// side exactly Python's Fraction(x).limit_denominator(maxDenominator).
// Nothing when no fraction qualifies (possible only with a bound on p).
RATIONARY_API std::optional<Fraction> Best(std::string_view x, const Bounds& bounds = {});

// p/q in 64-bit integers, in lowest terms, q > 0.
struct Ratio {
    std::int64_t p = 0;
    std::int64_t q = 1;
    friend bool operator==(const Ratio& a, const Ratio& b) { return a.p == b.p && a.q == b.q; }
    friend bool operator!=(const Ratio& a, const Ratio& b) { return !(a == b); }
};

// Best for x = numerator / denominator (denominator >= 1, not necessarily
// in lowest terms) and bounds in integers, without any text: the same
// answer as Best("numerator/denominator", bounds). It always fits a Ratio:
// the convergents of x, and the fractions between them, lie between 0 and
// x in p (so between -2^63 and 2^63 - 1) and have q up to x's own.
// Throws InputError for a denominator < 1, maxDenominator < 1 or
// maxNumerator < 0.
// Example: BestOfRatio(314159, 100000, 100) -> 311/99.
RATIONARY_API std::optional<Ratio> BestOfRatio(std::int64_t numerator, std::int64_t denominator,
                                               std::int64_t maxDenominator = 99999,
                                               std::optional<std::int64_t> maxNumerator = std::nullopt,
                                               Side side = Side::Either);
// Every best approximation with q <= maxDenominator, by increasing q (no
// bound on p).
RATIONARY_API FractionList BestAll(std::string_view x, const Bounds& bounds = {});
RATIONARY_API FractionList Convergents(std::string_view x, const Bounds& bounds = {});
RATIONARY_API FractionList Semiconvergents(std::string_view x, const Bounds& bounds = {});
// The fraction with the smallest q, then |p|, within tolerance of x; the
// tolerance is absolute, or relative with "%" or "ppm" ("0.5%", "10 ppm").
RATIONARY_API Fraction Simplest(std::string_view x, std::string_view tolerance, Side side = Side::Either);
// The nearest k/denominator to x, ties to the even k.
RATIONARY_API Fraction Grid(std::string_view x, std::string_view denominator, Side side = Side::Either);

// One fraction of the window's list decided exactly (rationary-cli --exact):
// the exact error c - x, the error in millionths of |x| (none for x = 0),
// the error over the Hurwitz bound, and the decimals shared with x (none
// when c = x).
struct ExactRow {
    Fraction fraction;
    std::string fractionText;  // "p / q"
    std::string error;
    std::optional<std::string> ppm;
    std::string ratio;
    std::optional<std::size_t> decimals;
};

// The window's list for x decided exactly, q <= maxDenominator.
RATIONARY_API std::vector<ExactRow> HurwitzExact(std::string_view x, std::string_view maxDenominator = "99999",
                                                 char separator = '.');

}  // namespace rationary
