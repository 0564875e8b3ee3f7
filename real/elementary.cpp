#include "real/elementary.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace rationary::real {

namespace {

using Compute = std::function<Interval(std::int64_t)>;

std::int64_t BitLength(std::int64_t n)
{
    std::int64_t bits = 0;
    for (; n > 0; n >>= 1) ++bits;
    return bits;
}

std::int64_t IntegerSqrt(std::int64_t n)
{
    std::int64_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

const Dyadic kOne(1);
const Dyadic kHalf(Integer(1), -1);

Interval Point(const Dyadic& d) { return Interval(d); }

[[noreturn]] void Outside(const std::string& function, const std::string& why)
{
    throw DomainError(Verdict::kOutside, function, why);
}

[[noreturn]] void Undecided(const std::string& function, const std::string& why)
{
    throw DomainError(Verdict::kUndecided, function, why + " at this precision");
}

[[noreturn]] void TooLarge(const std::string& function)
{
    throw MagnitudeError(function + ": the result exceeds 2^" + std::to_string(kMaxExponent));
}

[[noreturn]] void TooSmall(const std::string& function)
{
    throw MagnitudeError(function + ": the result is below 2^-" + std::to_string(kMaxExponent));
}

// The working precision loop of the header's proof: a point argument's
// result is recomputed with more guard bits until it is 2^-(p+1) of itself
// wide; an interval argument's once.
Interval Refine(const Compute& compute, std::int64_t p, bool point)
{
    std::int64_t guard = 8 + BitLength(p);
    Interval result;
    for (int attempt = 0; attempt < 5; ++attempt) {
        result = compute(p + guard);
        if (!point || RelativeWidthAtMost(result, p + 1)) break;
        guard = 2 * guard + 32;
    }
    return RoundOut(result, p);
}

// The ends of a monotone function's image from its values at the ends.
Interval Monotone(const Interval& x, bool increasing, const std::function<Interval(const Dyadic&)>& f)
{
    if (x.IsPoint()) return f(x.Lo());
    Interval atLo = f(x.Lo()), atHi = f(x.Hi());
    if (increasing) return Interval(atLo.Lo(), atHi.Hi());
    return Interval(atHi.Lo(), atLo.Hi());
}

// An interval with its ends clipped to [lo, hi], where the exact value is
// known to lie.
Interval Clip(const Interval& x, const Dyadic& lo, const Dyadic& hi)
{
    return Interval(Min(Max(x.Lo(), lo), hi), Max(Min(x.Hi(), hi), lo));
}

// sum of (+-1)^k floor(floor(2^w / n^(2k+1)) / (2k+1)) and its error bound
// (Context::Pi's note): atan(1/n) or atanh(1/n), as multiples of 2^-w.
Interval ScaledArctanOfInverse(unsigned n, std::int64_t w, bool hyperbolic)
{
    const auto shift = static_cast<unsigned>(w);
    Integer power = (Integer(1) << shift) / n;
    const unsigned square = n * n;
    Integer sum = 0;
    std::int64_t terms = 0;
    for (unsigned k = 0; !power.is_zero(); ++k, ++terms) {
        Integer term = power / (2 * k + 1);
        if (!hyperbolic && k % 2 == 1) {
            sum -= term;
        } else {
            sum += term;
        }
        power /= square;
    }
    const Integer error = 3 * terms + 3;
    return Interval(Dyadic(sum - error, -w), Dyadic(sum + error, -w));
}

std::int64_t ConstantBits(std::int64_t q) { return q + 16 + 2 * BitLength(q); }

const Interval& Cached(std::map<std::int64_t, Interval>& cache, std::int64_t q,
                       const std::function<Interval(std::int64_t)>& compute)
{
    CheckPrecision(q);
    auto found = cache.find(q);
    if (found == cache.end()) found = cache.emplace(q, RoundOut(compute(q), q)).first;
    return found->second;
}

// The argument of exp is refused when e^x would leave the exponent range:
// |x| >= 2^26 is, and beyond that k is checked.
std::pair<Integer, Interval> ReduceByLn2(const Dyadic& x, std::int64_t q, Context& c, const std::string& function)
{
    if (x.TopBit() >= 26) {
        if (x.Sign() > 0) TooLarge(function);
        TooSmall(function);
    }
    const std::int64_t top = std::max<std::int64_t>(0, x.TopBit());
    const Interval& roughLn2 = c.Ln2(top + 40);
    const Dyadic ratio = Divide(x, roughLn2.Lo(), top + 40, Rounding::kDown);
    Integer k = Floor(Add(ratio, kHalf, top + 40, Rounding::kDown));
    if (k > kMaxExponent) TooLarge(function);
    if (k < -kMaxExponent) TooSmall(function);
    const std::int64_t wq = q + top + 8;
    const Interval r = Subtract(Point(x), Multiply(Point(Dyadic(k, 0)), c.Ln2(wq), wq), wq);
    return {std::move(k), r};
}

Interval ExpPoint(const Dyadic& x, std::int64_t q, Context& c, const std::string& function = "exp")
{
    if (x.IsZero()) return Interval(1);
    auto [k, r] = ReduceByLn2(x, q, c, function);
    const std::int64_t target = std::max<std::int64_t>(4, IntegerSqrt(q) / 2);
    const std::int64_t s = std::max<std::int64_t>(0, target + MaxAbs(r).TopBit() + 1);
    const std::int64_t wq = q + s + 16 + BitLength(q);
    const Interval t = Ldexp(r, -s);
    Interval sum(1), term(1);
    for (std::int64_t j = 1;; ++j) {
        term = Divide(Multiply(term, t, wq), Interval(j), wq);
        sum = Add(sum, term, wq);
        const Dyadic bound = MaxAbs(term);
        if (bound.IsZero() || bound.TopBit() < -(wq + 2)) {
            sum = Add(sum, Interval(Negate(bound), bound), wq);
            break;
        }
    }
    for (std::int64_t i = 0; i < s; ++i) sum = Square(sum, wq);
    const Dyadic top = sum.Hi();
    if (top.TopBit() + k > kMaxExponent) TooLarge(function);
    if (sum.Lo().TopBit() + k < -kMaxExponent) TooSmall(function);
    return Ldexp(sum, static_cast<std::int64_t>(k));
}

// A narrow interval argument [m - r, m + r], r < 2^-16 (|m| for ln): exp
// and ln take the point value at m once, widened by what the derivative
// allows over r, rather than the point values at both ends (twice the
// work, which a quotient such as 193/207 asks of every function of it).
// sin and cos keep their ends: near an extremum or a zero the derivative's
// bound is wider than the range.
// m and r are exact where the ends' exact sum is of a few times q bits
// (ln near 1 needs m to the last bit of x); otherwise (the ends may lie 2^26
// binades apart) rounded to 4q bits: m then lies near the middle, maybe
// outside it by a rounding, and r is at least both ends' distances from
// it, so [m - r, m + r] holds x either way.
struct Ball {
    Dyadic m, r;
    // Whether r < 2^(scale - 16).
    bool Narrow(std::int64_t scale) const { return !r.IsZero() && r.TopBit() < scale - 16; }
};
Ball Around(const Interval& x, std::int64_t q)
{
    const Dyadic& lo = x.Lo();
    const Dyadic& hi = x.Hi();
    const std::int64_t spread =
        lo.Exponent() > hi.Exponent() ? lo.Exponent() - hi.Exponent() : hi.Exponent() - lo.Exponent();
    if (std::max(lo.Bits(), hi.Bits()) + spread + 1 <= 4 * q) {
        return Ball{Ldexp(AddExact(lo, hi), -1), Ldexp(SubtractExact(hi, lo), -1)};
    }
    Dyadic m = Ldexp(Add(lo, hi, 4 * q, Rounding::kDown), -1);
    Dyadic r = Max(Subtract(hi, m, q, Rounding::kUp), Subtract(m, lo, q, Rounding::kUp));
    return Ball{std::move(m), std::move(r)};
}

Interval ExpAt(const Interval& x, std::int64_t q, Context& c, const std::string& function = "exp")
{
    // exp(m + t) = exp m e^t, |t| <= r, with e^t in [1 - r, 1 + r + r^2]
    // for r <= 1 (1 - r <= e^-r; the tail of e^r after 1 + r is r^2 (e - 2)
    // at most); exp m > 0.
    if (x.IsPoint()) return ExpPoint(x.Lo(), q, c, function);
    const Ball ball = Around(x, q);
    const Dyadic& m = ball.m;
    const Dyadic& r = ball.r;
    if (ball.Narrow(0)) {
        const Interval e = ExpPoint(m, q, c, function);
        const Dyadic down = Subtract(kOne, r, q, Rounding::kDown);
        const Dyadic up = Add(Add(kOne, r, q, Rounding::kUp), Multiply(r, r, q, Rounding::kUp), q, Rounding::kUp);
        return Interval(Multiply(e.Lo(), down, q, Rounding::kDown), Multiply(e.Hi(), up, q, Rounding::kUp));
    }
    return Monotone(x, true, [&](const Dyadic& d) { return ExpPoint(d, q, c, function); });
}

// Up to this working precision ln and atan sum their series directly;
// above it, Newton's steps on exp and on sin and cos cost less.
constexpr std::int64_t kSeriesBits = 1024;

// ln f = 2 atanh u, u = (f - 1) / (f + 1), |u| <= 1/5 for 3/4 < f <= 3/2:
// the series of u^(2j+1) / (2j+1) up to a power P below 2^-(q+2) of u, whose
// tail is at most |P| u^2 / (1 - u^2) <= |P|.
Interval LnBySeries(const Dyadic& f, std::int64_t q)
{
    const Interval u = Divide(Point(SubtractExact(f, kOne)), Point(AddExact(f, kOne)), q);
    const Interval u2 = Square(u, q);
    const std::int64_t top = MaxAbs(u).TopBit();
    Interval sum = u, power = u;
    for (std::int64_t j = 1;; ++j) {
        power = Multiply(power, u2, q);
        sum = Add(sum, Divide(power, Interval(2 * j + 1), q), q);
        const Dyadic bound = MaxAbs(power);
        if (bound.IsZero() || bound.TopBit() < top - q - 2) {
            sum = Add(sum, Interval(Negate(bound), bound), q);
            break;
        }
    }
    return Ldexp(sum, 1);
}

Interval LnPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x == kOne) return Interval();
    std::int64_t t = x.TopBit();
    Dyadic f = Ldexp(x, -t);
    if (f > Dyadic(3, -1)) {
        ++t;
        f = Ldexp(f, -1);
    }
    std::int64_t guard = 8;
    if (t == 0) guard += std::max<std::int64_t>(0, -SubtractExact(f, kOne).TopBit());
    const std::int64_t wq = q + guard;
    if (wq <= kSeriesBits) {
        Interval lnF = LnBySeries(f, wq);
        if (t == 0) return lnF;
        const std::int64_t tq = wq + BitLength(t < 0 ? -t : t);
        return Add(Multiply(Point(Dyadic(t)), c.Ln2(tq), tq), lnF, wq);
    }
    // Newton's steps y <- y + f exp(-y) - 1 towards ln f, at precisions
    // that double up to half the working one.
    std::vector<std::int64_t> ladder;
    for (std::int64_t bits = wq / 2 + 16; bits > 48; bits = bits / 2 + 8) ladder.push_back(bits);
    std::reverse(ladder.begin(), ladder.end());
    Dyadic y;
    auto step = [&](std::int64_t bits) {
        const Interval d = Subtract(Multiply(Point(f), ExpPoint(Negate(y), bits, c), bits), Interval(1), bits);
        y = Add(y, Midpoint(d, bits), bits, Rounding::kDown);
    };
    for (int i = 0; i < 6; ++i) step(48 + guard);
    for (std::int64_t bits : ladder) step(bits + guard);
    const Interval d = Subtract(Multiply(Point(f), ExpPoint(Negate(y), wq, c), wq), Interval(1), wq);
    const Dyadic bound = MaxAbs(d);
    if (bound > Dyadic(1, -2)) throw std::logic_error("ln: Newton's steps did not converge");
    const Dyadic square = Multiply(bound, bound, wq, Rounding::kUp);
    const Interval lnOnePlusD(Subtract(d.Lo(), square, wq, Rounding::kDown), d.Hi());
    Interval lnF = Add(Point(y), lnOnePlusD, wq);
    if (t == 0) return lnF;
    const std::int64_t tq = wq + BitLength(t < 0 ? -t : t);
    return Add(Multiply(Point(Dyadic(t)), c.Ln2(tq), tq), lnF, wq);
}

