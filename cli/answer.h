// One number's answer and its renderings in the four output formats.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/lines.h"
#include "options.h"

namespace rationary::cli {

struct Row {
    Hit hit;
    std::array<std::string, 3> lines;  // the window's fraction, ratio and value texts
};

struct Answer {
    std::string input;  // the text as shown (ShownText)
    Extended target;    // TargetValue for the text
    std::vector<Row> rows;
    std::optional<std::string> error;  // the search's own message, when it ended with one
};

// Sets the target from text by the window's entry rule and runs the search,
// with the lines rendered with the current DecimalSeparator.
Answer Solve(const std::string& input, const std::string& text);

// The continued fraction of p/q (q > 0, p >= 0): a0, a1, ... with the last
// term above 1 unless it is the only one.
std::vector<std::int64_t> ContinuedFraction(std::int64_t p, std::int64_t q);
// "[a0; a1, a2]", or "[a0]" for an integer.
std::string ContinuedFractionText(std::int64_t p, std::int64_t q);

// The header row of tsv and csv, with its line end; empty for the others.
std::string HeaderRow(const Options& options);
// Everything the answer writes to standard output, line ends included. For
// text, first is false from the second shown number on (a blank line
// separates numbers).
std::string Render(const Answer& answer, const Options& options, bool first);

}  // namespace rationary::cli
