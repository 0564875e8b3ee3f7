// Prints the engine's seeded differential targets with the window's list for
// each, for the comparison with --exact (window_differential.py). One line a
// target: family, the number as the exact queries read it (the typed text,
// or the exact decimal of a value set directly), the window's text or "-",
// then the hits as p/q, or "overflow" when the walk ended with its error.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/fast_search.h"
#include "target_families.h"

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 3000;
    for (const std::string& family : target_families::Names()) {
        // The seeds of the fast search's own differential.
        target_families::Generator generator(0x5EED0000u + std::hash<std::string>{}(family) % 1000);
        for (int i = 0; i < count; ++i) {
            const auto target = generator.Next(family);
            // An extended real's exact decimal: 64 significand bits and an
            // exponent down to -16445 need at most 16500 decimals.
            static char exact[20000];
            std::snprintf(exact, sizeof exact, "%.16500Lf", target.value);
            std::string number = exact;
            while (number.back() == '0') number.pop_back();
            if (number.back() == '.') number.pop_back();
            std::string line = family + "\t" + number + "\t" + (target.text.empty() ? "-" : target.text) + "\t";
            try {
                rationary::FindHits(target.value, [&](const rationary::Hit& hit) {
                    line += std::to_string(hit.p) + "/" + std::to_string(hit.q) + " ";
                });
            } catch (const std::overflow_error&) {
                line += "overflow";
            }
            std::puts(line.c_str());
        }
    }
}