void CheckPositive(const Interval& x, const std::string& function)
{
    if (x.Lo().Sign() > 0) return;
    if (x.Hi().Sign() <= 0) Outside(function, "the argument is not positive");
    Undecided(function, "the argument may not be positive");
}

Interval LnAt(const Interval& x, std::int64_t q, Context& c, const std::string& function = "ln")
{
    CheckPositive(x, function);
    // ln y within |y - m| / min(y, m) <= r / min(lo, m) of ln m for y in
    // the interval (the derivative is 1/t there).
    if (x.IsPoint()) return LnPoint(x.Lo(), q, c);
    const Ball ball = Around(x, q);
    const Dyadic& m = ball.m;
    const Dyadic& r = ball.r;
    if (ball.Narrow(x.Lo().TopBit())) {
        const Interval l = LnPoint(m, q, c);
        const Dyadic slope = Divide(r, Min(x.Lo(), m), q, Rounding::kUp);
        return Interval(Subtract(l.Lo(), slope, q, Rounding::kDown), Add(l.Hi(), slope, q, Rounding::kUp));
    }
    return Monotone(x, true, [&](const Dyadic& d) { return LnPoint(d, q, c); });
}

Interval Pi2(std::int64_t q, Context& c) { return Ldexp(c.Pi(q), -1); }

