// A result list held in memory, for the engine's tests and driver.
#pragma once

#include <string>
#include <vector>

#include "engine/search.h"

class VectorSink : public rationary::LineSink {
public:
    void Add(const std::string& line) override { lines.push_back(line); }
    void Clear() override { lines.clear(); }
    std::vector<std::string> lines;
};
