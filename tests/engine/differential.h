// The walk and the fast search run on the same target, hit by hit: the
// comparison that the differential tests and the long run are made of.
#pragma once

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/fast_search.h"
#include "engine/walk.h"

namespace differential {

struct Outcome {
    std::vector<rationary::Hit> hits;
    std::string error;  // the overflow message, empty when the search ended normally
};

inline Outcome Walk()
{
    Outcome outcome;
    try {
        rationary::WalkHits([&](const rationary::Hit& hit) { outcome.hits.push_back(hit); }, nullptr);
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

inline Outcome Fast()
{
    Outcome outcome;
    try {
        rationary::FindHits([&](const rationary::Hit& hit) { outcome.hits.push_back(hit); });
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    return outcome;
}

inline bool SameBits(const rationary::Hit& a, const rationary::Hit& b)
{
    return a.p == b.p && a.q == b.q && std::memcmp(&a.c, &b.c, 10) == 0 && std::memcmp(&a.r, &b.r, sizeof a.r) == 0;
}

inline std::string Describe(const Outcome& outcome)
{
    std::string text;
    for (const auto& hit : outcome.hits) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%lld/%d r=%.9g; ", static_cast<long long>(hit.p), hit.q,
                      static_cast<double>(hit.r));
        text += buffer;
    }
    return text + (outcome.error.empty() ? "end" : "error: " + outcome.error);
}

// Empty when both searches agree bit for bit, else what differs.
inline std::string Compare(const Outcome& walk, const Outcome& fast)
{
    bool same = walk.error == fast.error && walk.hits.size() == fast.hits.size();
    for (std::size_t i = 0; same && i < walk.hits.size(); ++i) same = SameBits(walk.hits[i], fast.hits[i]);
    return same ? std::string() : "walk: " + Describe(walk) + "\nfast: " + Describe(fast);
}

}  // namespace differential
