// The real functions beside Arb (FLINT's ball arithmetic, on GMP) in one
// run: the time per call of each function at 64 to 65,536 bits, on the
// same seeded point arguments, and the ratio.
//   build/bench/real_bench [MAX-BITS]
#include "arb_convert.h"
#include "real/elementary.h"

#include <arb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace real = rationary::real;
using Clock = std::chrono::steady_clock;

// Seconds per call of body(i) over the arguments, repeated until 0.2 s.
double PerCall(const std::function<void(std::size_t)>& body, std::size_t count)
{
    long calls = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (std::size_t i = 0; i < count; ++i) body(i);
        calls += static_cast<long>(count);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.2);
    return elapsed / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::int64_t maxBits = argc > 1 ? std::atoll(argv[1]) : 16384;
    using Ours = real::Interval (*)(const real::Interval&, real::Context&);
    using Theirs = void (*)(arb_t, const arb_t, slong);
    struct Function {
        const char* name;
        Ours ours;
        Theirs theirs;
        bool positive;
    };
    const std::vector<Function> functions = {
        {"exp", real::Exp, arb_exp, false},    {"ln", real::Ln, arb_log, true},
        {"sqrt", real::Sqrt, arb_sqrt, true},  {"sin", real::Sin, arb_sin, false},
        {"atan", real::Atan, arb_atan, false}, {"asin", real::Asin, arb_asin, false},
        {"tanh", real::Tanh, arb_tanh, false},
    };
    std::printf("%-6s %7s %14s %14s %9s\n", "", "bits", "ours (us)", "Arb (us)", "ours/Arb");
    std::mt19937_64 rng(7);
    for (std::int64_t p = 64; p <= maxBits; p *= 4) {
        const std::size_t count = p <= 1024 ? 64 : 4;
        for (const Function& f : functions) {
            // Arguments in (-1, 1) with p bits, positive where the function needs it.
            std::vector<real::Dyadic> args;
            for (std::size_t i = 0; i < count; ++i) {
                real::Integer m = 1;
                for (std::int64_t b = 1; b < p; ++b) m = (m << 1) | real::Integer(rng() & 1);
                if (!f.positive && (rng() & 1) != 0) m = -m;
                args.emplace_back(m, -p);
            }
            real::Context context(p);
            const double ours = PerCall([&](std::size_t i) { (void)f.ours(real::Interval(args[i]), context); }, count);
            std::vector<arb_t> in(count);
            for (std::size_t i = 0; i < count; ++i) {
                arb_init(in[i]);
                real::arb::ToBall(in[i], args[i]);
            }
            arb_t out;
            arb_init(out);
            const double theirs = PerCall([&](std::size_t i) { f.theirs(out, in[i], p); }, count);
            arb_clear(out);
            for (auto& x : in) arb_clear(x);
            std::printf("%-6s %7lld %14.2f %14.2f %9.1f\n", f.name, static_cast<long long>(p), ours * 1e6, theirs * 1e6,
                        ours / theirs);
        }
        // pi afresh each time: a new context, no cache.
        const double ours = PerCall(
            [&](std::size_t) {
                real::Context fresh(p);
                (void)real::Pi(fresh);
            },
            1);
        arb_t pi;
        arb_init(pi);
        const double theirs = PerCall(
            [&](std::size_t) {
                arb_const_pi(pi, p);
                flint_cleanup();  // Arb caches pi; its cache emptied to time the computation
            },
            1);
        arb_clear(pi);
        std::printf("%-6s %7lld %14.2f %14.2f %9.1f\n", "pi", static_cast<long long>(p), ours * 1e6, theirs * 1e6,
                    ours / theirs);
    }
    flint_cleanup();
}
