// The fast exact search: the same fractions as the walk, for callers without
// a pump (the command-line companion, batch use, benchmarks).
//
// Contract:
//  - FindHits(x, onHit) calls onHit, in increasing q, with exactly the hits
//    that SearchFractions lists for the target x with a pump that does
//    nothing: the same p, q, c and r, bit for bit, the exact-hit stop included.
//    Where the walk throws std::overflow_error, FindHits throws the same error,
//    with the same message, after the same hits. It touches no process-wide
//    value (CancelRequested included), so callers may run it at once on
//    different targets. FindHits(onHit) searches TargetValue.
//  - FindFractions(fractions, ratios, values) empties the three sinks, then
//    appends the three lines of FormatHitLines(hit, TargetValue) of each hit
//    for TargetValue, as SearchFractions does.
//
// Examples (lines as FindFractions appends them, fraction | ratio | value):
//    3.14159  -> 3 / 1 | E/M=0.316604852676392 | 3 (0 zc)
//                22 / 7 | E/M=0.138837456703186 | 3.14285714285714 (2 zc)
//                355 / 113 | E/M=0.0833829715847969 | 3.14159292035398 (5 zc)
//                9563 / 3044 | E/M=0.272263646125793 | 3.1415900131406 (7 zc)
//                76149 / 24239 | E/M=0.542000532150269 | 3.14158999958744 (4 zc)
//             after trying only q = 1, 7, 106, 113, 2931, 3044 and 24239 (the
//             expansion [3; 7, 15, 1, 25, 1, 7, 4, ...] reaches q = 100000 next),
//             where the walk tries q = 1 .. 99999.
//    0.001    -> 0 / 1 | E/M=0.00223606801591814 | 0 (2 zc)
//                1 / 1000 | E/M=0 | 0.001 ( = )
//
// Why only the convergents' denominators need to be tried. The walk's test at
// a denominator q is e < B with c = fl(p / q), e = fl(|c - x|) and
// B = fl(HurwitzBound / (q * q)), q * q exact; fl rounds to the 64-bit
// significand, relative error u = 2^-64 at most. If it passes,
//     |c - x| <= e / (1 - u) < B / (1 - u) <= H (1 + u) / ((1 - u) q^2)
// with H = HurwitzBound < 0.44722, and |c - p/q| <= u p/q <= u (x + |p/q - x|),
// so t = |p/q - x| satisfies
//     t (1 - u) q^2 < H (1 + u) / (1 - u) + u x q^2.
// For 0 < x < 2^26 and q <= 99999, u x q^2 < 2^26 10^10 / 2^64 < 0.0364, so
// t q^2 < 0.4837 < 1/2: every fraction the walk lists lies within 1/(2 q^2)
// of x, exactly. A listed fraction is in lowest terms (its divisor test), so by
// Legendre's theorem it is a convergent p_k/q_k of x, taken as the exact binary
// value of TargetValue (a rational m / 2^s). Its denominator is then one of the
// q_k, which Euclid's algorithm on m and 2^s gives exactly (integer arithmetic:
// one 128-bit division for x < 1, 64-bit divisions otherwise; the expansion
// stops as soon as q_k reaches 100000). At each such q the walk's own step
// (TryDenominator's operations in the same order) runs, so every hit is the
// walk's, bit for bit; at every other q the walk lists nothing. At most one
// fraction passes per q, so nothing else can differ; the exact-hit stop falls
// on the same q, and q * x < 2^43 keeps the too-large error out of reach.
// Of the walk's two candidates at q only the integer nearest to q * x can
// pass (t q < 0.4837 / q < 1/2), and only when its distance times q is below
// 0.4837: the step finds it and that distance exactly on the integers m and
// 2^s, and runs the extended operations on it alone, when the distance times
// q is below 0.49.
// For a rational x the other expansion [..., a_n - 1, 1] has one more
// convergent; it cannot pass, but it is tried too (one step).
//
// Limits, and what happens beyond them:
//  - x >= 2^26 (67108864): the argument fails; for x near 3.6e10 the walk lists
//    exact hits of the extended arithmetic that are no convergents (their exact
//    error is many times the bound). FindHits runs the walk itself there.
//  - 0 < x < 2^-20: a_1 = floor(1/x) > 2^20, so q_1 > 99999 and only q = 1 is
//    tried (0/1 is listed; the walk spends its 99,999 steps finding nothing
//    else). x = 0: 0/1 at q = 1 is exact.
//  - A negative, infinite, NaN or unnormal TargetValue, which the parser never
//    produces, also goes to the walk.
// Cost: at most about 25 Euclid steps and as many one-candidate walk steps
// per target.
#pragma once

#include "lines.h"
#include "search.h"
#include "walk.h"

namespace rationary {

void FindHits(const Extended& x, const HitHandler& onHit);
inline void FindHits(const HitHandler& onHit) { FindHits(TargetValue, onHit); }
void FindFractions(LineSink& fractions, LineSink& ratios, LineSink& values);

}  // namespace rationary
