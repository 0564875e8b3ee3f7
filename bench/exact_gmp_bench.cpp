// The exact core's arbitrary-precision path on cpp_int beside the same
// algorithms on GMP's mpz_class, side by side in one run, in CPU time:
//
//     build/bench/exact_gmp_bench
//
// Both run the one generic code of the queries and the figures
// (queries_impl.h, describe_impl.h), so the ratio is that of the integer
// libraries alone, on the cases the machine words leave to them: long
// decimals, limits of 10^30 and beyond.
#include <gmpxx.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "exact/describe_impl.h"
#include "exact/fraction.h"
#include "exact/queries_impl.h"

// The helpers the generic code takes by name, for mpz_class (found through
// its namespace, the global one).
struct GmpFraction {
    // The sign lives in p alone and q stays positive, as MakeFraction leaves them, so == compares
    // reduced forms field by field.
    mpz_class p = 0;
    mpz_class q = 1;
    friend bool operator==(const GmpFraction&, const GmpFraction&) = default;
};

// Moves the sign of q onto p, then divides both by their gcd: (4, -6) becomes (-4, 6), the gcd 2
// gives (-2, 3); (0, 5) has gcd 5 and becomes (0, 1).
GmpFraction MakeFraction(mpz_class p, mpz_class q)
{
    if (q < 0) {
        p = -p;
        q = -q;
    }
    mpz_class divisor;
    mpz_gcd(divisor.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
    // mpz_divexact needs exact divisibility, which the gcd guarantees; a gcd of 1 leaves the pair
    // as it is.
    if (divisor > 1) {
        mpz_divexact(p.get_mpz_t(), p.get_mpz_t(), divisor.get_mpz_t());
        mpz_divexact(q.get_mpz_t(), q.get_mpz_t(), divisor.get_mpz_t());
    }
    return GmpFraction{p, q};
}
int Sign(const GmpFraction& a) { return sgn(a.p); }
GmpFraction Abs(GmpFraction a)
{
    a.p = abs(a.p);
    return a;
}
GmpFraction Negate(GmpFraction a)
{
    a.p = -a.p;
    return a;
}
// Cross-multiplying keeps the order only because both denominators are positive; cmp returns any
// int of the right sign, so it is folded to -1, 0 or 1.
int Compare(const GmpFraction& a, const GmpFraction& b)
{
    const int order = cmp(mpz_class(a.p * b.q), mpz_class(b.p * a.q));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
GmpFraction Add(const GmpFraction& a, const GmpFraction& b) { return MakeFraction(a.p * b.q + b.p * a.q, a.q * b.q); }
GmpFraction Subtract(const GmpFraction& a, const GmpFraction& b)
{
    return MakeFraction(a.p * b.q - b.p * a.q, a.q * b.q);
}
// Truncating division: the quotient rounds toward zero and the remainder takes the sign of a, so
// -7 by 2 gives -3 and -1.
void divide_qr(const mpz_class& a, const mpz_class& b, mpz_class& quotient, mpz_class& remainder)
{
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}
// Rounds toward minus infinity instead: -7 by 2 gives -4.
mpz_class FloorDivide(const mpz_class& a, const mpz_class& b)
{
    mpz_class quotient;
    mpz_fdiv_q(quotient.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return quotient;
}
// The bit length less one: 8 is 1000 in binary, length 4, so 3.
unsigned msb(const mpz_class& a) { return static_cast<unsigned>(mpz_sizeinbase(a.get_mpz_t(), 2) - 1); }
mpz_class IntegerSquareRoot(const mpz_class& a) { return sqrt(a); }
std::uint64_t SmallValue(const mpz_class& a) { return a.get_ui(); }
// Euclid's algorithm on |p| and q, each quotient negated when p is negative: 7/3 gives 2, 3 and
// -7/3 gives -2, -3. Since q is at least 1 there is always a first term.
std::vector<mpz_class> ContinuedFraction(const GmpFraction& a)
{
    mpz_class n = abs(a.p);
    mpz_class d = a.q;
    std::vector<mpz_class> terms;
    while (d != 0) {
        mpz_class quotient;
        mpz_class remainder;
        divide_qr(n, d, quotient, remainder);
        terms.push_back(a.p < 0 ? mpz_class(-quotient) : quotient);
        n = d;
        d = remainder;
    }
    return terms;
}

// 10^n as the generic code asks for it.
namespace rationary::exact::generic {
// The generic code's 10^n built by GMP's power of an unsigned base: n = 3 gives 1000.
template <>
mpz_class TenTo<mpz_class>(unsigned n)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, n);
    return power;
}
}  // namespace rationary::exact::generic

namespace {

using rationary::exact::Fraction;
using rationary::exact::Integer;
namespace generic = rationary::exact::generic;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The first digit is 1 to 9, so the numerator has no leading zero and exactly count digits.
std::string Digits(std::mt19937_64& random, int count)
{
    std::string text = std::to_string(1 + random() % 9);
    while (static_cast<int>(text.size()) < count) text += static_cast<char>('0' + random() % 10);
    return text;
}

struct Case {
    const char* name;
    int digits;       // of the numerator; the denominator 10^(digits - 1)
    int limitDigits;  // the bound is 10^limitDigits
    // Passes of RunCase over the numbers.
    int repeat;
    int count;  // numbers
};

// For each number: the best fraction under the limit, the Hurwitz list, the best's error text and
// each listed fraction's ratio and ppm texts; the sink adds their lengths so the two libraries'
// outputs can be checked against each other.
template <class F, class I>
std::size_t RunCase(const std::vector<F>& numbers, const I& limit, int repeat)
{
    std::size_t sink = 0;
    for (int r = 0; r < repeat; ++r) {
        for (const F& x : numbers) {
            const auto best = generic::BestOf(x, limit, std::optional<I>(), rationary::exact::Side::Either);
            const auto list = generic::HurwitzListOf(x, limit);
            sink += generic::ErrorTextOf(*best, x, '.').size();
            for (const F& c : list.fractions) {
                sink += generic::HurwitzRatioTextOf(c, x, '.').size();
                sink += generic::PpmTextOf(c, x, '.')->size();
            }
        }
    }
    return sink;
}

}  // namespace

int main()
{
    const Case cases[] = {
        {"40-digit decimals, limit 10^30", 40, 30, 200, 20},
        {"100-digit decimals, limit 10^60", 100, 60, 60, 20},
        {"1000-digit decimals, limit 10^500", 1000, 500, 2, 20},
        {"5000-digit decimals, limit 10^2500", 5000, 2500, 1, 2},
    };
    std::printf("%-40s %12s %12s %8s\n", "case (Best, the Hurwitz list, figures)", "cpp_int s", "GMP s", "ratio");
    // One generator runs through all cases, and both libraries are fed from the same digit
    // strings.
    std::mt19937_64 random(20261217);
    for (const Case& c : cases) {
        std::vector<Fraction> exactNumbers;
        std::vector<GmpFraction> gmpNumbers;
        for (int i = 0; i < c.count; ++i) {
            const std::string numerator = Digits(random, c.digits);
            // With a denominator of 10^(digits - 1) and a nonzero first digit, each value lies in
            // [1, 10): 314 over 100 is 3.14.
            const std::string denominator = "1" + std::string(static_cast<std::size_t>(c.digits - 1), '0');
            exactNumbers.push_back(rationary::exact::MakeFraction(Integer(numerator), Integer(denominator)));
            gmpNumbers.push_back(MakeFraction(mpz_class(numerator), mpz_class(denominator)));
        }
        // limitDigits 30 gives "1" and thirty zeros, 10^30.
        const std::string limit = "1" + std::string(static_cast<std::size_t>(c.limitDigits), '0');
        double start = CpuSeconds();
        const std::size_t exactSink = RunCase(exactNumbers, Integer(limit), c.repeat);
        const double exactTime = CpuSeconds() - start;
        start = CpuSeconds();
        const std::size_t gmpSink = RunCase(gmpNumbers, mpz_class(limit), c.repeat);
        const double gmpTime = CpuSeconds() - start;
        // Equal sums of text lengths are the check that both paths produced matching output; a
        // mismatch ends the run with 1.
        if (exactSink != gmpSink) {
            std::fprintf(stderr, "%s: the two give different texts\n", c.name);
            return 1;
        }
        // The ratio is cpp_int time over GMP time, so above 1 means GMP ran faster.
        std::printf("%-40s %12.4f %12.4f %7.2fx\n", c.name, exactTime, gmpTime, exactTime / gmpTime);
    }
    return 0;
}
