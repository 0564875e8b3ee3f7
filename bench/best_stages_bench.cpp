// Where the time of one --best row goes, stage by stage in one run, in CPU
// nanoseconds per number (bench/exact_bench.py measures the whole process):
//
//     build/bench/best_stages_bench [COUNT]
//
// On COUNT (1,000,000) decimals of 1 to 20 digits with the point anywhere,
// limit 10^6, in machine words as rationary-cli takes them:
//  - reading the text (ReadFastNumber);
//  - Euclid's algorithm alone, its divisions up to the first convergent
//    past the limit: the least any exact --best can cost;
//  - the best fraction (FastBest), which is that walk and the choice;
//  - the texts of p and q, and the error and ppm figures.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exact/fast.h"

namespace {

using namespace rationary::exact;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::vector<std::string> Numbers(std::size_t count)
{
    std::mt19937_64 random(20261217);
    std::vector<std::string> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t digits = 1 + random() % 20;
        std::string text;
        for (std::size_t d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        text.insert(random() % digits, ".");
        if (text.front() == '.') text.insert(0, "0");
        numbers.push_back(std::move(text));
    }
    return numbers;
}

// The terms of x's continued fraction up to the first convergent whose
// denominator passes the limit: the divisions, the convergents' own
// products and nothing else (numbers past 64 bits count nothing).
std::uint64_t EuclidAlone(const FastFraction& x, std::uint64_t limit)
{
    const Word::Value p = x.p.value() < 0 ? -x.p.value() : x.p.value();
    const Word::Value q = x.q.value();
    if (p > INT64_MAX || q > INT64_MAX) return 0;
    auto numerator = static_cast<std::uint64_t>(p);
    auto denominator = static_cast<std::uint64_t>(q);
    std::uint64_t before = 0;  // q_{k-2}
    std::uint64_t last = 1;    // q_{k-1}
    std::uint64_t sum = 0;
    while (denominator != 0 && last <= limit) {
        const std::uint64_t term = numerator / denominator;
        const std::uint64_t rest = numerator % denominator;
        numerator = denominator;
        denominator = rest;
        const std::uint64_t next = before + term * last;
        before = last;
        last = next;
        sum += term;
    }
    return sum;
}

template <class Stage>
void Time(const char* name, std::size_t count, Stage&& stage)
{
    std::uint64_t sink = 0;
    const double start = CpuSeconds();
    for (std::size_t i = 0; i < count; ++i) sink += stage(i);
    const double seconds = CpuSeconds() - start;
    std::printf("%-48s %8.1f ns/number   (%llu)\n", name, seconds * 1e9 / static_cast<double>(count),
                static_cast<unsigned long long>(sink % 1000));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const std::vector<std::string> texts = Numbers(count);
    std::vector<FastFraction> numbers(count);
    std::vector<FastFraction> bests(count);
    FastBounds bounds;
    bounds.maxDenominator = 1000000;
    for (std::size_t i = 0; i < count; ++i) {
        numbers[i] = ReadFastNumber(texts[i]).value();
        bests[i] = FastBest(numbers[i], bounds).value();
    }
    Time("reading the text (ReadFastNumber)", count,
         [&](std::size_t i) { return static_cast<std::uint64_t>(ReadFastNumber(texts[i])->q.value()); });
    Time("Euclid's divisions alone, to q > 10^6", count,
         [&](std::size_t i) { return EuclidAlone(numbers[i], 1000000); });
    Time("the best fraction (FastBest)", count,
         [&](std::size_t i) { return static_cast<std::uint64_t>(FastBest(numbers[i], bounds)->q.value()); });
    char row[4 * 48 + 2 * kFigureRoom];
    Time("p and q as text (WriteDecimal)", count, [&](std::size_t i) {
        char* end = WriteDecimal(row, bests[i].p);
        return static_cast<std::uint64_t>(WriteDecimal(end, bests[i].q) - row);
    });
    Time("the error and ppm figures", count, [&](std::size_t i) {
        char* end = WriteErrorText(row, bests[i], numbers[i], '.');
        char* ppm = WritePpmText(end, bests[i], numbers[i], '.');
        return static_cast<std::uint64_t>((ppm ? ppm : end) - row);
    });
    return 0;
}
