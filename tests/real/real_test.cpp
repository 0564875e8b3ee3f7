// The real functions without an outside oracle: the rounding of the dyadic
// operations checked exactly, the constants against their published digits,
// the exact points, interval arguments around extremes and poles, and the
// domain, magnitude and precision errors.
#include "real/decimal.h"
#include "real/elementary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rationary::real {
// Exact texts in the test's messages.
void PrintTo(const Dyadic& d, std::ostream* out) { *out << DyadicText(d); }
// gtest finds PrintTo by argument-dependent lookup in the type's namespace, so a failed EXPECT_EQ
// on intervals shows their exact endpoints.
void PrintTo(const Interval& x, std::ostream* out) { *out << IntervalText(x); }
}  // namespace rationary::real

namespace {

using namespace rationary::real;

// D(m, e) is m * 2^e: D(85, -8) is 85/256 and D(-3, -5) is -0.09375, as the worked examples below
// show.
Dyadic D(long long m, std::int64_t e = 0) { return Dyadic(Integer(m), e); }

// One unit in the p-th bit of a p-bit result r (r != 0).
Dyadic Ulp(const Dyadic& r, std::int64_t p) { return Dyadic(1, r.TopBit() - p + 1); }

// r is the rounding of an exact value v in direction dir at p bits iff r has
// at most p bits and v lies in [r, r + ulp) (up: (r - ulp, r]); `inside`
// tells where v lies relative to a candidate by an exact comparison.
void ExpectCorrectlyRounded(const Dyadic& r, std::int64_t p, Rounding dir, const std::function<int(const Dyadic&)>& cmp,
                            const std::string& what)
{
    // A rounded result may not have more than p significant bits; the neighbour checks below
    // assume it lies on the p-bit grid.
    ASSERT_LE(r.Bits(), p) << what;
    // Zero means the operation was exact at r, which either direction accepts.
    const int atR = cmp(r);  // sign of (v - r)
    if (dir == Rounding::kDown) {
        EXPECT_GE(atR, 0) << what;
        // Ulp needs r != 0, so a zero result is checked on one side only. Above a negative power
        // of two the grid is finer: at p = 4 and r = -8 the next 4-bit number is -7.5, not -7,
        // hence the half step.
        if (!r.IsZero()) {
            // The next p-bit number above r, beyond which v may not lie.
            const Dyadic next =
                AddExact(r, r.Sign() < 0 && Abs(r) == Dyadic(1, r.TopBit()) ? Dyadic(1, r.TopBit() - p) : Ulp(r, p));
            EXPECT_LT(cmp(next), 0) << what;
        }
    } else {
        // Rounding up requires v <= r, and v must lie strictly above the previous p-bit number.
        EXPECT_LE(atR, 0) << what;
        if (!r.IsZero()) {
            // Mirrors the case above: below a positive power of two the step halves, so p = 4 and
            // r = 8 give 7.5 as the previous number.
            const Dyadic previous =
                SubtractExact(r, r.Sign() > 0 && r == Dyadic(1, r.TopBit()) ? Dyadic(1, r.TopBit() - p) : Ulp(r, p));
            EXPECT_GT(cmp(previous), 0) << what;
        }
    }
}

// The mantissa starts at 1 and has bits - 1 random bits shifted in, so it has exactly bits bits,
// between 1 and maxBits, with a random sign and an exponent uniform in [-exponentSpread,
// exponentSpread].
Dyadic RandomDyadic(std::mt19937_64& rng, int maxBits, int exponentSpread)
{
    const int bits = 1 + static_cast<int>(rng() % maxBits);
    Integer m = 1;
    for (int i = 1; i < bits; ++i) m = (m << 1) | Integer(rng() & 1);
    if ((rng() & 1) != 0) m = -m;
    return Dyadic(m, static_cast<std::int64_t>(rng() % (2 * exponentSpread + 1)) - exponentSpread);
}

TEST(Dyadic, WorkedExamplesRoundBothWays)
{
    // 1/3 * 512 is 170.67, so the 8-bit results are 170/512 = 85/256 down and 171/512 up.
    EXPECT_EQ(Divide(D(1), D(3), 8, Rounding::kDown), D(85, -8));
    EXPECT_EQ(Divide(D(1), D(3), 8, Rounding::kUp), D(171, -9));
    // Rounding -1/3 down is the negation of rounding 1/3 up: -171/512.
    EXPECT_EQ(Divide(D(-1), D(3), 8, Rounding::kDown), D(-171, -9));
    EXPECT_EQ(Sqrt(D(2), 4, Rounding::kDown), D(11, -3));  // 1.375 <= 1.414... < 1.5
    EXPECT_EQ(Sqrt(D(2), 4, Rounding::kUp), D(3, -1));
    EXPECT_EQ(Sqrt(D(9, -2), 2, Rounding::kUp), D(3, -1));  // exact
    // The cube root of -27 is exact, so either direction gives -3.
    EXPECT_EQ(Root(D(-27), 3, 10, Rounding::kDown), D(-3));
    // 255 has 8 bits; at 4 bits the neighbours are 15 * 16 = 240 and 256 = 2^8, which needs a
    // single bit.
    EXPECT_EQ(Round(D(255), 4, Rounding::kDown), D(15, 4));
    EXPECT_EQ(Round(D(255), 4, Rounding::kUp), D(1, 8));
    // Up is toward positive infinity, so -255 rounds to -240, not -256.
    EXPECT_EQ(Round(D(-255), 4, Rounding::kUp), D(-15, 4));
    // 1 + 2^-1000000 at 64 bits, far beyond an exact sum's reach.
    const Dyadic tiny(1, -1000000);
    EXPECT_EQ(Add(D(1), tiny, 64, Rounding::kDown), D(1));
    // The next 64-bit number above 1 is 1 + 2^-63.
    EXPECT_EQ(Add(D(1), tiny, 64, Rounding::kUp), AddExact(D(1), D(1, -63)));
    EXPECT_EQ(Subtract(D(1), tiny, 64, Rounding::kUp), D(1));
    // Below 1 the 64-bit grid is twice as fine, so rounding 1 - 2^-1000000 down gives 1 - 2^-64.
    EXPECT_EQ(Subtract(D(1), tiny, 64, Rounding::kDown), SubtractExact(D(1), D(1, -64)));
    // A dyadic always has a finite decimal expansion, so DecimalText is exact; DyadicText keeps
    // the m*2^e form.
    EXPECT_EQ(DecimalText(D(-3, -5)), "-0.09375");
    EXPECT_EQ(DyadicText(D(-3, -5)), "-3*2^-5");
}

// Every rounded operation against the exact result, on seeded operands that
// reach both of Add's ways (the exact sum and the far-apart operands).
TEST(Dyadic, RoundedOperationsAreCorrectlyRounded)
{
    // A fixed seed makes each failing case reproducible from its message.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 4000; ++i) {
        // The precisions run from 2 to 101 bits.
        const std::int64_t p = 2 + static_cast<std::int64_t>(rng() % 100);
        const Dyadic a = RandomDyadic(rng, 200, 50);
        Dyadic b = RandomDyadic(rng, 200, 50);
        // Every third case pushes b 400 to 2399 binades below its own range, so the operands no
        // longer overlap and Add takes its far-apart path.
        if (i % 3 == 0) b = Ldexp(b, -static_cast<std::int64_t>(400 + rng() % 2000));  // far below a
        // Every seventh case makes b the negation of a rounded to 40 bits, so a + b keeps only the
        // bits of a below its 40th, or is 0 when a has 40 bits or fewer; at multiples of 21 this
        // replaces the shift above.
        if (i % 7 == 0) b = Negate(Round(a, 40, Rounding::kDown));                     // cancellation
        for (Rounding dir : {Rounding::kDown, Rounding::kUp}) {
            const std::string what = DyadicText(a) + " and " + DyadicText(b) + " at " + std::to_string(p);
            const Dyadic sum = AddExact(a, b), product = MultiplyExact(a, b);
            ExpectCorrectlyRounded(
                Add(a, b, p, dir), p, dir, [&](const Dyadic& r) { return Compare(sum, r); }, "add " + what);
            ExpectCorrectlyRounded(
                Multiply(a, b, p, dir), p, dir, [&](const Dyadic& r) { return Compare(product, r); },
                "multiply " + what);
            // A zero divisor has no quotient to compare with, so it is skipped.
            if (!b.IsZero()) {
                // a / b vs r: compare a with r * b, flipped for b < 0.
                ExpectCorrectlyRounded(
                    Divide(a, b, p, dir), p, dir,
                    [&](const Dyadic& r) { return Compare(a, MultiplyExact(r, b)) * b.Sign(); }, "divide " + what);
            }
            // Roots are taken of |a| so that even degrees stay in their domain; n runs from 2 to
            // 8.
            const Dyadic magnitude = Abs(a);
            const unsigned n = 2 + static_cast<unsigned>(rng() % 7);
            ExpectCorrectlyRounded(
                Root(magnitude, n, p, dir), p, dir,
                [&](const Dyadic& r) {
                    // r^n is built by exact multiplication, so comparing |a| with it tells on
                    // which side of r the true root lies, with no rounding; x^n increases for x >=
                    // 0, where every candidate here lies.
                    Dyadic power(1);
                    for (unsigned k = 0; k < n; ++k) power = MultiplyExact(power, r);
                    return Compare(magnitude, power);
                },
                "root " + std::to_string(n) + " of " + what);
        }
    }
}