// sin r and cos r for an interval r of moderate size (the reduced argument).
std::pair<Interval, Interval> SinCosReduced(const Interval& r, std::int64_t q)
{
    if (r.IsPoint() && r.Lo().IsZero()) return {Interval(), Interval(1)};
    const std::int64_t target = std::max<std::int64_t>(4, IntegerSqrt(q) / 2);
    const Dyadic size = MaxAbs(r);
    const std::int64_t s = std::max<std::int64_t>(0, target + size.TopBit() + 1);
    const std::int64_t wq = q + 2 * s + 16 + BitLength(q);
    const Interval h = Ldexp(r, -s);
    const Interval h2 = Square(h, wq);
    const std::int64_t top = MaxAbs(h).TopBit();
    Interval sine = h, term = h;
    for (std::int64_t j = 1;; ++j) {
        term = Negate(Divide(Multiply(term, h2, wq), Interval(2 * j * (2 * j + 1)), wq));
        sine = Add(sine, term, wq);
        const Dyadic bound = MaxAbs(term);
        if (bound.IsZero() || bound.TopBit() < top - wq - 2) {
            sine = Add(sine, Interval(Negate(bound), bound), wq);
            break;
        }
    }
    Interval cosine(1);
    term = Interval(1);
    for (std::int64_t j = 1;; ++j) {
        term = Negate(Divide(Multiply(term, h2, wq), Interval((2 * j - 1) * (2 * j)), wq));
        cosine = Add(cosine, term, wq);
        const Dyadic bound = MaxAbs(term);
        if (bound.IsZero() || bound.TopBit() < -wq - 2) {
            cosine = Add(cosine, Interval(Negate(bound), bound), wq);
            break;
        }
    }
    for (std::int64_t i = 0; i < s; ++i) {
        Interval doubledSine = Ldexp(Multiply(sine, cosine, wq), 1);
        cosine = Subtract(Interval(1), Ldexp(Square(sine, wq), 1), wq);
        sine = std::move(doubledSine);
    }
    return {sine, cosine};
}

