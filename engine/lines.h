// The three result lines of one accepted fraction.
//
// Contract:
//  - Hit: numerator p, denominator q, value c = p / q (extended) and the
//    error ratio r (single precision).
//  - FormatHitLines(hit, x) returns, in order, the fraction line "p / q", the
//    ratio line "E/M=" + FloatToStr(r widened to double) and the value line
//    FloatToStr(c narrowed to double) followed by " ( = )" when c equals x, or
//    by " (n zc)" with n = CountAgreeingDecimals(x, c).
//  - CountAgreeingDecimals(x, c) is -1 when x == c, else the number (0..18) of
//    leading decimals that the fraction parts of x and c share when both are
//    rendered with 18 decimals ("%.18Lf", computed from the exact binary
//    values with integer arithmetic).
//  - The forms with a separator use it in place of the process-wide
//    DecimalSeparator and read no process-wide value.
//  - FormatHitTexts writes the three lines into one fixed buffer, without a
//    heap allocation; FormatHitLines copies them into strings.
//  - TargetDecimals(x) holds x with what CountAgreeingDecimals needs of it,
//    for the hits of one target: the forms that take it give the same
//    results as those that take x.
//
// Examples, with x = 3.14159:
//    FormatHitLines({22, 7, 22/7, 0.13883746f}, x)
//        -> "22 / 7", "E/M=0.138837456703186", "3.14285714285714 (2 zc)"
//        (0.141590000000000000 against 0.142857142857142857: two decimals agree)
//    CountAgreeingDecimals(x, 3) -> 0; CountAgreeingDecimals(0.001, 0) -> 2
//    FormatHitLines({1, 2, 0.5, 0}, 0.5) -> "1 / 2", "E/M=0", "0.5 ( = )"
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "extended.h"

namespace rationary {

// A target x with its 18 decimals as CountAgreeingDecimals compares them,
// found once for all the hits of the target.
class TargetDecimals {
public:
    explicit TargetDecimals(Extended x);
    Extended Value() const { return value_; }

private:
    friend std::int32_t CountAgreeingDecimals(const TargetDecimals& x, Extended c);
    // The 18 decimals of fraction / 2^shift, as the rendering shows them.
    static std::uint64_t Decimals(std::uint64_t fraction, int shift);
    Extended value_;
    std::uint64_t decimals_ = 0;
    bool plain_ = false;  // x >= 0 and finite: decimals_ holds its decimals
};

struct Hit {
    std::int64_t p;  // numerator: 64 bits, so that large targets never wrap
    std::int32_t q;  // denominator
    Extended c;      // p / q
    float r;         // error / bound
};

// The three lines of one hit in one buffer: every line fits, whatever the
// hit (a 20-digit numerator, a value in scientific notation).
class HitTexts {
public:
    std::string_view Fraction() const { return Line(0); }
    std::string_view Ratio() const { return Line(1); }
    std::string_view Value() const { return Line(2); }
    std::string_view Line(int index) const
    {
        return {text_ + starts_[index], static_cast<std::size_t>(starts_[index + 1] - starts_[index])};
    }
    // p and q as the fraction line shows them.
    std::string_view Numerator() const { return {text_, numeratorLength_}; }
    std::string_view Denominator() const
    {
        return {text_ + numeratorLength_ + 3, static_cast<std::size_t>(starts_[1] - numeratorLength_ - 3)};
    }
    // CountAgreeingDecimals(x, c), which the value line shows.
    std::int32_t AgreeingDecimals() const { return agreeing_; }

    // Every line, p and q are at most kPieceCopySize characters.
    static constexpr std::size_t kPieceCopySize = 32;
    // One of the views above (a line, p or q) copied to out by one copy of
    // fixed size: out needs room for kPieceCopySize bytes, of which those
    // past the piece's end are overwritten. Returns the piece's end.
    char* CopyPiece(char* out, std::string_view piece) const
    {
        std::memcpy(out, piece.data(), kPieceCopySize);
        return out + piece.size();
    }

private:
    friend HitTexts FormatHitTexts(const Hit& hit, const TargetDecimals& x, char separator);
    // The three lines are at most 83 characters: a fixed-size copy from the
    // start of any of them stays within the buffer. FormatHitTexts writes
    // zeros for kPieceCopySize bytes past the lines, so that such a copy
    // reads only set bytes.
    char text_[128];
    std::uint8_t starts_[4];
    std::uint8_t numeratorLength_;
    std::int32_t agreeing_;
};

HitTexts FormatHitTexts(const Hit& hit, Extended x, char separator);
// The same, for every hit of one target.
HitTexts FormatHitTexts(const Hit& hit, const TargetDecimals& x, char separator);
std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x);
std::array<std::string, 3> FormatHitLines(const Hit& hit, Extended x, char separator);
std::int32_t CountAgreeingDecimals(Extended x, Extended c);
std::int32_t CountAgreeingDecimals(const TargetDecimals& x, Extended c);

namespace lines_detail {
// The fraction part x - trunc(x) as "%.18Lf" renders it, the rendering that
// CountAgreeingDecimals compares; exposed for its tests.
std::string FractionPartText(Extended x);
}  // namespace lines_detail

}  // namespace rationary
