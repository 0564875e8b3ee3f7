// The exact queries and their figures in machine words: the common case
// (a number of up to some 36 digits, bounds of the same size) without the
// arbitrary-precision arithmetic, and with the same answers.
//
// Contract:
//  - Every function here either gives exactly what its counterpart on
//    Fraction gives (queries.h, describe.h, fraction.h), the same fraction
//    and the same bytes of text, or throws Overflow (word.h) when a value
//    on the way does not fit a Word; the caller then asks the counterpart.
//    They run the same algorithms (queries_impl.h, describe_impl.h), so an
//    answer never depends on which path gave it.
//  - ReadFastNumber(text) reads the decimal and fraction forms of the exact
//    syntax (parse.h) without repeating groups: it gives what ParseNumber
//    gives, or nothing, for a refused text too and for one whose value or
//    digits do not fit; ParseNumber then reads it and words any refusal.
//    Examples: " -3.14159 " is -314159/100000, "2.5e-3" is 1/400, "22 / 7"
//    is 22/7; "0.1(6)", "[3; 7]", "1/0", "x" and a number of 40 digits give
//    nothing.
//  - Nothing here keeps state between calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fraction.h"
#include "parse.h"
#include "queries.h"
#include "word.h"

namespace rationary::exact {

// p/q in Words, in lowest terms with q > 0, as Fraction.
struct FastFraction {
    Word p = 0;
    Word q = 1;
    friend bool operator==(const FastFraction&, const FastFraction&) = default;
};

struct FastList {
    std::vector<FastFraction> fractions;
    bool cut = false;  // as FractionList's
};

std::optional<FastFraction> ReadFastNumber(std::string_view text);

// The value in a Word, or nothing when it does not fit.
std::optional<Word> ToWord(const Integer& n);
std::optional<FastFraction> ToFast(const Fraction& a);
Integer ToInteger(const Word& n);
Fraction ToExact(const FastFraction& a);

// The bounds of a query in Words, or nothing when one does not fit.
struct FastBounds {
    Word maxDenominator = kDefaultMaxDenominator;
    std::optional<Word> maxNumerator;
    Side side = Side::Either;
};
std::optional<FastBounds> ToFast(const Bounds& bounds);

// The queries of queries.h, with their preconditions (Simplest's tolerance
// absolute, as AbsoluteTolerance gives it); each may throw Overflow.
// Example: FastBest({314159, 100000}, {100}) is 311/99.
std::optional<FastFraction> FastBest(const FastFraction& x, const FastBounds& bounds);
FastList FastBestAll(const FastFraction& x, const FastBounds& bounds);
FastList FastConvergents(const FastFraction& x, const FastBounds& bounds);
FastList FastSemiconvergents(const FastFraction& x, const FastBounds& bounds);
FastFraction FastSimplest(const FastFraction& x, const FastFraction& tolerance, Side side);
FastFraction FastGrid(const FastFraction& x, const Word& denominator, Side side);
FastList FastHurwitzList(const FastFraction& x, const Word& maxDenominator);
// AbsoluteTolerance of parse.h around x.
FastFraction FastAbsoluteTolerance(const Tolerance& tolerance, const FastFraction& x);

// The figures of describe.h; each may throw Overflow.
// Example: FastErrorText({22, 7}, {314159, 100000}) is "+0.00126714".
std::string FastErrorText(const FastFraction& c, const FastFraction& x, char separator = '.');
std::optional<std::string> FastPpmText(const FastFraction& c, const FastFraction& x, char separator = '.');
// The same two texts written at out, which has room for kFigureRoom bytes:
// each returns the end of what it wrote, WritePpmText nullptr where
// FastPpmText gives nothing.
inline constexpr std::size_t kFigureRoom = 48;
char* WriteErrorText(char* out, const FastFraction& c, const FastFraction& x, char separator);
char* WritePpmText(char* out, const FastFraction& c, const FastFraction& x, char separator);
std::string FastHurwitzRatioText(const FastFraction& c, const FastFraction& x, char separator = '.');
std::optional<std::size_t> FastAgreeingDecimals(const FastFraction& x, const FastFraction& c);

// The helpers the generic algorithms take by name, as fraction.h's.
int Sign(const FastFraction& a);
FastFraction Abs(FastFraction a);
FastFraction Negate(FastFraction a);
int Compare(const FastFraction& a, const FastFraction& b);
FastFraction MakeFraction(Word p, Word q);
FastFraction Add(const FastFraction& a, const FastFraction& b);
FastFraction Subtract(const FastFraction& a, const FastFraction& b);
FastFraction Multiply(const FastFraction& a, const FastFraction& b);
Word FloorDivide(const Word& a, const Word& b);
// The terms of a continued fraction in Words, in place: a Word's fraction
// has fewer than kCapacity of them (its denominator grows at least as the
// Fibonacci numbers).
class FastTerms {
public:
    static constexpr std::size_t kCapacity = Word::kBits + 72;
    std::size_t size() const { return size_; }
    Word operator[](std::size_t i) const { return Word::FromValue(items_[i]); }
    void push_back(const Word& term)
    {
        if (size_ == kCapacity) throw Overflow{};
        items_[size_++] = term.value();
    }

private:
    Word::Value items_[kCapacity];  // the first size_ are set
    std::size_t size_ = 0;
};
FastTerms ContinuedFraction(const FastFraction& a);
std::string ContinuedFractionText(const FastFraction& a);

}  // namespace rationary::exact