// sin x and cos x for a point x.
std::pair<Interval, Interval> SinCosPoint(const Dyadic& x, std::int64_t q, Context& c, const std::string& function)
{
    if (x.IsZero()) return {Interval(), Interval(1)};
    if (x.TopBit() >= kMaxTrigonometricBits) {
        throw MagnitudeError(function + ": the argument is 2^" + std::to_string(kMaxTrigonometricBits) +
                             " or more in magnitude");
    }
    const std::int64_t top = std::max<std::int64_t>(0, x.TopBit());
    const std::int64_t roughBits = top + 40;
    const Interval roughHalfPi = Pi2(roughBits, c);
    Integer k = Floor(Add(Divide(x, roughHalfPi.Lo(), roughBits, Rounding::kDown), kHalf, roughBits, Rounding::kDown));
    Interval r = Point(x);
    if (!k.is_zero()) {
        // pi to the bits of x and of q, and more while the cancellation in
        // x - k pi/2 leaves r less well known than q bits of itself.
        std::int64_t extra = top + 16;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::int64_t pq = q + extra;
            r = Subtract(Point(x), Multiply(Point(Dyadic(k, 0)), Pi2(pq, c), pq), pq);
            if (RelativeWidthAtMost(r, q + 8)) break;
            extra += r.ContainsZero() ? extra : 16 - MinAbs(r).TopBit();
        }
    }
    auto [sine, cosine] = SinCosReduced(r, q);
    const int quadrant = static_cast<int>(((k % 4) + 4) % 4);
    switch (quadrant) {
        case 1: return {cosine, Negate(sine)};
        case 2: return {Negate(sine), Negate(cosine)};
        case 3: return {Negate(cosine), sine};
        default: return {sine, cosine};
    }
}

// Whether some number of x may be pi/2 times an integer congruent to
// residue modulo modulus (a maximum, minimum or pole): x / (pi/2) enclosed,
// and the least such integer above its lower end compared with its upper.
bool MayHoldMultipleOfHalfPi(const Interval& x, int residue, int modulus, std::int64_t q, Context& c)
{
    // pi to the bits of x more, so that the ratio is known to q bits.
    const std::int64_t bits = q + std::max<std::int64_t>(0, MaxAbs(x).TopBit()) + 8;
    const Interval ratio = Divide(x, Pi2(bits, c), bits);
    const Integer low = -Floor(Negate(ratio.Lo()));  // ceiling
    Integer m = low + ((residue - low) % modulus + modulus) % modulus;
    return Dyadic(m, 0) <= ratio.Hi();
}

Interval SinOrCosAt(const Interval& x, std::int64_t q, Context& c, bool cosine)
{
    const std::string function = cosine ? "cos" : "sin";
    auto at = [&](const Dyadic& d) {
        auto both = SinCosPoint(d, q, c, function);
        return Clip(cosine ? both.second : both.first, Dyadic(-1), kOne);
    };
    if (x.IsPoint()) return at(x.Lo());
    if (Width(x) >= Dyadic(7)) return Interval(Dyadic(-1), kOne);
    for (const Dyadic& end : {x.Lo(), x.Hi()}) {
        if (end.TopBit() >= kMaxTrigonometricBits) at(end);  // the magnitude error
    }
    Interval result = Hull(at(x.Lo()), at(x.Hi()));
    const int maximum = cosine ? 0 : 1;
    if (MayHoldMultipleOfHalfPi(x, maximum, 4, q, c)) result = Interval(result.Lo(), kOne);
    if (MayHoldMultipleOfHalfPi(x, maximum + 2, 4, q, c)) result = Interval(Dyadic(-1), result.Hi());
    return result;
}

