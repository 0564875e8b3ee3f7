// engine_dump <targets-per-family> <walk-every> [seed]: the in-tree
// differential's seeded targets (every family, the same seeds as the fast
// search's test unless a seed is given),
// and for each one the fast search's hits and, for every <walk-every>-th
// target, the walk's, all as exact bits. Built once on the x87 unit and once
// on the software arithmetic, the two outputs must be the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>

#include "differential.h"
#include "engine/extended_bits.h"
#include "target_families.h"

namespace {

void Print(const char* what, const differential::Outcome& outcome)
{
    std::printf("%s", what);
    for (const auto& hit : outcome.hits) {
        unsigned ratio = 0;
        static_assert(sizeof ratio == sizeof hit.r);
        std::memcpy(&ratio, &hit.r, sizeof ratio);
        std::printf(" %lld/%d=%s,r=%08X", static_cast<long long>(hit.p), hit.q,
                    target_families::Describe(hit.c).c_str(), ratio);
    }
    std::printf("%s%s\n", outcome.error.empty() ? "" : " !! ", outcome.error.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <targets-per-family> <walk-every> [seed]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const long walkEvery = std::strtol(argv[2], nullptr, 10);
    const std::uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 0x5EED0000u;
    for (const std::string& family : target_families::Names()) {
        target_families::Generator generator(seed + std::hash<std::string>{}(family) % 1000);
        for (long i = 0; i < count; ++i) {
            const auto target = generator.Next(family);
            std::printf("%s #%ld \"%s\" %s\n", family.c_str(), i, target.text.c_str(),
                        target_families::Describe(target.value).c_str());
            Print("  fast", differential::Fast());
            if (walkEvery > 0 && i % walkEvery == 0) Print("  walk", differential::Walk());
        }
    }
    return 0;
}
