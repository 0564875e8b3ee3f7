// One number's answer and its renderings in the four output formats, written
// into the caller's buffer: no string of its own per field or per row, and
// in the machine formats no row kept, each written from its hit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "options.h"

namespace rationary::cli {

struct Row {
    // The texts rendered straight into the row, with no copy of their own.
    Row(const Hit& found, const TargetDecimals& target, char separator)
        : hit(found), texts(FormatHitTexts(found, target, separator))
    {
    }
    Hit hit;
    HitTexts texts;  // the window's fraction, ratio and value texts
};

struct Answer {
    // The text as shown (ShownText), kept by the caller until the answer is
    // rendered.
    std::string_view input;
    // The input is digits with '.' or ',' only (the strict check passed):
    // a JSON string or a tsv field as it stands.
    bool inputPlain = false;
    Extended target;                   // the target value of the text
    std::vector<Row> rows;             // those of Solve; AppendAnswer keeps them for text only
    std::optional<std::string> error;  // the search's own message, when it ended with one
};

// Reads the target from text by the window's entry rule and runs the search,
// with the lines rendered with separator. The answer's storage is reused;
// input must outlive the rendering. inputPlain as in Answer.
void Solve(Answer& answer, std::string_view input, std::string_view text, char separator, bool inputPlain);

// The continued fraction of p/q (q > 0, p >= 0): a0, a1, ... with the last
// term above 1 unless it is the only one.
std::vector<std::int64_t> ContinuedFraction(std::int64_t p, std::int64_t q);
// "[a0; a1, a2]", or "[a0]" for an integer.
std::string ContinuedFractionText(std::int64_t p, std::int64_t q);
void AppendContinuedFractionText(std::string& out, std::int64_t p, std::int64_t q);

// Appends one field of a tsv or csv row (format Tsv or Csv), escaped for it,
// after its tab or comma unless it is the row's first.
void AppendField(std::string& out, std::string_view field, Format format, bool first);

// The header row of tsv and csv, with its line end; nothing for the others.
void AppendHeaderRow(std::string& out, const Options& options);
std::string HeaderRow(const Options& options);
// Solve, and everything the answer writes to standard output, line ends
// included, appended to out: the rows of json, tsv and csv as the search
// finds them (answer.rows stays empty), those of text once all are found
// (its columns are as wide as the widest). Rows with q above maxDenominator
// are left out. For text, first is false from the second shown number on (a
// blank line separates numbers). The separator renders the lines and the
// target (json).
void AppendAnswer(std::string& out, Answer& answer, std::string_view input, std::string_view text,
                  const Options& options, std::optional<std::int32_t> maxDenominator, bool first, char separator,
                  bool inputPlain);

}  // namespace rationary::cli
