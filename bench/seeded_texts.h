// Seeded target texts as a person types them, for the benchmarks that time
// the engine on many numbers: each an integer part below integerBound, a
// point, and 1 to maxDecimals decimals. A seed gives the same texts on every
// machine (std::mt19937_64 is specified to the bit), so runs compare.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> SeededTexts(std::uint64_t seed, int count, std::uint64_t integerBound, int maxDecimals)
{
    std::mt19937_64 random(seed);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string text = std::to_string(random() % integerBound) + ".";
        const int decimals = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(maxDecimals));
        for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace bench
