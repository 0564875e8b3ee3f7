#include "answer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/fast_search.h"
#include "engine/render.h"
#include "engine/target.h"
#include "text.h"

namespace rationary::cli {

Answer Solve(const std::string& input, const std::string& text) {
    Answer answer;
    answer.input = input;
    ParseTargetText(text);
    answer.target = FloatToStr(static_cast<double>(TargetValue));
    try {
        FindHits([&](const Hit& hit) {
            answer.rows.push_back(Row{hit, FormatHitLines(hit, TargetValue), CountAgreeingDecimals(TargetValue, hit.c)});
        });
    } catch (const std::overflow_error& error) {
        answer.error = error.what();
    }
    return answer;
}

std::vector<std::int64_t> ContinuedFraction(std::int64_t p, std::int64_t q) {
    std::vector<std::int64_t> terms;
    while (q != 0) {
        terms.push_back(p / q);
        const std::int64_t remainder = p % q;
        p = q;
        q = remainder;
    }
    return terms;
}

std::string ContinuedFractionText(std::int64_t p, std::int64_t q) {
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

std::string CfJson(std::int64_t p, std::int64_t q) {
    const auto terms = ContinuedFraction(p, q);
    std::string out = "[";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) out += ',';
        out += IntToStr(terms[i]);
    }
    return out + "]";
}

// The row's fields as the table formats list them.
std::vector<std::string> Fields(const Answer& answer, const Row& row, const Options& options) {
    std::vector<std::string> fields = {answer.input, IntToStr(row.hit.p), IntToStr(row.hit.q),
                                       row.lines[0], row.lines[1], row.lines[2]};
    if (options.cf) fields.push_back(ContinuedFractionText(row.hit.p, row.hit.q));
    return fields;
}

std::string Delimited(const std::vector<std::string>& fields, Format format) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += format == Format::Tsv ? '\t' : ',';
        out += format == Format::Tsv ? TsvField(fields[i]) : CsvField(fields[i]);
    }
    return out + '\n';
}

std::string RenderText(const Answer& answer, const Options& options, bool first) {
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

std::string RenderJson(const Answer& answer, const Options& options) {
    std::string out = "{\"input\":" + JsonString(answer.input) + ",\"target\":" + JsonString(answer.target) +
                      ",\"fractions\":[";
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const Row& row = answer.rows[i];
        if (i > 0) out += ',';
        out += "{\"p\":" + IntToStr(row.hit.p) + ",\"q\":" + IntToStr(row.hit.q) +
               ",\"fraction\":" + JsonString(row.lines[0]) + ",\"ratio\":" + JsonString(row.lines[1]) +
               ",\"value\":" + JsonString(row.lines[2]) +
               ",\"decimals\":" + (row.agreeing < 0 ? std::string("null") : IntToStr(row.agreeing));
        if (options.cf) out += ",\"cf\":" + CfJson(row.hit.p, row.hit.q);
        out += '}';
    }
    out += ']';
    if (answer.error) out += ",\"error\":" + JsonString(*answer.error);
    return out + "}\n";
}

}  // namespace

std::string HeaderRow(const Options& options) {
    if (!options.header || (options.format != Format::Tsv && options.format != Format::Csv)) return "";
    std::vector<std::string> names = {"input", "p", "q", "fraction", "ratio", "value"};
    if (options.cf) names.emplace_back("cf");
    return Delimited(names, options.format);
}

std::string Render(const Answer& answer, const Options& options, bool first) {
    switch (options.format) {
        case Format::Text: return RenderText(answer, options, first);
        case Format::Json: return RenderJson(answer, options);
        case Format::Tsv:
        case Format::Csv: break;
    }
    std::string out;
    for (const Row& row : answer.rows) out += Delimited(Fields(answer, row, options), options.format);
    return out;
}

}  // namespace rationary::cli