Interval TanAt(const Interval& x, std::int64_t q, Context& c)
{
    auto at = [&](const Dyadic& d) {
        auto [sine, cosine] = SinCosPoint(d, q, c, "tan");
        if (cosine.ContainsZero()) Undecided("tan", "the argument may be a pole (pi/2 + k pi)");
        return Divide(sine, cosine, q);
    };
    if (x.IsPoint()) return at(x.Lo());
    if (Width(x) >= Dyadic(4) || MayHoldMultipleOfHalfPi(x, 1, 2, q, c)) {
        Undecided("tan", "the argument may be a pole (pi/2 + k pi)");
    }
    return Monotone(x, true, at);
}

// atan v for 0 <= v <= 1 or a little above (from rounding). y close to
// atan v by Newton's steps (no rigour needed there), then
// d = (v cos y - sin y) / (cos y + v sin y) = tan(atan v - y) enclosed, and
// atan v = y + atan d, within y + d +- |d|^3 (|atan d - d| <= |d|^3 / 3 for
// |d| <= 1). The halvings of atan's own series would cost a square root
// each.
// atan v by s halvings atan v = 2 atan(v / (1 + sqrt(1 + v^2))), each at
// least halving v (so |v| <= 2^-4 at the end), and the alternating series of
// v^(2j+1) / (2j+1) up to a power P below 2^-(q+2) of v; its tail is at most
// the next term, below |P|.
Interval AtanBySeries(const Dyadic& x, std::int64_t q)
{
    const std::int64_t target = std::max<std::int64_t>(4, IntegerSqrt(q) / 4);
    const std::int64_t s = std::max<std::int64_t>(0, target + x.TopBit() + 1);
    const std::int64_t wq = q + s + 16;
    Interval v = Point(x);
    for (std::int64_t i = 0; i < s; ++i) {
        const Interval root(
            Sqrt(Add(kOne, Multiply(v.Lo(), v.Lo(), wq, Rounding::kDown), wq, Rounding::kDown), wq, Rounding::kDown),
            Sqrt(Add(kOne, Multiply(v.Hi(), v.Hi(), wq, Rounding::kUp), wq, Rounding::kUp), wq, Rounding::kUp));
        v = Divide(v, Add(Interval(1), root, wq), wq);
    }
    const Interval v2 = Square(v, wq);
    const std::int64_t top = MaxAbs(v).TopBit();
    Interval sum = v, power = v;
    for (std::int64_t j = 1;; ++j) {
        power = Multiply(power, v2, wq);
        const Interval term = Divide(power, Interval(2 * j + 1), wq);
        sum = j % 2 == 1 ? Subtract(sum, term, wq) : Add(sum, term, wq);
        const Dyadic bound = MaxAbs(power);
        if (bound.IsZero() || bound.TopBit() < top - wq - 2) {
            sum = Add(sum, Interval(Negate(bound), bound), wq);
            break;
        }
    }
    return Ldexp(sum, s);
}

Interval AtanSmall(const Dyadic& v, std::int64_t q)
{
    if (v.IsZero()) return Interval();
    if (q <= kSeriesBits) return AtanBySeries(v, q + 8);
    const std::int64_t guard = 8 + std::max<std::int64_t>(0, -v.TopBit());
    const std::int64_t wq = q + 8;
    const Interval x = Point(v);
    auto correction = [&](const Dyadic& y, std::int64_t bits) {
        auto [sine, cosine] = SinCosReduced(Point(y), bits);
        return Divide(Subtract(Multiply(x, cosine, bits), sine, bits), Add(cosine, Multiply(x, sine, bits), bits),
                      bits);
    };
    std::vector<std::int64_t> ladder;
    for (std::int64_t bits = wq / 2 + 16; bits > 48; bits = bits / 2 + 8) ladder.push_back(bits);
    std::reverse(ladder.begin(), ladder.end());
    Dyadic y;
    auto step = [&](std::int64_t bits) { y = Add(y, Midpoint(correction(y, bits), bits), bits, Rounding::kDown); };
    for (int i = 0; i < 5; ++i) step(48 + guard);
    for (std::int64_t bits : ladder) step(bits + guard);
    const Interval d = correction(y, wq);
    const Dyadic bound = MaxAbs(d);
    if (bound > Dyadic(1, -2)) throw std::logic_error("atan: Newton's steps did not converge");
    const Dyadic cube = Multiply(Multiply(bound, bound, wq, Rounding::kUp), bound, wq, Rounding::kUp);
    return Add(Point(y), Add(d, Interval(Negate(cube), cube), wq), wq);
}

Interval AtanCore(const Interval& v, std::int64_t q)
{
    return Monotone(v, true, [&](const Dyadic& d) { return AtanSmall(d, q); });
}

// atan of an interval argument of any sign and size, by its ends.
Interval AtanPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x.IsZero()) return Interval();
    if (x.Sign() < 0) return Negate(AtanPoint(Negate(x), q, c));
    const std::int64_t wq = q + 8;
    if (x <= kOne) return AtanCore(Point(x), wq);
    return Subtract(Pi2(wq, c), AtanCore(Divide(Interval(1), Point(x), wq), wq), wq);
}

