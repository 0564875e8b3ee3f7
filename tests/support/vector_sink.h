// A result list held in memory, for the tests and drivers that read back what
// a search lists; it counts how often the search emptied it.
#pragma once

#include <string>
#include <vector>

#include "engine/search.h"

class VectorSink final : public rationary::LineSink {
public:
    void Add(std::string_view line) override { lines.emplace_back(line); }
    void Clear() override
    {
        lines.clear();
        ++clears;
    }
    std::vector<std::string> lines;
    int clears = 0;
};
