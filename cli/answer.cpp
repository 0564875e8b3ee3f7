#include "answer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/fast_search.h"
#include "engine/render.h"
#include "engine/target.h"
#include "text.h"

namespace rationary::cli {

Answer Solve(const std::string& input, const std::string& text)
{
    Answer answer;
    answer.input = input;
    ParseTargetText(text);
    answer.target = TargetValue;
    try {
        FindHits([&](const Hit& hit) { answer.rows.push_back(Row{hit, FormatHitLines(hit, TargetValue)}); });
    } catch (const std::overflow_error& error) {
        answer.error = error.what();
    }
    return answer;
}

std::vector<std::int64_t> ContinuedFraction(std::int64_t p, std::int64_t q)
{
    std::vector<std::int64_t> terms;
    while (q != 0) {
        terms.push_back(p / q);
        const std::int64_t remainder = p % q;
        p = q;
        q = remainder;
    }
    return terms;
}

std::string ContinuedFractionText(std::int64_t p, std::int64_t q)
{
    const auto terms = ContinuedFraction(p, q);
    std::string out = "[";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i == 1) out += "; ";
        if (i > 1) out += ", ";
        out += IntToStr(terms[i]);
    }
    return out + "]";
}

namespace {

std::string CfJson(std::int64_t p, std::int64_t q)
{
    const auto terms = ContinuedFraction(p, q);
    std::string out = "[";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) out += ',';
        out += IntToStr(terms[i]);
    }
    return out + "]";
}

void AppendField(std::string& out, std::string_view field, Format format, bool first)
{
    if (format == Format::Tsv) {
        if (!first) out += '\t';
        AppendTsvField(out, field);
    } else {
        if (!first) out += ',';
        AppendCsvField(out, field);
    }
}

// One row of tsv or csv: the input, p, q, the three texts [, the continued fraction].
void AppendDelimitedRow(std::string& out, const Answer& answer, const Row& row, const Options& options)
{
    AppendField(out, answer.input, options.format, true);
    AppendField(out, IntToStr(row.hit.p), options.format, false);
    AppendField(out, IntToStr(row.hit.q), options.format, false);
    for (const std::string& line : row.lines) AppendField(out, line, options.format, false);
    if (options.cf) AppendField(out, ContinuedFractionText(row.hit.p, row.hit.q), options.format, false);
    out += '\n';
}

std::string RenderText(const Answer& answer, const Options& options, bool first)
{
    std::string out = first ? "" : "\n";
    out += answer.input;
    out += '\n';
    std::vector<std::array<std::string, 4>> cells;
    std::array<std::size_t, 4> widths{};
    for (const Row& row : answer.rows) {
        std::array<std::string, 4> cell = {row.lines[0], row.lines[1], row.lines[2],
                                           options.cf ? ContinuedFractionText(row.hit.p, row.hit.q) : ""};
        for (std::size_t i = 0; i < 4; ++i) widths[i] = std::max(widths[i], cell[i].size());
        cells.push_back(std::move(cell));
    }
    const std::size_t columns = options.cf ? 4 : 3;
    for (const auto& cell : cells) {
        std::string line;
        for (std::size_t i = 0; i < columns; ++i) {
            line += cell[i];
            if (i + 1 < columns) line.append(widths[i] - cell[i].size() + 2, ' ');
        }
        out += line;
        out += '\n';
    }
    return out;
}

std::string RenderJson(const Answer& answer, const Options& options)
{
    // The target as the value line renders a fraction's value: narrowed to
    // double. A target beyond the double range (999 nines) narrows to
    // infinity, said explicitly: the conversion itself would be undefined.
    const bool beyondDouble = std::fabs(answer.target) > std::numeric_limits<double>::max();
    const std::string target =
        FloatToStr(beyondDouble ? std::numeric_limits<double>::infinity() : static_cast<double>(answer.target));
    std::string out =
        "{\"input\":" + JsonString(answer.input) + ",\"target\":" + JsonString(target) + ",\"fractions\":[";
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const Row& row = answer.rows[i];
        const std::int32_t agreeing = CountAgreeingDecimals(answer.target, row.hit.c);
        if (i > 0) out += ',';
        out += "{\"p\":" + IntToStr(row.hit.p) + ",\"q\":" + IntToStr(row.hit.q) +
               ",\"fraction\":" + JsonString(row.lines[0]) + ",\"ratio\":" + JsonString(row.lines[1]) +
               ",\"value\":" + JsonString(row.lines[2]) +
               ",\"decimals\":" + (agreeing < 0 ? std::string("null") : IntToStr(agreeing));
        if (options.cf) out += ",\"cf\":" + CfJson(row.hit.p, row.hit.q);
        out += '}';
    }
    out += ']';
    if (answer.error) out += ",\"error\":" + JsonString(*answer.error);
    return out + "}\n";
}

}  // namespace

std::string HeaderRow(const Options& options)
{
    if (!options.header || (options.format != Format::Tsv && options.format != Format::Csv)) return "";
    std::string out;
    for (const char* name : {"input", "p", "q", "fraction", "ratio", "value"}) {
        AppendField(out, name, options.format, out.empty());
    }
    if (options.cf) AppendField(out, "cf", options.format, false);
    return out + '\n';
}

std::string Render(const Answer& answer, const Options& options, bool first)
{
    switch (options.format) {
        case Format::Text: return RenderText(answer, options, first);
        case Format::Json: return RenderJson(answer, options);
        case Format::Tsv:
        case Format::Csv: break;
    }
    std::string out;
    for (const Row& row : answer.rows) AppendDelimitedRow(out, answer, row, options);
    return out;
}

}  // namespace rationary::cli
