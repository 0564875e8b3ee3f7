#include "answer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "engine/fast_search.h"
#include "engine/render.h"
#include "engine/target.h"
#include "text.h"

namespace rationary::cli {

void Solve(Answer& answer, std::string_view input, std::string_view text, char separator)
{
    answer.input.assign(input);
    answer.target = ParseTarget(text);
    answer.rows.clear();
    answer.error.reset();
    const Extended target = answer.target;
    try {
        FindHits(target, [&](const Hit& hit) {
            answer.rows.push_back(Row{hit, FormatHitTexts(hit, target, separator)});
        });
    } catch (const std::overflow_error& error) {
        answer.error = error.what();
    }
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

namespace {

void AppendInt(std::string& out, std::int64_t value)
{
    char text[kIntTextSize];
    out.append(text, WriteIntToStr(text, value));
}

// The terms of p/q, by Euclid's algorithm, with the separators of the
// format: "[a0; a1, a2]" (text) or "[a0,a1,a2]" (json).
void AppendTerms(std::string& out, std::int64_t p, std::int64_t q, bool json)
{
    out += '[';
    for (int i = 0; q != 0; ++i) {
        if (i == 1) out += json ? "," : "; ";
        if (i > 1) out += json ? "," : ", ";
        AppendInt(out, p / q);
        const std::int64_t remainder = p % q;
        p = q;
        q = remainder;
    }
    out += ']';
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
void AppendDelimitedRow(std::string& out, const Answer& answer, const Row& row, const Options& options,
                        std::string& scratch)
{
    char number[kIntTextSize];
    AppendField(out, answer.input, options.format, true);
    AppendField(out, std::string_view(number, WriteIntToStr(number, row.hit.p) - number), options.format, false);
    AppendField(out, std::string_view(number, WriteIntToStr(number, row.hit.q) - number), options.format, false);
    for (int i = 0; i < 3; ++i) AppendField(out, row.texts.Line(i), options.format, false);
    if (options.cf) {
        scratch.clear();
        AppendTerms(scratch, row.hit.p, row.hit.q, false);
        AppendField(out, scratch, options.format, false);
    }
    out += '\n';
}

void AppendText(std::string& out, const Answer& answer, const Options& options, bool first)
{
    if (!first) out += '\n';
    out += answer.input;
    out += '\n';
    // The continued fractions, when shown, one after the other in one string.
    std::string terms;
    std::vector<std::size_t> termEnds;
    std::array<std::size_t, 4> widths{};
    for (const Row& row : answer.rows) {
        for (int i = 0; i < 3; ++i) widths[i] = std::max(widths[i], row.texts.Line(i).size());
        if (options.cf) {
            const std::size_t start = terms.size();
            AppendTerms(terms, row.hit.p, row.hit.q, false);
            termEnds.push_back(terms.size());
            widths[3] = std::max(widths[3], terms.size() - start);
        }
    }
    const int columns = options.cf ? 4 : 3;
    for (std::size_t r = 0; r < answer.rows.size(); ++r) {
        const Row& row = answer.rows[r];
        for (int i = 0; i < columns; ++i) {
            const std::string_view cell =
                i < 3 ? row.texts.Line(i)
                      : std::string_view(terms).substr(r == 0 ? 0 : termEnds[r - 1],
                                                       termEnds[r] - (r == 0 ? 0 : termEnds[r - 1]));
            out += cell;
            if (i + 1 < columns) out.append(widths[i] - cell.size() + 2, ' ');
        }
        out += '\n';
    }
}

void AppendJson(std::string& out, const Answer& answer, const Options& options, char separator)
{
    // The target as the value line renders a fraction's value: narrowed to
    // double. A target beyond the double range (999 nines) narrows to
    // infinity, said explicitly: the conversion itself would be undefined.
    const bool beyondDouble = answer.target > std::numeric_limits<double>::max();
    char target[kFloatTextSize];
    const char* targetEnd = WriteDoubleToStr(
        target, beyondDouble ? std::numeric_limits<double>::infinity() : static_cast<double>(answer.target), separator);
    out += "{\"input\":";
    AppendJsonString(out, answer.input);
    out += ",\"target\":";
    AppendJsonString(out, std::string_view(target, static_cast<std::size_t>(targetEnd - target)));
    out += ",\"fractions\":[";
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const Row& row = answer.rows[i];
        if (i > 0) out += ',';
        out += "{\"p\":";
        AppendInt(out, row.hit.p);
        out += ",\"q\":";
        AppendInt(out, row.hit.q);
        out += ",\"fraction\":";
        AppendJsonString(out, row.texts.Fraction());
        out += ",\"ratio\":";
        AppendJsonString(out, row.texts.Ratio());
        out += ",\"value\":";
        AppendJsonString(out, row.texts.Value());
        out += ",\"decimals\":";
        const std::int32_t agreeing = CountAgreeingDecimals(answer.target, row.hit.c);
        if (agreeing < 0) {
            out += "null";
        } else {
            AppendInt(out, agreeing);
        }
        if (options.cf) {
            out += ",\"cf\":";
            AppendTerms(out, row.hit.p, row.hit.q, true);
        }
        out += '}';
    }
    out += ']';
    if (answer.error) {
        out += ",\"error\":";
        AppendJsonString(out, *answer.error);
    }
    out += "}\n";
}

}  // namespace

std::string ContinuedFractionText(std::int64_t p, std::int64_t q)
{
    std::string out;
    AppendContinuedFractionText(out, p, q);
    return out;
}

void AppendContinuedFractionText(std::string& out, std::int64_t p, std::int64_t q) { AppendTerms(out, p, q, false); }

void AppendHeaderRow(std::string& out, const Options& options)
{
    if (!options.header || (options.format != Format::Tsv && options.format != Format::Csv)) return;
    bool first = true;
    for (const char* name : {"input", "p", "q", "fraction", "ratio", "value"}) {
        AppendField(out, name, options.format, first);
        first = false;
    }
    if (options.cf) AppendField(out, "cf", options.format, false);
    out += '\n';
}

std::string HeaderRow(const Options& options)
{
    std::string out;
    AppendHeaderRow(out, options);
    return out;
}

void AppendRendering(std::string& out, const Answer& answer, const Options& options, bool first, char separator)
{
    switch (options.format) {
        case Format::Text: AppendText(out, answer, options, first); return;
        case Format::Json: AppendJson(out, answer, options, separator); return;
        case Format::Tsv:
        case Format::Csv: break;
    }
    std::string scratch;
    for (const Row& row : answer.rows) AppendDelimitedRow(out, answer, row, options, scratch);
}

}  // namespace rationary::cli
