// Threads asking the library about different numbers at once each get the
// answer that one thread alone gets. Built once as it is and once under
// ThreadSanitizer, which sees any state the calls share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rationary/rationary.h"

namespace {

// Decimals of every length below 2^26 (the fast search), a few exact ones,
// and texts the entry reads partly.
std::vector<std::string> Texts(std::size_t count)
{
    std::mt19937_64 random(20260417);
    std::vector<std::string> texts = {"3.14159", "0.5", "0", "0.001", "1/3", "2,71828", "4281924684268829484.2781"};
    while (texts.size() < count) {
        std::string text = std::to_string(random() % 100000) + ".";
        const int digits = 1 + static_cast<int>(random() % 19);
        for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    return texts;
}

bool SameAnswer(const rationary::Answer& a, const rationary::Answer& b)
{
    if (a.error != b.error || a.rows.size() != b.rows.size()) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const auto& x = a.rows[i];
        const auto& y = b.rows[i];
        if (x.p != y.p || x.q != y.q || x.fraction != y.fraction || x.ratio != y.ratio || x.value != y.value ||
            x.decimals != y.decimals) {
            return false;
        }
    }
    return true;
}

TEST(Threads, EachGetsTheAnswerOfOneThreadAlone)
{
    const char* sized = std::getenv("RATIONARY_THREAD_TEXTS");
    const std::size_t count = sized ? std::strtoul(sized, nullptr, 10) : 4000;
    const std::vector<std::string> texts = Texts(count);
    std::vector<rationary::Answer> alone;
    for (const std::string& text : texts) alone.push_back(rationary::Hurwitz(text, text.size() % 2 ? '.' : ','));

    constexpr std::size_t kThreads = 8;
    std::vector<std::vector<rationary::Answer>> answers(kThreads, std::vector<rationary::Answer>(texts.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at its own place, so that at any moment they
            // work on different numbers.
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const std::size_t i = (k + t * texts.size() / kThreads) % texts.size();
                answers[t][i] = rationary::Hurwitz(texts[i], texts[i].size() % 2 ? '.' : ',');
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_TRUE(SameAnswer(answers[t][i], alone[i])) << "thread " << t << ", text " << texts[i];
        }
    }
}

// The exact queries on threads at once: the best fractions under a
// denominator limit of the same texts.
TEST(Threads, ExactQueriesGiveWhatOneThreadGives)
{
    const char* sized = std::getenv("RATIONARY_THREAD_TEXTS");
    const std::size_t count = sized ? std::strtoul(sized, nullptr, 10) : 4000;
    std::vector<std::string> texts = Texts(count);
    for (std::size_t i = 0; i < texts.size(); i += 3) {
        if (texts[i].find('/') == std::string::npos) texts[i] += "e-7";  // the exact core, not the fast path
    }
    for (std::string& text : texts) std::replace(text.begin(), text.end(), ',', '.');
    rationary::Bounds bounds;
    bounds.maxDenominator = "1000000";
    std::vector<std::optional<rationary::Fraction>> alone;
    for (const std::string& text : texts) alone.push_back(rationary::Best(text, bounds));

    constexpr std::size_t kThreads = 8;
    std::vector<std::vector<std::optional<rationary::Fraction>>> answers(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            answers[t].resize(texts.size());
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const std::size_t i = (k + t * texts.size() / kThreads) % texts.size();
                answers[t][i] = rationary::Best(texts[i], bounds);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < kThreads; ++t) EXPECT_EQ(answers[t], alone) << "thread " << t;
}

}  // namespace