// The constant's enclosure holds the published digits' number (within one
// unit of their last place) and is at most 2^(3-p) of it wide.
void ExpectDigits(const Interval& x, const std::string& digits, std::int64_t p, const std::string& name)
{
    // The digits become one integer: "0.693" gives whole "693", places 3 and truncated 693, and
    // the true number lies in [693, 694] / 1000.
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point) + digits.substr(point + 1);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));  // no octal
    // Counts the digits after the point: "3.14" gives 2.
    const auto places = static_cast<unsigned>(digits.size() - point - 1);
    const Dyadic scale(boost::multiprecision::pow(Integer(10), places), 0);
    const Dyadic truncated(Integer(whole), 0);
    // The number lies in [truncated, truncated + 1] / 10^places.
    EXPECT_LE(MultiplyExact(x.Lo(), scale), AddExact(truncated, Dyadic(1))) << name << " at " << p;
    EXPECT_GE(MultiplyExact(x.Hi(), scale), truncated) << name << " at " << p;
    EXPECT_TRUE(RelativeWidthAtMost(x, p - 3)) << name << " at " << p << ": " << IntervalText(x);
}

TEST(Constants, PublishedDigits)
{
    struct Case {
        const char* name;
        std::function<Interval(Context&)> value;
        const char* digits;  // 100 decimals, truncated
    };
    const std::vector<Case> cases = {
        {"pi", [](Context& c) { return Pi(c); },
         "3.1415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679"},
        {"e", [](Context& c) { return E(c); },
         "2.7182818284590452353602874713526624977572470936999595749669676277240766303535475945713821785251664274"},
        {"phi", [](Context& c) { return Phi(c); },
         "1.6180339887498948482045868343656381177203091798057628621354486227052604628189024497072072041893911374"},
        {"ln 2", [](Context& c) { return Ln2(c); },
         "0.6931471805599453094172321214581765680755001343602552541206800094933936219696947156058633269964186875"},
        {"sqrt 2", [](Context& c) { return Sqrt(Interval(2), c); },
         "1.4142135623730950488016887242096980785696718753769480731766797379907324784621070388503875343276415727"},
        {"tau", [](Context& c) { return Tau(c); },
         "6.2831853071795864769252867665590057683943387987502116419498891846156328125724179972560696506842341359"},
        {"4 atan 1", [](Context& c) { return Ldexp(Atan(Interval(1), c), 2); },
         "3.1415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679"},
        {"exp 1", [](Context& c) { return Exp(Interval(1), c); },
         "2.7182818284590452353602874713526624977572470936999595749669676277240766303535475945713821785251664274"},
    };
    // At 340 bits about 102 decimals can agree, just over the 100 given, so the last precision
    // uses every published digit.
    for (std::int64_t p : {24, 64, 200, 340}) {
        // One Context of p bits serves every constant at that precision.
        Context c(p);
        for (const Case& k : cases) {
            std::string digits = k.digits;
            // At p bits only about 0.3 p decimals can agree.
            const std::size_t keep = std::min<std::size_t>(digits.size(), 2 + static_cast<std::size_t>(p * 3 / 10) - 2);
            // At p = 24 keep is 7, so pi is checked as 3.14159; at p = 340 keep is 102, the whole
            // string.
            ExpectDigits(k.value(c), digits.substr(0, keep), p, k.name);
        }
    }
    // The worked example of the header.
    Context c(64);
    EXPECT_EQ(IntervalText(Pi(c)), "[3622009729038561421*2^-60, 14488038916154245685*2^-62]");
    EXPECT_EQ(IntervalText(Sqrt(Interval(2), c)), "[3260954456333195553*2^-61, 13043817825332782213*2^-63]");
    // 355 lies close to 113 pi, so sin 355 is about -3.0e-5; the exponents -78 and -79 show that
    // the 64 bits are kept relative to this small value, not to the argument.
    EXPECT_EQ(IntervalText(Sin(Interval(355), c)), "[-9110571772968143479*2^-78, -18221143545936286957*2^-79]");
}

