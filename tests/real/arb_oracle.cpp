// The real functions against Arb (FLINT's ball arithmetic), an oracle that
// shares no code with ours: seeded arguments for every function at several
// precisions. Each enclosure must contain Arb's ball for the exact value
// (computed at 2p + 64 bits) and, for a point argument, be no wider than
// 2^(3-p) |f(x)|, the bound the functions' header proves; for an interval
// argument it must hold Arb's values at the ends and in the middle and be no
// wider than Arb's own ball for the interval at p bits plus that bound at
// both ends.
//
//   arb_oracle [--count N] [--seed S] [--precisions 53,64,128]
// N arguments per precision, spread over the functions in turn. Prints a
// line per function and every failure; exit status 1 on any.
#include "arb_convert.h"
#include "real/elementary.h"

#include <arb.h>
#include <flint/fmpz.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using rationary::real::Context;
using rationary::real::Dyadic;
using rationary::real::Integer;
using rationary::real::Interval;
namespace real = rationary::real;

using real::arb::Ball;
using real::arb::Float;
using real::arb::ToArf;
using real::arb::ToBall;

using Args = std::vector<Interval>;
using Ours = std::function<Interval(const Args&, Context&)>;
// Arb's value at points given as balls (exact), at a precision.
using Theirs = std::function<void(arb_t, const std::vector<arb_struct*>&, slong)>;
using Generate = std::function<Args(std::mt19937_64&, std::int64_t p)>;

struct Function {
    std::string name;
    Ours ours;
    Theirs theirs;
    Generate generate;
    bool intervals;  // also try interval arguments
};

// A function of one argument that Arb has as arb_xxx(r, x, q), tried on
// interval arguments too.
Function Unary(std::string name, Interval (*ours)(const Interval&, Context&),
               void (*theirs)(arb_ptr, arb_srcptr, slong), Generate generate)
{
    return {std::move(name), [ours](const Args& a, Context& c) { return ours(a[0], c); },
            [theirs](arb_t r, const std::vector<arb_struct*>& v, slong q) { theirs(r, v[0], q); }, std::move(generate),
            true};
}

// A random dyadic m 2^e with |m| of 1 .. bits bits, e in [lo, hi] - bits.
Dyadic RandomDyadic(std::mt19937_64& rng, std::int64_t bits, std::int64_t lo, std::int64_t hi, bool positive)
{
    std::uniform_int_distribution<std::int64_t> length(1, bits);
    const std::int64_t n = length(rng);
    Integer m = 1;
    for (std::int64_t i = 1; i < n; ++i) m = (m << 1) | Integer(rng() & 1);
    std::uniform_int_distribution<std::int64_t> exponent(lo, hi);
    Dyadic d(m, exponent(rng) - n);
    if (!positive && (rng() & 1) != 0) d = real::Negate(d);
    return d;
}

// Numbers of moderate size, [-2^hi, 2^hi], most within a few units.
Dyadic Moderate(std::mt19937_64& rng, std::int64_t p, std::int64_t hi, bool positive = false)
{
    return RandomDyadic(rng, p, -8, hi, positive);
}

// 1 + (or -) a small dyadic: the cancellation cases of ln, acos and others.
Dyadic NearOne(std::mt19937_64& rng, std::int64_t p)
{
    const Dyadic small = RandomDyadic(rng, p, -3 * p, -2, false);
    return real::AddExact(Dyadic(1), small);
}

Args One(Dyadic d) { return {Interval(std::move(d))}; }

