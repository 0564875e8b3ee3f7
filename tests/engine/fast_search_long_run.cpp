// The long differential run: fast_search_long_run <family> <seed> <count>
// compares the fast search with the walk on <count> seeded targets of one
// family and prints "<family> <seed> <count> targets, <n> differences", with
// each difference before it. Exit status 1 when any target differs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "differential.h"
#include "target_families.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <family> <seed> <count>\n", argv[0]);
        return 2;
    }
    const std::string family = argv[1];
    const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const long count = std::strtol(argv[3], nullptr, 10);
    target_families::Generator generator(seed);
    long differences = 0;
    for (long i = 0; i < count; ++i) {
        const auto target = generator.Next(family);
        const std::string difference = differential::Compare(differential::Walk(), differential::Fast());
        if (!difference.empty()) {
            ++differences;
            std::printf("DIFFERENCE target #%ld \"%s\" = %s\n%s\n", i, target.text.c_str(),
                        target_families::Describe(target.value).c_str(), difference.c_str());
        }
    }
    std::printf("%s %llu %ld targets, %ld differences\n", family.c_str(), static_cast<unsigned long long>(seed), count,
                differences);
    return differences == 0 ? 0 : 1;
}
