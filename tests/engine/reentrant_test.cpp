// The entry points that take the target as an argument: the same values and
// hits as the window's path through TargetValue, without touching it, and
// safe to run on several threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "differential.h"
#include "engine/fast_search.h"
#include "engine/target.h"
#include "engine/walk.h"

namespace {

using rationary::Extended;
using rationary::Hit;
using rationary::TargetValue;

// Only the first ten bytes are compared, bit for bit. This tells -0 from +0 and matches identical
// NaNs, which == would not do.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// TargetValue holds this throughout; no entry point with an explicit target
// may read or change it.
constexpr Extended kSentinel = 271828;

// The texts cover empty and malformed input, both separators, a sign, an exponent, leading zeros
// and a target with more digits than a 64-bit significand holds.
const char* const kTexts[] = {"",           "3.14159",
                              "3,14159",    "0.5",
                              "12abc5",     ".5",
                              "1.2.3",      "-2.5",
                              "0.001",      "1e5",
                              "007",        "1.,5",
                              "2.71828",    "1.4142135623730951",
                              "99999",      "0.000000123",
                              "6.02214076", "3.14159265358979323846264338327950288419716939937510"};

TEST(ParseTarget, GivesWhatParseTargetTextStoresAndLeavesTheTargetAlone)
{
    for (const char* text : kTexts) {
        rationary::ParseTargetText(text);
        const Extended stored = TargetValue;
        // The sentinel goes in only after the stored value has been copied, so a ParseTarget that
        // read or wrote the global would either not match stored or leave a changed TargetValue.
        TargetValue = kSentinel;
        EXPECT_TRUE(SameBits(rationary::ParseTarget(text), stored)) << text;
        EXPECT_TRUE(SameBits(rationary::ParseTarget(std::string_view(text)), stored)) << text;
        EXPECT_TRUE(SameBits(TargetValue, kSentinel)) << text;
    }
}

TEST(ParseTarget, AViewEndsAtItsSizeOrItsFirstNul)
{
    const std::string longer = "3.14159265";
    EXPECT_TRUE(
        SameBits(rationary::ParseTarget(std::string_view(longer).substr(0, 7)), rationary::ParseTarget("3.14159")));
    // The literal is split into "\0" and "7" so that the 7 is not read as part of the octal
    // escape. The view then holds five characters, with the NUL at index 3.
    EXPECT_TRUE(SameBits(rationary::ParseTarget(std::string_view("2.5\0"
                                                                 "7",
                                                                 5)),
                         rationary::ParseTarget("2.5")));
    EXPECT_EQ(rationary::ParseTarget(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(rationary::ParseTarget(std::string_view()), 0);
    // Only the first 999 characters count, through a view as through a pointer.
    const std::string text = "0." + std::string(996, '0') + "1" + "9";
    EXPECT_EQ(rationary::ParseTarget(std::string_view(text)), 1 / rationary::PowerOfTen(997));
    EXPECT_EQ(rationary::ParseTarget(text.c_str()), 1 / rationary::PowerOfTen(997));
}

// A search that throws, such as the too-large error, is recorded as the error text. Outcomes that
// fail the same way then compare equal.
differential::Outcome Collect(void (*search)(const Extended&, const rationary::HitHandler&), const Extended& x)
{
    differential::Outcome outcome;
    try {
        search(x, [&](const Hit& hit) { outcome.hits.push_back(hit); });
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

// These adapters give both searches the one function-pointer shape that Collect takes; WalkHits is
// passed nullptr for its third argument.
void Walk(const Extended& x, const rationary::HitHandler& onHit) { rationary::WalkHits(x, onHit, nullptr); }
void Fast(const Extended& x, const rationary::HitHandler& onHit) { rationary::FindHits(x, onHit); }

TEST(ExplicitTarget, WalkAndFastSearchListWhatTheWindowsPathLists)
{
    // 1e20 reaches the too-large error, 0.5 and 0.001 the exact-hit stop.
    for (const char* text : {"3.14159", "0.5", "0.001", "0", "2.71828", "100000000000000000000", "0.000000123"}) {
        rationary::ParseTargetText(text);
        const Extended x = TargetValue;
        const differential::Outcome windowWalk = differential::Walk();
        const differential::Outcome windowFast = differential::Fast();
        // The window outcomes are taken while TargetValue still holds the parsed value; the
        // sentinel replaces it before the explicit-target runs.
        TargetValue = kSentinel;
        EXPECT_EQ(differential::Compare(windowWalk, Collect(Walk, x)), "") << text;
        EXPECT_EQ(differential::Compare(windowFast, Collect(Fast, x)), "") << text;
        EXPECT_TRUE(SameBits(TargetValue, kSentinel)) << text;
    }
}

TEST(ExplicitTarget, SearchesOnSeveralThreadsAtOnceGiveTheirOwnResults)
{
    const std::vector<std::string> texts = {"3.14159", "2.71828", "1.41421356", "0.001", "1.61803398875", "0.5"};
    std::vector<differential::Outcome> expected;
    // The expected outcomes are computed on one thread before any thread starts.
    for (const auto& text : texts) expected.push_back(Collect(Fast, rationary::ParseTarget(text)));

    std::vector<std::vector<differential::Outcome>> results(texts.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        // Each thread captures t by value and writes only results[t], so no vector is shared
        // between writers.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                results[t].push_back(Collect(Fast, rationary::ParseTarget(texts[t])));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < texts.size(); ++t) {
        // Results are compared only after every thread has been joined, 200 rounds per text.
        for (const auto& outcome : results[t]) ASSERT_EQ(differential::Compare(expected[t], outcome), "") << texts[t];
    }
}

}  // namespace