std::vector<Function> Functions()
{
    using A = const Args&;
    using V = const std::vector<arb_struct*>&;
    std::vector<Function> f;
    auto positiveWide = [](std::mt19937_64& rng, std::int64_t p) {
        if (rng() % 4 == 0) return One(NearOne(rng, p));
        return One(RandomDyadic(rng, p, -300, 300, true));
    };
    auto trigArgument = [](std::mt19937_64& rng, std::int64_t p) {
        switch (rng() % 5) {
            case 0: return One(RandomDyadic(rng, p, 20, 120, false));  // large
            case 1: {
                // close to a multiple of pi/2: round(k pi/2 2^b) / 2^b
                Context c(p + 64);
                const std::int64_t k = static_cast<std::int64_t>(rng() % 2000) - 1000;
                const Interval near = real::Multiply(Interval(k), real::Ldexp(real::Pi(c), -1), p + 64);
                return One(real::Round(near.Lo(), p, real::Rounding::kDown));
            }
            case 2: return One(RandomDyadic(rng, p, -200, -1, false));  // small
            default: return One(Moderate(rng, p, 10));
        }
    };
    auto unit = [](std::mt19937_64& rng, std::int64_t p) {
        switch (rng() % 4) {
            case 0: return One((rng() & 1) != 0 ? Dyadic(1) : Dyadic(-1));
            case 1: {
                Dyadic d = real::SubtractExact(Dyadic(1), RandomDyadic(rng, p, -2 * p, -2, true));
                return One((rng() & 1) != 0 ? d : real::Negate(d));
            }
            default: return One(RandomDyadic(rng, p, -100, 0, false));
        }
    };
    auto anyReal = [](std::mt19937_64& rng, std::int64_t p) { return One(RandomDyadic(rng, p, -200, 200, false)); };
    auto hyperbolic = [](std::mt19937_64& rng, std::int64_t p) {
        if (rng() % 3 == 0) return One(RandomDyadic(rng, p, -3 * p, -1, false));
        return One(RandomDyadic(rng, p, -8, 8, false));
    };

    f.push_back({"exp", [](A a, Context& c) { return real::Exp(a[0], c); },
                 [](arb_t r, V v, slong q) { arb_exp(r, v[0], q); },
                 [](std::mt19937_64& rng, std::int64_t p) {
                     if (rng() % 4 == 0) return One(RandomDyadic(rng, p, -3 * p, -1, false));
                     return One(Moderate(rng, p, 12));
                 },
                 true});
    f.push_back(Unary("ln", real::Ln, arb_log, positiveWide));
    f.push_back({"log2", [](A a, Context& c) { return real::Log2(a[0], c); },
                 [](arb_t r, V v, slong q) { arb_log_base_ui(r, v[0], 2, q); }, positiveWide, false});
    f.push_back({"log10", [](A a, Context& c) { return real::Log10(a[0], c); },
                 [](arb_t r, V v, slong q) { arb_log_base_ui(r, v[0], 10, q); }, positiveWide, false});
    f.push_back({"log", [](A a, Context& c) { return real::Log(a[0], a[1], c); },
                 [](arb_t r, V v, slong q) {
                     Ball lb;
                     arb_log(r, v[0], q);
                     arb_log(lb.value, v[1], q);
                     arb_div(r, r, lb.value, q);
                 },
                 [](std::mt19937_64& rng, std::int64_t p) {
                     Dyadic base = RandomDyadic(rng, p, -20, 20, true);
                     if (base == Dyadic(1)) base = Dyadic(3);
                     return Args{Interval(RandomDyadic(rng, p, -100, 100, true)), Interval(base)};
                 },
                 false});
    f.push_back(Unary("sqrt", real::Sqrt, arb_sqrt, positiveWide));
    f.push_back({"cbrt", [](A a, Context& c) { return real::Cbrt(a[0], c); },
                 [](arb_t r, V v, slong q) {
                     Ball m;
                     arb_abs(m.value, v[0]);
                     arb_root_ui(r, m.value, 3, q);
                     if (arf_sgn(arb_midref(v[0])) < 0) arb_neg(r, r);
                 },
                 anyReal, true});
    for (unsigned n : {5u, 12u, 64u, 100u}) {
        f.push_back({"root" + std::to_string(n), [n](A a, Context& c) { return real::Root(a[0], n, c); },
                     [n](arb_t r, V v, slong q) { arb_root_ui(r, v[0], n, q); }, positiveWide, false});
    }
    f.push_back({"pow", [](A a, Context& c) { return real::Power(a[0], a[1], c); },
                 [](arb_t r, V v, slong q) { arb_pow(r, v[0], v[1], q); },
                 [](std::mt19937_64& rng, std::int64_t p) {
                     return Args{Interval(RandomDyadic(rng, p, -20, 20, true)), Interval(Moderate(rng, p, 5))};
                 },
                 false});
    f.push_back(
        {"pow_rational",
         [](A a, Context& c) { return real::PowerRational(a[0], real::Floor(a[1].Lo()), real::Floor(a[2].Lo()), c); },
         [](arb_t r, V v, slong q) {
             Ball e;
             arb_div(e.value, v[1], v[2], q);
             arb_pow(r, v[0], e.value, q);
         },
         [](std::mt19937_64& rng, std::int64_t p) {
             const auto a = static_cast<long long>(rng() % 61) - 30;
             const auto b = static_cast<long long>(rng() % 70) + 1;
             return Args{Interval(RandomDyadic(rng, p, -20, 20, true)), Interval(a), Interval(b)};
         },
         false});
    f.push_back(Unary("sin", real::Sin, arb_sin, trigArgument));
    f.push_back(Unary("cos", real::Cos, arb_cos, trigArgument));
    f.push_back(Unary("tan", real::Tan, arb_tan, trigArgument));
    f.push_back(Unary("atan", real::Atan, arb_atan, anyReal));
    f.push_back(Unary("asin", real::Asin, arb_asin, unit));
    f.push_back(Unary("acos", real::Acos, arb_acos, unit));
    f.push_back({"atan2", [](A a, Context& c) { return real::Atan2(a[0], a[1], c); },
                 [](arb_t r, V v, slong q) { arb_atan2(r, v[0], v[1], q); },
                 [](std::mt19937_64& rng, std::int64_t p) {
                     Dyadic y = RandomDyadic(rng, p, -50, 50, false), x = RandomDyadic(rng, p, -50, 50, false);
                     if (rng() % 8 == 0) y = Dyadic();
                     return Args{Interval(y), Interval(x)};
                 },
                 false});
    f.push_back(Unary("sinh", real::Sinh, arb_sinh, hyperbolic));
    f.push_back(Unary("cosh", real::Cosh, arb_cosh, hyperbolic));
    f.push_back(Unary("tanh", real::Tanh, arb_tanh, hyperbolic));
    // The arithmetic itself, on intervals of every sign.
    auto pair = [](std::mt19937_64& rng, std::int64_t p) {
        return Args{Interval(RandomDyadic(rng, p, -80, 80, false)), Interval(RandomDyadic(rng, p, -80, 80, false))};
    };
    f.push_back({"add", [](A a, Context& c) { return real::Add(a[0], a[1], c.Precision()); },
                 [](arb_t r, V v, slong q) { arb_add(r, v[0], v[1], q); }, pair, false});
    f.push_back({"mul", [](A a, Context& c) { return real::Multiply(a[0], a[1], c.Precision()); },
                 [](arb_t r, V v, slong q) { arb_mul(r, v[0], v[1], q); }, pair, false});
    f.push_back({"div", [](A a, Context& c) { return real::Divide(a[0], a[1], c.Precision()); },
                 [](arb_t r, V v, slong q) { arb_div(r, v[0], v[1], q); }, pair, false});
    f.push_back({"pow_int", [](A a, Context& c) { return real::Power(a[0], real::Floor(a[1].Lo()), c.Precision()); },
                 [](arb_t r, V v, slong q) {
                     fmpz_t n;
                     fmpz_init(n);
                     arf_get_fmpz(n, arb_midref(v[1]), ARF_RND_DOWN);
                     arb_pow_fmpz(r, v[0], n, q);
                     fmpz_clear(n);
                 },
                 [](std::mt19937_64& rng, std::int64_t p) {
                     const auto n = static_cast<long long>(rng() % 401) - 200;
                     return Args{Interval(RandomDyadic(rng, p, -4, 4, false)), Interval(n)};
                 },
                 false});
    return f;
}