Interval AtanAt(const Interval& x, std::int64_t q, Context& c)
{
    return Monotone(x, true, [&](const Dyadic& d) { return AtanPoint(d, q, c); });
}

// asin x or acos x for a point |x| <= 1.
Interval AsinPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x.IsZero()) return Interval();
    if (Abs(x) == kOne) return x.Sign() > 0 ? Pi2(q, c) : Negate(Pi2(q, c));
    const std::int64_t wq = q + 8;
    const Dyadic square = MultiplyExact(x, x);
    const Interval root(Sqrt(SubtractExact(kOne, square), wq, Rounding::kDown),
                        Sqrt(SubtractExact(kOne, square), wq, Rounding::kUp));
    const Interval magnitude = Point(Abs(x));
    Interval result = square <= kHalf ? AtanCore(Divide(magnitude, root, wq), wq)
                                      : Subtract(Pi2(wq, c), AtanCore(Divide(root, magnitude, wq), wq), wq);
    return x.Sign() > 0 ? result : Negate(result);
}

Interval AcosPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x == kOne) return Interval();
    if (x == Dyadic(-1)) return c.Pi(q);
    const std::int64_t wq = q + 8;
    const Dyadic square = MultiplyExact(x, x);
    if (square <= kHalf) return Subtract(Pi2(wq, c), AsinPoint(x, wq, c), wq);
    const Interval root(Sqrt(SubtractExact(kOne, square), wq, Rounding::kDown),
                        Sqrt(SubtractExact(kOne, square), wq, Rounding::kUp));
    const Interval angle = AtanCore(Divide(root, Point(Abs(x)), wq), wq);
    return x.Sign() > 0 ? angle : Subtract(c.Pi(wq), angle, wq);
}

void CheckUnitRange(const Interval& x, const std::string& function)
{
    if (Dyadic(-1) <= x.Lo() && x.Hi() <= kOne) return;
    if (x.Lo() > kOne || x.Hi() < Dyadic(-1)) Outside(function, "the argument lies outside [-1, 1]");
    Undecided(function, "the argument may lie outside [-1, 1]");
}

Interval Atan2At(const Interval& y, const Interval& x, std::int64_t q, Context& c)
{
    const std::int64_t wq = q + 8;
    if (x.Sign() > 0) return AtanAt(Divide(y, x, wq), wq, c);
    if (y.Sign() > 0) return Subtract(Pi2(wq, c), AtanAt(Divide(x, y, wq), wq, c), wq);
    if (y.Sign() < 0) return Subtract(Negate(Pi2(wq, c)), AtanAt(Divide(x, y, wq), wq, c), wq);
    if (x.Sign() < 0) {
        if (y.Lo().Sign() >= 0) return Add(c.Pi(wq), AtanAt(Divide(y, x, wq), wq, c), wq);
        Undecided("atan2", "the point may lie on the negative x-axis, where the angle jumps from pi to -pi");
    }
    if (x.IsPoint() && y.IsPoint()) Outside("atan2", "atan2(0, 0) is not defined");
    Undecided("atan2", "the point may be (0, 0)");
}

Interval SinhPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x.IsZero()) return Interval();
    if (x.Sign() < 0) return Negate(SinhPoint(Negate(x), q, c));
    if (x.TopBit() < -(q / 2 + 2)) {
        return Interval(x, Add(x, MultiplyExact(x, MultiplyExact(x, x)), q, Rounding::kUp));
    }
    const std::int64_t wq = q + 8 + std::max<std::int64_t>(0, -x.TopBit());
    const Interval e = ExpPoint(x, wq, c, "sinh");
    return Ldexp(Subtract(e, Divide(Interval(1), e, wq), wq), -1);
}

Interval CoshPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x.IsZero()) return Interval(1);
    const std::int64_t wq = q + 8;
    const Interval e = ExpPoint(Abs(x), wq, c, "cosh");
    return Ldexp(Add(e, Divide(Interval(1), e, wq), wq), -1);
}

Interval TanhPoint(const Dyadic& x, std::int64_t q, Context& c)
{
    if (x.IsZero()) return Interval();
    if (x.Sign() < 0) return Negate(TanhPoint(Negate(x), q, c));
    if (x >= Dyadic(q + 4)) return Interval(SubtractExact(kOne, Dyadic(1, 1 - 2 * (q + 4))), kOne);
    const std::int64_t wq = q + 8;
    return Divide(SinhPoint(x, wq, c), CoshPoint(x, wq, c), wq);
}