// Where the value is a dyadic, the enclosure must collapse to that single point rather than a thin
// interval around it.
TEST(Functions, ExactPointsArePoints)
{
    Context c(64);
    const Interval half(D(1, -1));
    struct Case {
        const char* what;
        Interval got, want;
    };
    // Interval() is zero, as ln 1 and sin 0 show; "4^(3/2) as 6/4" checks that an unreduced
    // exponent gives the same exact point.
    const std::vector<Case> cases = {
        {"sqrt 9/4", Sqrt(Interval(D(9, -2)), c), Interval(D(3, -1))},
        {"cbrt -27", Cbrt(Interval(-27), c), Interval(-3)},
        {"root(2^128, 64)", Root(Interval(D(1, 128)), 64, c), Interval(4)},
        {"8^(2/3)", PowerRational(Interval(8), 2, 3, c), Interval(4)},
        {"(-8)^(1/3)", PowerRational(Interval(-8), 1, 3, c), Interval(-2)},
        {"(-8)^(-2/3)", PowerRational(Interval(-8), -2, 3, c), Interval(D(1, -2))},
        {"4^(3/2) as 6/4", PowerRational(Interval(4), 6, 4, c), Interval(8)},
        {"2^10 as a real power", Power(Interval(2), Interval(10), c), Interval(1024)},
        {"log2 1/8", Log2(Interval(D(1, -3)), c), Interval(-3)},
        {"ln 1", Ln(Interval(1), c), Interval()},
        {"exp 0", Exp(Interval(), c), Interval(1)},
        {"sin 0", Sin(Interval(), c), Interval()},
        {"cos 0", Cos(Interval(), c), Interval(1)},
        {"tan 0", Tan(Interval(), c), Interval()},
        {"atan 0", Atan(Interval(), c), Interval()},
        {"asin 0", Asin(Interval(), c), Interval()},
        {"acos 1", Acos(Interval(1), c), Interval()},
        {"sinh 0", Sinh(Interval(), c), Interval()},
        {"cosh 0", Cosh(Interval(), c), Interval(1)},
        {"tanh 0", Tanh(Interval(), c), Interval()},
        {"0^(1/2)", Power(Interval(), half, c), Interval()},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what << ": " << IntervalText(k.got);
    // Ldexp only shifts the exponent, so asin 1 must equal half of the pi enclosure end for end.
    EXPECT_EQ(Asin(Interval(1), c), Ldexp(Pi(c), -1));
    // atan2(0, -1) is pi itself and must give the very enclosure Pi returns.
    EXPECT_EQ(Atan2(Interval(), Interval(-1), c), Pi(c));
}

// Interval arguments: the extremes inside the interval are reached, the
// monotone pieces end where the function's value at the ends does.
TEST(Functions, IntervalArgumentsReachTheirExtremes)
{
    Context c(64);
    const Interval oneToTwo(D(1), D(2));
    const Interval sine = Sin(oneToTwo, c);  // pi/2 inside: the maximum 1
    EXPECT_EQ(sine.Hi(), D(1));
    // sin 1 is about 0.841 and sin 2 about 0.909, so the lower end comes from the left end of the
    // argument.
    EXPECT_EQ(sine.Lo(), Sin(Interval(D(1)), c).Lo());         // sin 1 < sin 2
    const Interval cosine = Cos(Interval(D(3), D(7, -1)), c);  // pi inside: -1
    EXPECT_EQ(cosine.Lo(), D(-1));
    // cos 3 is about -0.990 and cos 3.5 about -0.936, so the upper end comes from 3.5.
    EXPECT_EQ(cosine.Hi(), Cos(Interval(D(7, -1)), c).Hi());
    // [-5, 5] spans more than 2 pi, so both extremes are reached and the result is exactly [-1,
    // 1].
    EXPECT_EQ(Sin(Interval(D(-5), D(5)), c), Interval(D(-1), D(1)));
    const Interval wide = Cosh(Interval(D(-1), D(2)), c);  // 0 inside: the minimum 1
    EXPECT_EQ(wide.Lo(), D(1));
    // cosh 2 exceeds cosh 1, so the upper end comes from 2.
    EXPECT_EQ(wide.Hi(), Cosh(Interval(2), c).Hi());
    // Monotone functions: the ends' values.
    const Interval ln = Ln(oneToTwo, c);
    // ln 1 is exactly 0, so the lower end is a point.
    EXPECT_EQ(ln.Lo(), D(0));
    EXPECT_EQ(ln.Hi(), Ln(Interval(2), c).Hi());
    const Interval acos = Acos(Interval(D(-1, -1), D(1, -1)), c);  // decreasing
    // acos decreases, so its lower end comes from the right end 1/2 and its upper end from -1/2.
    EXPECT_EQ(acos.Lo(), Acos(Interval(D(1, -1)), c).Lo());
    EXPECT_EQ(acos.Hi(), Acos(Interval(D(-1, -1)), c).Hi());
    // Odd and even powers of an interval holding 0.
    EXPECT_EQ(Power(Interval(D(-2), D(1)), 2, 64), Interval(D(0), D(4)));
    // An odd power is increasing, so the ends map to -8 and 1.
    EXPECT_EQ(Power(Interval(D(-2), D(1)), 3, 64), Interval(D(-8), D(1)));
    EXPECT_EQ(Square(Interval(D(-2), D(1)), 64), Interval(D(0), D(4)));
    EXPECT_EQ(Multiply(Interval(D(-2), D(1)), Interval(D(-3), D(5)), 64), Interval(D(-10), D(6)));
}

// kOutside is expected where the whole argument lies outside the domain, kUndecided where the
// enclosure only straddles its edge, as sqrt of -1 against sqrt of [-1, 1].
TEST(Functions, DomainErrorsSayWhetherTheyAreCertain)
{
    Context c(64);
    const Interval minusOneToOne(D(-1), D(1));
    // The enclosure of pi/2 holds the pole, so tan of it can only be undecided.
    const Interval halfPi = Ldexp(Pi(c), -1);
    struct Case {
        const char* what;
        std::function<Interval()> call;
        Verdict verdict;
        const char* function;
    };
    const std::vector<Case> cases = {
        {"sqrt -1", [&] { return Sqrt(Interval(-1), c); }, Verdict::kOutside, "sqrt"},
        {"sqrt [-1, 1]", [&] { return Sqrt(minusOneToOne, c); }, Verdict::kUndecided, "sqrt"},
        {"root(-16, 4)", [&] { return Root(Interval(-16), 4, c); }, Verdict::kOutside, "root"},
        {"root(-2, 100)", [&] { return Root(Interval(-2), 100, c); }, Verdict::kOutside, "root"},
        {"ln 0", [&] { return Ln(Interval(), c); }, Verdict::kOutside, "ln"},
        {"ln [-2, -1]", [&] { return Ln(Interval(D(-2), D(-1)), c); }, Verdict::kOutside, "ln"},
        {"ln [-1, 1]", [&] { return Ln(minusOneToOne, c); }, Verdict::kUndecided, "ln"},
        {"log2 0", [&] { return Log2(Interval(), c); }, Verdict::kOutside, "log2"},
        {"log10 -1", [&] { return Log10(Interval(-1), c); }, Verdict::kOutside, "log10"},
        {"log(2, 1)", [&] { return Log(Interval(2), Interval(1), c); }, Verdict::kOutside, "log"},
        {"log(2, [1/2, 2])", [&] { return Log(Interval(2), Interval(D(1, -1), D(2)), c); }, Verdict::kUndecided, "log"},
        {"asin 2", [&] { return Asin(Interval(2), c); }, Verdict::kOutside, "asin"},
        {"acos [0, 2]", [&] { return Acos(Interval(D(0), D(2)), c); }, Verdict::kUndecided, "acos"},
        {"tan pi/2", [&] { return Tan(halfPi, c); }, Verdict::kUndecided, "tan"},
        {"atan2(0, 0)", [&] { return Atan2(Interval(), Interval(), c); }, Verdict::kOutside, "atan2"},
        {"atan2([-1, 1], -1)", [&] { return Atan2(minusOneToOne, Interval(-1), c); }, Verdict::kUndecided, "atan2"},
        {"atan2([-1, 1], [-1, 1])", [&] { return Atan2(minusOneToOne, minusOneToOne, c); }, Verdict::kUndecided,
         "atan2"},
        {"1 / 0", [&] { return Divide(Interval(1), Interval(), 64); }, Verdict::kOutside, "/"},
        {"1 / [-1, 1]", [&] { return Divide(Interval(1), minusOneToOne, 64); }, Verdict::kUndecided, "/"},
        {"0^-1", [&] { return Power(Interval(), Integer(-1), 64); }, Verdict::kOutside, "^"},
        {"(-8)^(1/2)", [&] { return PowerRational(Interval(-8), 1, 2, c); }, Verdict::kOutside, "^"},
        {"(-2)^pi", [&] { return Power(Interval(-2), Interval(D(3217, -10)), c); }, Verdict::kOutside, "^"},
        {"0^-pi", [&] { return Power(Interval(), Interval(D(-3217, -10)), c); }, Verdict::kOutside, "^"},
        {"root(4, 0)", [&] { return Root(Interval(4), 0, c); }, Verdict::kOutside, "root"},
    };
    for (const Case& k : cases) {
        try {
            const Interval result = k.call();
            // Each case must throw; a returned interval fails with its text.
            ADD_FAILURE() << k.what << " gave " << IntervalText(result);
        } catch (const DomainError& e) {
            // The verdict and the function name are checked separately from the message.
            EXPECT_EQ(e.Kind(), k.verdict) << k.what << ": " << e.what();
            EXPECT_EQ(e.Function(), k.function) << k.what;
            // rfind with position 0 is a starts-with test: the message must begin with the
            // function's name and ": ".
            EXPECT_EQ(std::string(e.what()).rfind(std::string(k.function) + ": ", 0), 0u) << e.what();
        }
    }
}

// Magnitudes beyond the range are refused at once, with the function's name;
// tanh and the inverse functions of huge arguments are answered.
TEST(Functions, MagnitudeLimitsAreRefusedQuickly)
{
    Context c(64);
    // The clock starts before any case, so the time check below covers every refusal.
    const auto start = std::chrono::steady_clock::now();
    struct Case {
        const char* what;
        std::function<Interval()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"exp(exp(100))", [&] { return Exp(Exp(Interval(100), c), c); }, "exp: the result exceeds 2^67108864"},
        {"exp(-exp(100))", [&] { return Exp(Negate(Exp(Interval(100), c)), c); }, "exp: the result is below"},
        {"exp(2^26)", [&] { return Exp(Interval(D(1, 26)), c); }, "exp: the result exceeds"},
        {"2^(2^40)", [&] { return Power(Interval(2), Interval(D(1, 40)), c); }, "^: the power's magnitude"},
        {"2^(2^40 + 1/2)", [&] { return Power(Interval(2), Interval(AddExact(D(1, 40), D(1, -1))), c); },
         "^: the result exceeds"},
        {"2^(2^40) as an integer power", [&] { return Power(Interval(2), Integer(1) << 40, 64); },
         "^: the power's magnitude"},
        {"sinh(10^9)", [&] { return Sinh(Interval(1000000000), c); }, "sinh: the result exceeds"},
        {"sin(2^300000)", [&] { return Sin(Interval(D(1, 300000)), c); }, "sin: the argument is 2^262144"},
        {"(2^(2^25))^4", [&] { return Multiply(Interval(D(1, (1 << 25) + 1)), Interval(D(1, 1 << 25)), 64); },
         "the magnitude leaves the range"},
    };
    for (const Case& k : cases) {
        try {
            const Interval result = k.call();
            ADD_FAILURE() << k.what << " gave " << IntervalText(result);
        } catch (const MagnitudeError& e) {
            // Only a part of the message is required, so the text may carry more detail.
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << k.what << ": " << e.what();
        }
    }
    // Refusing is quick: nothing of the magnitude's size is made.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Inside the range, large arguments are answered.
    const Interval tanh = Tanh(Interval(1000000000), c);
    // tanh(10^9) lies below 1 by far less than 64 bits can show, so the upper end is exactly 1.
    EXPECT_EQ(tanh.Hi(), D(1));
    // A relative width of 2^-61 is the 2^(3-p) bound at p = 64.
    EXPECT_TRUE(RelativeWidthAtMost(tanh, 61));
    EXPECT_TRUE(RelativeWidthAtMost(Atan(Interval(D(1, 100000)), c), 61));
    EXPECT_EQ(Exp(Interval(40000000), c).Lo().TopBit(), 57707801);  // 40,000,000 / ln 2
    // sin of 2^1000 needs its argument reduced modulo pi, yet still keeps 61-bit relative width.
    EXPECT_TRUE(RelativeWidthAtMost(Sin(Interval(D(1, 1000)), c), 61));
    // A power near 1 to a huge exponent is in range: 2^(100000001/100000000).
    const Interval nearTwo = PowerRational(Interval(2), 100000001, 100000000, c);
    // 2^(1 + 10^-8) exceeds 2 by about 1.4e-8, inside the 2^-20 bound checked next.
    EXPECT_GT(nearTwo.Lo(), D(2));
    EXPECT_LT(nearTwo.Hi(), AddExact(D(2), D(1, -20)));
    // (1 + 2^-10)^(2^40) is about e^(2^30), far out of range; (1 - 2^-10)^(2^40) is as far below
    // it, and both must be refused.
    EXPECT_THROW(Power(Interval(AddExact(D(1), D(1, -10))), Integer(1) << 40, 64), MagnitudeError);
    EXPECT_THROW(Power(Interval(SubtractExact(D(1), D(1, -10))), Integer(1) << 40, 64), MagnitudeError);
}

