// The window's list for a text, as a library call.
//
// Contract:
//  - Hurwitz(text, separator) reads text as the window's entry reads it
//    (digits with at most one '.' or ',', up to the first other character, at
//    most the first 999 characters) and returns the fractions that the
//    window lists for it, in increasing q: every p/q in lowest terms with
//    q <= 99999 closer to the number than 0.4472135954999579 / q^2, in 80-bit
//    extended precision, the search ending after a fraction equal to the
//    number. Each row holds the window's three texts, with separator as the
//    decimal separator of the value and ratio texts.
//  - When the number is too large for the denominators left (the window shows
//    a message then), Answer::error holds that message and rows holds what
//    was found before it.
//  - No process-wide value is read or written: any number of threads may
//    call it at once, each for its own text, and each gets its own answer.
//
// Example: Hurwitz("3.14159") has five rows, the second
//    {22, 7, "22 / 7", "E/M=0.138837456703186", "3.14285714285714 (2 zc)", 2}.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rationary/export.h"

namespace rationary {

// One fraction of the window's list.
struct Row {
    std::int64_t p = 0;    // numerator
    std::int32_t q = 0;    // denominator
    std::string fraction;  // "p / q"
    std::string ratio;     // "E/M=" and the error over the bound
    std::string value;     // the value and "(n zc)" or "( = )"
    // How many leading decimals the value shares with the number (0 to 18),
    // or -1 when it equals the number.
    std::int32_t decimals = 0;
};

struct Answer {
    std::vector<Row> rows;
    std::optional<std::string> error;  // the too-large message, when the search ended with it
};

RATIONARY_API Answer Hurwitz(std::string_view text, char separator = '.');

// Why the window's list would read text otherwise than the exact queries
// do, or nothing when both read it alike (decimal digits with at most one
// '.' or ',', at least one digit, at most the 999 characters the entry
// reads): rationary-cli's reason for refusing it without --lenient.
// Examples: "3.14159" -> nothing; "-2.5" -> "'-' at position 1";
// "1/3" -> "'/' at position 2"; "" -> "empty text".
RATIONARY_API std::optional<std::string> PlainNumberRefusal(std::string_view text);

// The three texts the window shows for the fraction p/q (q >= 1) against the
// number that text reads as, computed as the search computes them for a
// fraction it lists: the fraction line, the ratio line, the value line.
// Example: LineTexts(355, 113, "3.14159") ->
//    {"355 / 113", "E/M=0.0833829715847969", "3.14159292035398 (5 zc)"}.
// Throws std::invalid_argument when q < 1.
RATIONARY_API std::array<std::string, 3> LineTexts(std::int64_t p, std::int32_t q, std::string_view text,
                                                   char separator = '.');

// The window's rendering of a real: 15 significant digits, fixed notation for
// decimal exponents -3 to 15, else d.dddE-n; separator as the decimal
// separator. Examples: 22/7 -> "3.14285714285714"; 0.00001 -> "1E-5".
RATIONARY_API std::string RealText(double value, char separator = '.');

}  // namespace rationary
