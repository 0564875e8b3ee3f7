// The target value and its parser.
//
// Contract:
//  - TargetValue is the process-wide target, 0 at start; only ParseTargetText
//    writes it, and the window's search reads it afresh at every use.
//  - ParseTarget(text) is the parser itself: it returns the value and touches
//    no process-wide value, so any number of callers may use it at once.
//    ParseTargetText(text) sets TargetValue to ParseTarget(text).
//  - ParseTarget(text) never fails. It reads decimal digits with at most
//    one separator ('.' or ',', whatever the locale), stops at the first other
//    character (a second separator included), and sets TargetValue to all the
//    digits read as one integer N divided by 10^(digits after the separator):
//    each digit step is ((v * 10) + code) - 48 in extended precision, then one
//    division by an exact power of ten. A text that does not start with a digit
//    or a separator gives 0. Only the first 999 characters of a longer text
//    are read; nothing is ever written past the 1000-byte working copy.
//
// Examples: "3.14159" and "3,14159" -> 314159 / 10^5; "12abc5" -> 12;
// ".5" -> 0.5; "5." -> 5; "1e5" -> 1; "1.2.3" -> 1.2; "-2.5" and " 2.5" -> 0;
// "0.5" -> exactly 1/2, the value of the approximant 1 / 2.
#pragma once

#include <string>
#include <string_view>

#include "extended.h"

namespace rationary {

extern Extended TargetValue;

// A view ends at its size or at its first NUL, whichever comes first; a null
// pointer reads as the empty text.
Extended ParseTarget(std::string_view text);
Extended ParseTarget(const char* text);

void ParseTargetText(const char* text);
inline void ParseTargetText(const std::string& text) { ParseTargetText(text.c_str()); }

// 10^count rounded to nearest (ties to even) at 64 bits, for count = 0 ..
// 999, every count the parser reaches: exact up to 10^27, the same value on
// every platform beyond. Throws std::out_of_range for any other count.
Extended PowerOfTen(int count);

}  // namespace rationary