TEST(Context, PrecisionLimitsAndCacheKeepResults)
{
    // Precision 1 and anything above kMaxPrecision are refused when the Context is built.
    EXPECT_THROW(Context(1), PrecisionError);
    EXPECT_THROW(Context(kMaxPrecision + 1), PrecisionError);
    Context fresh(100);
    const Interval first = Sin(Interval(D(355)), fresh);
    Context used(100);
    // The context is used at other precisions first, so whatever it keeps between calls must not
    // change a later result.
    for (std::int64_t p : {53, 200, 1000}) {
        used.SetPrecision(p);
        (void)Sin(Interval(D(355)), used);
        (void)Ln(Interval(D(7)), used);
    }
    used.SetPrecision(100);
    // Set back to 100 bits, the used context must give exactly the enclosure of a fresh one.
    EXPECT_EQ(Sin(Interval(D(355)), used), first);
}

}  // namespace

namespace {

using namespace rationary::real;

// A Digits value reads d.ddd * 10^exponent: 2^-100 is 7.88861e-31 and gives "788861" with exponent
// -31. It is given only when both ends of the interval round to the same digits.
TEST(Decimal, SignificantDigitsAreFixedOnlyWhenBothEndsAgree)
{
    Context c(200);
    struct Case {
        const char* what;
        Interval x;
        int digits;
        std::optional<Digits> want;
    };
    // FromRational(1, 3, 100) encloses 1/3 at 100 bits; its digits come out as "3333333333" with
    // exponent -1.
    const Interval third = FromRational(1, 3, 100);
    const std::vector<Case> cases = {
        {"pi", Pi(c), 40, Digits{false, "3141592653589793238462643383279502884197", 0}},
        {"-1/3", Negate(third), 10, Digits{true, "3333333333", -1}},
        {"2/3 rounds up", FromRational(2, 3, 100), 5, Digits{false, "66667", -1}},
        {"0", Interval(), 40, Digits{false, "0", 0}},
        {"9.9996 rounds up to 10.000", FromRational(99996, 10000, 100), 4, Digits{false, "1000", 1}},
        {"2.5 is a tie: to even", Interval(Dyadic(5, -1)), 1, Digits{false, "2", 0}},
        {"3.5 is a tie: to even", Interval(Dyadic(7, -1)), 1, Digits{false, "4", 0}},
        {"e * 10^30", Multiply(E(c), Interval(Dyadic(boost::multiprecision::pow(Integer(10), 30), 0)), 200), 12,
         Digits{false, "271828182846", 30}},
        {"2^-100", Interval(Dyadic(1, -100)), 6, Digits{false, "788861", -31}},
        {"[0.5, 0.6]", Interval(Dyadic(1, -1), Dyadic(3, -2)), 1, std::nullopt},
        {"[-1, 1]", Interval(Dyadic(-1), Dyadic(1)), 1, std::nullopt},
        // Straddling 1.5, the tie of one digit: 1 and 2 are both possible.
        {"[1.4, 1.6]", Interval(Dyadic(45, -5), Dyadic(51, -5)), 1, std::nullopt},
    };
    // A case expecting nullopt must give none; otherwise sign, digits and exponent must all match.
    for (const Case& k : cases) {
        const std::optional<Digits> got = SignificantDigits(k.x, k.digits);
        ASSERT_EQ(got.has_value(), k.want.has_value()) << k.what;
        if (got) {
            EXPECT_EQ(*got, *k.want) << k.what << ": " << got->digits << " e" << got->exponent;
        }
    }
    // ScientificText puts one digit before the point, leaves out a zero exponent and keeps
    // trailing zeros, as "1.000e+25" shows.
    EXPECT_EQ(ScientificText(*SignificantDigits(Pi(c), 10)), "3.141592654");
    EXPECT_EQ(ScientificText(*SignificantDigits(Negate(third), 4)), "-3.333e-1");
    EXPECT_EQ(ScientificText(Digits{false, "1000", 25}), "1.000e+25");
    // 2^2000000 is out of range for the digits, so a MagnitudeError is thrown.
    EXPECT_THROW(SignificantDigits(Interval(Dyadic(1, 2000000)), 10), MagnitudeError);
}

}  // namespace
