#include "answer.h"

#include <algorithm>
#include <array>
#include <cstring>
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
    // One pointer captured: the handler fits the std::function's own
    // storage, so no number costs an allocation for it.
    struct Context {
        Answer& answer;
        char separator;
    } context{answer, separator};
    const Context* shared = &context;
    try {
        FindHits(answer.target, [shared](const Hit& hit) {
            shared->answer.rows.emplace_back(hit, shared->answer.target, shared->separator);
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

// A row built in a fixed buffer by pointer and appended once. The texts of
// the lines hold printable ASCII only; their one character that may need an
// escape is the separator, which --decimal-separator sets.
class RowWriter {
public:
    template <std::size_t N>
    void Put(const char (&text)[N])
    {
        std::memcpy(end_, text, N - 1);
        end_ += N - 1;
    }
    void Put(std::string_view text)
    {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    // A piece of texts, by one copy of fixed size.
    void Put(const HitTexts& texts, std::string_view piece) { end_ = texts.CopyPiece(end_, piece); }
    void PutInt(std::int64_t value) { end_ = WriteIntToStr(end_, value); }
    void PutQuoted(const HitTexts& texts, std::string_view text, bool plain)
    {
        if (!plain) {
            std::string quoted = JsonString(text);
            Put(quoted);
            return;
        }
        *end_++ = '"';
        Put(texts, text);
        *end_++ = '"';
    }
    void PutField(const HitTexts& texts, std::string_view text, Format format, bool plain)
    {
        *end_++ = format == Format::Tsv ? '\t' : ',';
        if (plain) {
            Put(texts, text);
            return;
        }
        std::string field;
        if (format == Format::Tsv) {
            AppendTsvField(field, text);
        } else {
            AppendCsvField(field, text);
        }
        Put(field);
    }
    std::string_view Text() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

private:
    // Every text of a row at most doubled by escapes, the names, and the
    // room of a fixed-size copy past the end.
    char buffer_[512];
    char* end_ = buffer_;
};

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

// One row of tsv or csv: the input (given escaped), p, q, the three texts
// [, the continued fraction]. plain: the separator needs no escape.
void AppendDelimitedRow(std::string& out, std::string_view input, const Row& row, const Options& options, bool plain,
                        std::string& scratch)
{
    out += input;
    RowWriter writer;
    const char delimiter = options.format == Format::Tsv ? '\t' : ',';
    writer.Put(std::string_view(&delimiter, 1));
    writer.Put(row.texts, row.texts.Numerator());
    writer.Put(std::string_view(&delimiter, 1));
    writer.Put(row.texts, row.texts.Denominator());
    writer.PutField(row.texts, row.texts.Fraction(), options.format, true);
    writer.PutField(row.texts, row.texts.Ratio(), options.format, plain);
    writer.PutField(row.texts, row.texts.Value(), options.format, plain);
    out += writer.Text();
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
    const bool plain = separator != '"' && separator != '\\';
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const Row& row = answer.rows[i];
        RowWriter writer;
        if (i > 0) writer.Put(",");
        writer.Put("{\"p\":");
        writer.Put(row.texts, row.texts.Numerator());
        writer.Put(",\"q\":");
        writer.Put(row.texts, row.texts.Denominator());
        writer.Put(",\"fraction\":");
        writer.PutQuoted(row.texts, row.texts.Fraction(), true);
        writer.Put(",\"ratio\":");
        writer.PutQuoted(row.texts, row.texts.Ratio(), plain);
        writer.Put(",\"value\":");
        writer.PutQuoted(row.texts, row.texts.Value(), plain);
        writer.Put(",\"decimals\":");
        const std::int32_t agreeing = row.texts.AgreeingDecimals();
        if (agreeing < 0) {
            writer.Put("null");
        } else {
            writer.PutInt(agreeing);
        }
        out += writer.Text();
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
    if (answer.rows.empty()) return;
    std::string input;
    AppendField(input, answer.input, options.format, true);
    std::string scratch;
    const bool plain =
        options.format == Format::Tsv ? separator != '\\' && separator != '\t' : separator != ',' && separator != '"';
    for (const Row& row : answer.rows) AppendDelimitedRow(out, input, row, options, plain, scratch);
}

}  // namespace rationary::cli
