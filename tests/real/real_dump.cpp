// Prints the enclosures of a seeded corpus of arguments for every real
// function at several precisions, one line each, errors as their messages:
// the same bytes on every platform and processor are the point.
//   real_dump [COUNT] [SEED]
#include "real/elementary.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace rationary::real;

// The standard's engine is the same everywhere, its distributions are not:
// only its raw numbers are used.
Dyadic RandomDyadic(std::mt19937_64& rng, std::int64_t bits, std::int64_t spread)
{
    const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(bits));
    Integer m = 1;
    for (std::int64_t i = 1; i < n; ++i) m = (m << 1) | Integer(rng() & 1);
    if ((rng() & 1) != 0) m = -m;
    return Dyadic(m, static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(2 * spread + 1)) - spread - n);
}

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 2000;
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5);
    using Unary = Interval (*)(const Interval&, Context&);
    const std::vector<std::pair<const char*, Unary>> unary = {
        {"exp", Exp},   {"ln", Ln},     {"log2", Log2}, {"log10", Log10}, {"sqrt", Sqrt},
        {"cbrt", Cbrt}, {"sin", Sin},   {"cos", Cos},   {"tan", Tan},     {"atan", Atan},
        {"asin", Asin}, {"acos", Acos}, {"sinh", Sinh}, {"cosh", Cosh},   {"tanh", Tanh},
    };
    for (std::int64_t p : {24, 64, 200, 1000}) {
        Context c(p);
        std::cout << "pi " << p << " " << IntervalText(Pi(c)) << "\ne " << IntervalText(E(c)) << "\nphi "
                  << IntervalText(Phi(c)) << "\n";
        for (long i = 0; i < count; ++i) {
            const Dyadic x = RandomDyadic(rng, p, i % 3 == 0 ? 12 : 4);
            const Dyadic y = RandomDyadic(rng, p, 6);
            std::string line;
            try {
                switch (i % (unary.size() + 4)) {
                    case 0: line = "atan2 " + IntervalText(Atan2(Interval(x), Interval(y), c)); break;
                    case 1: line = "pow " + IntervalText(Power(Abs(Interval(x)), Interval(y), c)); break;
                    case 2: line = "root7 " + IntervalText(Root(Interval(x), 7, c)); break;
                    case 3: line = "x^(5/12) " + IntervalText(PowerRational(Interval(x), 5, 12, c)); break;
                    default: {
                        const auto& [name, f] = unary[i % (unary.size() + 4) - 4];
                        line = std::string(name) + " " + IntervalText(f(Interval(x), c));
                    }
                }
            } catch (const std::exception& e) {
                line = std::string("error ") + e.what();
            }
            std::cout << p << " " << DyadicText(x) << " " << DyadicText(y) << " " << line << "\n";
        }
    }
}
