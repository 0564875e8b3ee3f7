// The value of an expression tree (expression.h) as an enclosure of the
// real number, at a precision: the real constants and functions beside the
// exact syntax's operators and functions, every step on intervals rounded
// outwards (real/elementary.h), so the enclosure holds the exact value.
//
// Names: the exact evaluator's (abs, floor, ceil, sqrt, cbrt, root,
// binary64, binary32) and pi, e, phi, tau; exp, ln, log (one argument, the
// same as ln, or two: log(x, b)), log2, log10, sin, cos, tan, asin, acos,
// atan, atan2(y, x), sinh, cosh, tanh. x^y with a y that is rational by
// construction takes negative x with an odd denominator ((-8)^(1/3) = -2).
//
// Errors: RealError, with the message naming the function or operator and
// its position ("ln at position 1: the argument is not positive") and
// whether a higher precision may decide it (undecided: "tan at position 1:
// the argument may be a pole (pi/2 + k pi) at this precision"). A magnitude
// beyond the real functions' range is a RealError that is not undecided.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "expression.h"
#include "real/elementary.h"

namespace rationary::exact {

// A real::DomainError (Kind() kUndecided when a higher precision may decide
// it, so that Refine tries the next one) with the place in the text.
class RealError : public real::DomainError {
public:
    RealError(const std::string& message, std::size_t position, bool undecided)
        : real::DomainError(undecided ? real::Verdict::kUndecided : real::Verdict::kOutside, "", message,
                            WholeMessage{}),
          position_(position)
    {
    }
    std::size_t Position() const { return position_; }
    bool Undecided() const { return Kind() == real::Verdict::kUndecided; }

private:
    std::size_t position_;
};

// The names the real evaluator knows, for ParseExpression.
Vocabulary RealVocabulary();

// The expression's value enclosed at the context's precision.
real::Interval Enclose(const Expression& expression, real::Context& context);

}  // namespace rationary::exact