Interval RootAt(const Interval& x, const Integer& n, std::int64_t q, Context& c, const std::string& function)
{
    const bool odd = (n & 1) != 0;
    if (!odd) {
        if (x.Hi().Sign() < 0) Outside(function, "an even root of a negative number");
        if (x.Lo().Sign() < 0) Undecided(function, "the argument of an even root may be negative");
    }
    if (n <= 64) {
        const auto degree = static_cast<unsigned>(n);
        return Interval(Root(x.Lo(), degree, q, Rounding::kDown), Root(x.Hi(), degree, q, Rounding::kUp));
    }
    // exp(ln|x| / n), with the sign of x for an odd n.
    auto positive = [&](const Dyadic& d) {
        if (d.IsZero()) return Interval();
        const Interval lnD = LnPoint(Abs(d), q + 8, c);
        const Interval root = ExpAt(Divide(lnD, Point(Dyadic(n, 0)), q + 8), q, c, function);
        return d.Sign() > 0 ? root : Negate(root);
    };
    return Monotone(x, true, positive);
}

}  // namespace

Context::Context(std::int64_t precision) : precision_(precision) { CheckPrecision(precision); }

void Context::SetPrecision(std::int64_t precision)
{
    CheckPrecision(precision);
    precision_ = precision;
}

const Interval& Context::Pi(std::int64_t q)
{
    return Cached(pi_, q, [](std::int64_t bits) {
        const std::int64_t w = ConstantBits(bits);
        const Interval a5 = ScaledArctanOfInverse(5, w, false), a239 = ScaledArctanOfInverse(239, w, false);
        return Subtract(Ldexp(a5, 4), Ldexp(a239, 2), bits + 8);
    });
}

const Interval& Context::Ln2(std::int64_t q)
{
    return Cached(ln2_, q, [](std::int64_t bits) {
        const std::int64_t w = ConstantBits(bits);
        return Ldexp(ScaledArctanOfInverse(3, w, true), 1);
    });
}

const Interval& Context::E(std::int64_t q)
{
    return Cached(e_, q, [](std::int64_t bits) {
        const std::int64_t w = ConstantBits(bits);
        Integer term = Integer(1) << static_cast<unsigned>(w);
        Integer sum = 0;
        std::int64_t terms = 0;
        for (unsigned k = 1; !term.is_zero(); ++k, ++terms) {
            sum += term;
            term /= k;
        }
        return Interval(Dyadic(sum, -w), Dyadic(sum + 2 * terms + 4, -w));
    });
}

Interval Pi(Context& c) { return RoundOut(c.Pi(c.Precision() + 8), c.Precision()); }
Interval Tau(Context& c) { return Ldexp(Pi(c), 1); }
Interval E(Context& c) { return RoundOut(c.E(c.Precision() + 8), c.Precision()); }
Interval Ln2(Context& c) { return RoundOut(c.Ln2(c.Precision() + 8), c.Precision()); }

Interval Phi(Context& c)
{
    const std::int64_t q = c.Precision() + 8;
    const Interval root(Sqrt(Dyadic(5), q, Rounding::kDown), Sqrt(Dyadic(5), q, Rounding::kUp));
    return RoundOut(Ldexp(Add(Interval(1), root, q), -1), c.Precision());
}

namespace {

Interval AnyRoot(const Interval& x, const Integer& n, Context& c, const std::string& function)
{
    if (n < 1) Outside(function, "the degree must be a positive whole number");
    if (n == 1) return RoundOut(x, c.Precision());
    if (n <= 64) return RoundOut(RootAt(x, n, c.Precision(), c, function), c.Precision());
    return Refine([&](std::int64_t q) { return RootAt(x, n, q, c, function); }, c.Precision(), x.IsPoint());
}

}  // namespace

Interval Sqrt(const Interval& x, Context& c) { return AnyRoot(x, 2, c, "sqrt"); }
Interval Cbrt(const Interval& x, Context& c) { return AnyRoot(x, 3, c, "cbrt"); }
Interval Root(const Interval& x, const Integer& n, Context& c) { return AnyRoot(x, n, c, "root"); }

Interval PowerRational(const Interval& x, const Integer& a, const Integer& b, Context& c)
{
    if (b < 1) Outside("^", "the exponent's denominator must be positive");
    const Integer g = boost::multiprecision::gcd(a, b);
    const Integer num = g.is_zero() ? a : Integer(a / g), den = g.is_zero() ? b : Integer(b / g);
    if (den == 1) return Power(x, num, c.Precision());
    if ((den & 1) == 0) {
        if (x.Hi().Sign() < 0) Outside("^", "a negative number to a power with an even denominator");
        if (x.Lo().Sign() < 0) Undecided("^", "a number that may be negative to a power with an even denominator");
    }
    const std::int64_t numBits =
        num.is_zero() ? 0 : static_cast<std::int64_t>(boost::multiprecision::msb(Integer(abs(num)))) + 1;
    return Refine(
        [&](std::int64_t q) {
            const std::int64_t rq = q + numBits + 8;
            return Power(RootAt(x, den, rq, c, "^"), num, q);
        },
        c.Precision(), x.IsPoint());
}