struct Tally {
    long cases = 0, failures = 0;
    double worst = -1e9;  // log2 of the widest width in units of 2^-p |f|
};

// Arb's value at the points of args (their lower ends), at q bits.
void Reference(arb_t out, const Function& f, const Args& args, bool upper, slong q)
{
    std::vector<Ball> balls(args.size());
    std::vector<arb_struct*> points;
    for (std::size_t i = 0; i < args.size(); ++i) {
        ToBall(balls[i].value, upper ? args[i].Hi() : args[i].Lo());
        points.push_back(balls[i].value);
    }
    f.theirs(out, points, q);
}

bool Contains(const Interval& ours, const arb_t theirs)
{
    Float lo, hi, tlo, thi;
    ToArf(lo.value, ours.Lo());
    ToArf(hi.value, ours.Hi());
    arb_get_lbound_arf(tlo.value, theirs, ARF_PREC_EXACT);
    arb_get_ubound_arf(thi.value, theirs, ARF_PREC_EXACT);
    return arf_cmp(lo.value, tlo.value) <= 0 && arf_cmp(thi.value, hi.value) <= 0;
}

// Whether ours holds the exact value of f at the ends (upper) of args:
// Arb's ball for it inside ours, Arb's precision raised while its ball
// overlaps an end of ours (cos 2^-150 lies within 2^-301 of our end 1).
bool Holds(const Interval& ours, const Function& f, const Args& args, bool upper, slong q)
{
    for (int attempt = 0; attempt < 6; ++attempt, q = 4 * q) {
        Ball exact;
        Reference(exact.value, f, args, upper, q);
        if (Contains(ours, exact.value)) return true;
        Float lo, hi;
        ToArf(lo.value, ours.Lo());
        ToArf(hi.value, ours.Hi());
        // An exact answer of ours (root(2^128, 64) = 4): Arb's balls, which
        // never shrink to a point there, must keep holding it.
        if (ours.IsPoint() && !arb_contains_arf(exact.value, lo.value)) return false;
        if (ours.IsPoint() && attempt == 5) return true;
        Ball inside;
        arb_set_interval_arf(inside.value, lo.value, hi.value, q);
        if (!arb_overlaps(inside.value, exact.value)) return false;
    }
    return false;
}

