// The exact queries of rationary-cli: their options, the answer to one
// number and its renderings in the four output formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/fast.h"
#include "exact/solve.h"
#include "exact/fraction.h"
#include "exact/parse.h"
#include "exact/queries.h"

namespace rationary::cli {

struct Options;

enum class QueryKind { None, Best, BestAll, Convergents, Semiconvergents, Tolerance, Grid, Exact };

struct QueryOptions {
    QueryKind kind = QueryKind::None;
    bool all = false;                               // --all, with --best
    std::optional<exact::Integer> maxDenominator;   // --max-den
    std::optional<exact::Integer> maxNumerator;     // --max-num
    exact::Side side = exact::Side::Either;         // --below, --above
    bool mixed = false;                             // --mixed
    exact::Tolerance tolerance;                     // --tolerance
    exact::Integer gridDenominator = 1;             // --grid
    std::int64_t maxBits = exact::kDefaultMaxBits;  // --max-bits
    bool valueDigits = false;                       // a real number's 40 digits (json's "value")
    std::vector<std::string> queryNames;            // the query options given, in order
    std::vector<std::string> modifierNames;         // the modifiers given, in order
    // The query as the exact core answers it (set by CheckQueryOptions).
    std::optional<exact::Query> solver;
};

// The name of a query as the JSON "query" key gives it ("best", "best-all", ...).
std::string_view QueryName(QueryKind kind);

// Whether name ("--best") is a query option or a modifier; *takesValue
// tells whether it needs a value.
bool IsQueryOption(std::string_view name, bool* takesValue);
// Applies one of them; a usage error message (one line) when its value is
// not one it can take.
std::optional<std::string> ApplyQueryOption(QueryOptions& query, std::string_view name,
                                            std::optional<std::string_view> value);
// Checks the combination once every argument is read: one query at most,
// only modifiers that it can use, --max-den above 99,999 only with a query.
std::optional<std::string> CheckQueryOptions(QueryOptions& query, bool lenient);

// The texts of one fraction's row, in the order of the columns.
struct QueryRowTexts {
    std::string p, q, fraction, mixed, error, ppm, ratio, decimals, cf;
    bool hasPpm = false;
    bool hasDecimals = false;
};

// One number's answer to a query, as the exact core gives it (in machine
// words or on cpp_int: the same fractions either way).
struct QueryAnswer {
    std::string input;     // the text as shown
    exact::Number number;  // its value, when read
    bool read = false;
    exact::Answer solved;
    // The value on cpp_int, when answered there; for a real number the
    // fraction that stands for it in the figures (exact::FiguresOfReal).
    std::optional<exact::Fraction> exactNumber;
    // A real number's first digits and the precision that decided its
    // answer and figures; empty digits for a rational.
    std::string realDigits;
    std::int64_t realBits = 0;
    std::optional<std::string> error;  // why it was refused, or that the list was cut
    // That no fraction meets the bounds: said on standard error, but an
    // answer all the same (the exit status stays 0).
    std::optional<std::string> note;
    // Whether the text was read as a number (and not refused).
    bool Read() const { return read; }
    // Room for the rows' texts while rendering, kept from one answer to the
    // next so that their strings need no new memory per line.
    mutable std::vector<QueryRowTexts> rowTexts;
};

// The text as a query's answer shows it: whole up to the exact syntax's
// limit, else its first 999 bytes and "...".
std::string QueryShownText(std::string_view kept, std::uint64_t length);
// Reads text (its first bytes, length its full length) in the exact
// syntax and answers the query. exactOnly answers on cpp_int alone (the
// tests compare the two).
void SolveQuery(QueryAnswer& answer, std::string_view kept, std::uint64_t length, const QueryOptions& query,
                bool exactOnly = false);

void AppendQueryHeaderRow(std::string& out, const Options& options);
// Everything the answer writes to standard output, line ends included. For
// text, first is false from the second shown number on (a blank line
// separates numbers); separator is the decimal separator of text.
void AppendQueryRendering(std::string& out, const QueryAnswer& answer, const Options& options, bool first,
                          char separator);

}  // namespace rationary::cli