Interval Power(const Interval& x, const Interval& y, Context& c)
{
    if (y.IsPoint() && y.Lo().Exponent() >= 0) {
        return Power(x, y.Lo().Mantissa() << static_cast<unsigned>(y.Lo().Exponent()), c.Precision());
    }
    if (x.IsPoint() && x.Lo().IsZero()) {
        if (y.Sign() > 0) return Interval();
        if (y.Hi().Sign() <= 0) Outside("^", "zero to a power that is not positive");
        Undecided("^", "zero to a power that may not be positive");
    }
    if (x.Sign() <= 0) {
        if (x.Hi().Sign() < 0 && y.IsPoint()) Outside("^", "a negative number to a power that is not a whole number");
        Undecided("^", "a number that may not be positive to a power that may not be a whole number");
    }
    return Refine(
        [&](std::int64_t q) {
            const Interval lnX = LnAt(x, q + 8, c, "^");
            return ExpAt(Multiply(y, lnX, q + 8), q, c, "^");
        },
        c.Precision(), x.IsPoint() && y.IsPoint());
}

Interval Exp(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return ExpAt(x, q, c); }, c.Precision(), x.IsPoint());
}

Interval Ln(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return LnAt(x, q, c); }, c.Precision(), x.IsPoint());
}

namespace {

Interval LogInBase(const Interval& x, const std::function<Interval(std::int64_t)>& lnBase, const std::string& function,
                   Context& c)
{
    return Refine(
        [&](std::int64_t q) {
            const Interval lnX = LnAt(x, q + 8, c, function);
            return Divide(lnX, lnBase(q + 8), q);
        },
        c.Precision(), x.IsPoint());
}

}  // namespace

Interval Log2(const Interval& x, Context& c)
{
    CheckPositive(x, "log2");
    if (x.IsPoint() && x.Lo().Mantissa() == 1) return Interval(x.Lo().Exponent());
    return LogInBase(
        x, [&](std::int64_t q) { return c.Ln2(q); }, "log2", c);
}

Interval Log10(const Interval& x, Context& c)
{
    return LogInBase(
        x, [&](std::int64_t q) { return LnPoint(Dyadic(10), q, c); }, "log10", c);
}

Interval Log(const Interval& x, const Interval& base, Context& c)
{
    CheckPositive(x, "log");
    CheckPositive(base, "log");
    if (base.Contains(kOne)) {
        if (base.IsPoint()) Outside("log", "the base is 1");
        Undecided("log", "the base may be 1");
    }
    return Refine([&](std::int64_t q) { return Divide(LnAt(x, q + 8, c, "log"), LnAt(base, q + 8, c, "log"), q); },
                  c.Precision(), x.IsPoint() && base.IsPoint());
}

Interval Sin(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return SinOrCosAt(x, q, c, false); }, c.Precision(), x.IsPoint());
}

Interval Cos(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return SinOrCosAt(x, q, c, true); }, c.Precision(), x.IsPoint());
}

Interval Tan(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return TanAt(x, q, c); }, c.Precision(), x.IsPoint());
}

Interval Atan(const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return AtanAt(x, q, c); }, c.Precision(), x.IsPoint());
}

Interval Asin(const Interval& x, Context& c)
{
    CheckUnitRange(x, "asin");
    return Refine(
        [&](std::int64_t q) { return Monotone(x, true, [&](const Dyadic& d) { return AsinPoint(d, q, c); }); },
        c.Precision(), x.IsPoint());
}

Interval Acos(const Interval& x, Context& c)
{
    CheckUnitRange(x, "acos");
    return Refine(
        [&](std::int64_t q) { return Monotone(x, false, [&](const Dyadic& d) { return AcosPoint(d, q, c); }); },
        c.Precision(), x.IsPoint());
}

Interval Atan2(const Interval& y, const Interval& x, Context& c)
{
    return Refine([&](std::int64_t q) { return Atan2At(y, x, q, c); }, c.Precision(), x.IsPoint() && y.IsPoint());
}

Interval Sinh(const Interval& x, Context& c)
{
    return Refine(
        [&](std::int64_t q) { return Monotone(x, true, [&](const Dyadic& d) { return SinhPoint(d, q, c); }); },
        c.Precision(), x.IsPoint());
}

Interval Cosh(const Interval& x, Context& c)
{
    return Refine(
        [&](std::int64_t q) {
            if (x.Lo().Sign() >= 0) return Monotone(x, true, [&](const Dyadic& d) { return CoshPoint(d, q, c); });
            if (x.Hi().Sign() <= 0) return Monotone(x, false, [&](const Dyadic& d) { return CoshPoint(d, q, c); });
            return Interval(kOne, Max(CoshPoint(x.Lo(), q, c).Hi(), CoshPoint(x.Hi(), q, c).Hi()));
        },
        c.Precision(), x.IsPoint());
}

Interval Tanh(const Interval& x, Context& c)
{
    return Refine(
        [&](std::int64_t q) { return Monotone(x, true, [&](const Dyadic& d) { return TanhPoint(d, q, c); }); },
        c.Precision(), x.IsPoint());
}

}  // namespace rationary::real