// log2(width / (2^-p |f|)), or -1e9 for a point.
double WidthInUnits(const Interval& ours, const arb_t theirs, std::int64_t p)
{
    if (ours.IsPoint()) return -1e9;
    Float width, size;
    ToArf(width.value, real::Width(ours));
    arb_get_abs_lbound_arf(size.value, theirs, 64);
    if (arf_is_zero(size.value)) return 1e9;
    arf_mul_2exp_si(width.value, width.value, p);
    arf_div(width.value, width.value, size.value, 64, ARF_RND_UP);
    return std::log2(arf_get_d(width.value, ARF_RND_UP));
}

std::string ArgsText(const Args& args)
{
    std::string text;
    for (const Interval& a : args) text += (text.empty() ? "" : ", ") + real::IntervalText(a);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    long count = 20000;
    unsigned long long seed = 1;
    std::vector<std::int64_t> precisions = {53, 64, 128, 256};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--count") {
            count = std::atol(argv[i + 1]);
        } else if (option == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--precisions") {
            precisions.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');) precisions.push_back(std::stoll(item));
        } else {
            std::cerr << "arb_oracle: unknown option " << option << "\n";
            return 2;
        }
    }
    const std::vector<Function> functions = Functions();
    std::map<std::string, Tally> tallies;
    long shown = 0;
    auto fail = [&](const std::string& what) {
        if (shown++ < 30) std::cout << "FAIL " << what << "\n";
    };
    std::mt19937_64 rng(seed);
    for (std::int64_t p : precisions) {
        Context context(p);
        for (long i = 0; i < count; ++i) {
            const Function& f = functions[static_cast<std::size_t>(i) % functions.size()];
            Tally& tally = tallies[f.name];
            Args args = f.generate(rng, p);
            // A tenth of the one-argument functions' cases on an interval
            // around the point: [x, x + x 2^-k].
            const bool interval = f.intervals && rng() % 10 == 0;
            if (interval) {
                const Dyadic x = args[0].Lo();
                const Dyadic w =
                    real::Abs(real::Ldexp(x.IsZero() ? Dyadic(1) : x, -static_cast<std::int64_t>(rng() % (p + 20))));
                args[0] = Interval(x, real::AddExact(x, w));
            }
            ++tally.cases;
            const std::string where = f.name + " at " + std::to_string(p) + " bits of " + ArgsText(args);
            Interval ours;
            try {
                ours = f.ours(args, context);
            } catch (const std::exception& e) {
                // Interval arguments may straddle a pole or a domain edge.
                if (interval) continue;
                ++tally.failures;
                fail(where + ": " + e.what());
                continue;
            }
            Ball exact;
            const slong q = 2 * p + 64;
            Reference(exact.value, f, args, false, q);
            if (!arb_is_finite(exact.value)) continue;  // outside Arb's domain: checked in the unit tests
            if (!Holds(ours, f, args, false, q)) {
                ++tally.failures;
                fail(where + ": " + real::IntervalText(ours) + " does not hold Arb's value");
                continue;
            }
            if (!interval) {
                const double units = WidthInUnits(ours, exact.value, p);
                tally.worst = std::max(tally.worst, units);
                if (units > 3) {
                    ++tally.failures;
                    fail(where + ": width 2^" + std::to_string(units) + " of 2^-p |f|");
                }
                continue;
            }
            Ball atHi, mid, wide;
            Reference(atHi.value, f, args, true, q);
            Args middle = args;
            middle[0] = Interval(real::Midpoint(args[0], p + 64));
            Reference(mid.value, f, middle, false, q);
            if (!Holds(ours, f, args, true, q) || !Holds(ours, f, middle, false, q)) {
                ++tally.failures;
                fail(where + ": " + real::IntervalText(ours) + " misses a value inside");
                continue;
            }
            // Arb's ball on the interval at p bits, widened by the bound.
            {
                Float lo, hi;
                ToArf(lo.value, args[0].Lo());
                ToArf(hi.value, args[0].Hi());
                Ball x;
                arb_set_interval_arf(x.value, lo.value, hi.value, q);
                std::vector<arb_struct*> v = {x.value};
                f.theirs(wide.value, v, p);
                Float width, limit, sizeLo, sizeHi;
                ToArf(width.value, real::Width(ours));
                arf_set_mag(limit.value, arb_radref(wide.value));
                arf_mul_2exp_si(limit.value, limit.value, 1);
                arb_get_abs_ubound_arf(sizeLo.value, exact.value, 64);
                arb_get_abs_ubound_arf(sizeHi.value, atHi.value, 64);
                arf_add(sizeLo.value, sizeLo.value, sizeHi.value, 64, ARF_RND_UP);
                arf_mul_2exp_si(sizeLo.value, sizeLo.value, 3 - p);
                arf_add(limit.value, limit.value, sizeLo.value, 64, ARF_RND_UP);
                if (arb_is_finite(wide.value) && arf_cmp(width.value, limit.value) > 0) {
                    ++tally.failures;
                    fail(where + ": " + real::IntervalText(ours) + " is wider than Arb's ball and the bound");
                }
            }
        }
    }
    long failures = 0, cases = 0;
    for (const auto& [name, tally] : tallies) {
        std::printf("%-14s %7ld cases %4ld failures  widest 2^%.2f of 2^-p |f|\n", name.c_str(), tally.cases,
                    tally.failures, tally.worst);
        failures += tally.failures;
        cases += tally.cases;
    }
    std::printf("%ld cases, %ld failures\n", cases, failures);
    flint_cleanup();
    return failures == 0 ? 0 : 1;
}
