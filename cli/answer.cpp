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

void Solve(Answer& answer, std::string_view input, std::string_view text, char separator, bool inputPlain)
{
    answer.input = input;
    answer.inputPlain = inputPlain;
    answer.target = ParseTarget(text);
    answer.rows.clear();
    answer.error.reset();
    // One pointer captured: the handler fits the std::function's own
    // storage, so no number costs an allocation for it.
    struct Context {
        Answer& answer;
        TargetDecimals target;
        char separator;
    } context{answer, TargetDecimals(answer.target), separator};
    const Context* shared = &context;
    try {
        FindHits(answer.target, [shared](const Hit& hit) {
            shared->answer.rows.emplace_back(hit, shared->target, shared->separator);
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

// The pieces of a row, written by pointer: each returns the end of what it
// wrote. The texts of the lines hold printable ASCII only; their one
// character that may need an escape is the separator, which
// --decimal-separator sets.
template <std::size_t N>
char* Put(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}
char* Put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}
// A piece of texts, by one copy of fixed size.
char* Put(char* out, const HitTexts& texts, std::string_view piece) { return texts.CopyPiece(out, piece); }
// The rare forms, apart, so that the common ones stay small enough to inline.
char* PutJsonEscaped(char* out, std::string_view text) { return Put(out, JsonString(text)); }
char* PutFieldEscaped(char* out, std::string_view text, Format format)
{
    std::string field;
    if (format == Format::Tsv) {
        AppendTsvField(field, text);
    } else {
        AppendCsvField(field, text);
    }
    return Put(out, field);
}

inline char* PutQuoted(char* out, const HitTexts& texts, std::string_view text, bool plain)
{
    if (!plain) return PutJsonEscaped(out, text);
    *out = '"';
    out = Put(out + 1, texts, text);
    *out = '"';
    return out + 1;
}
inline char* PutField(char* out, const HitTexts& texts, std::string_view text, Format format, bool plain)
{
    *out++ = format == Format::Tsv ? '\t' : ',';
    return plain ? Put(out, texts, text) : PutFieldEscaped(out, text, format);
}

// Rows built in a fixed buffer and appended to out in pieces of kilobytes:
// once the buffer has no room for one more row, and at the end (Flush). A
// row is written from the pointer Begin returns; End takes the end of it
// (the pointer kept in a local while the bytes are written, which no byte
// written can then change).
class RowWriter {
public:
    // The room of one row: every text of a row at most doubled by escapes,
    // the names, and a fixed-size copy past the end.
    static constexpr std::size_t kRowRoom = 512;
    // Texts up to this size are copied into the buffer as well.
    static constexpr std::size_t kTextRoom = 1024;

    explicit RowWriter(std::string& out) : out_(out) {}
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Where size more bytes go, out appended first when there is no room.
    char* Begin(std::size_t size)
    {
        if (static_cast<std::size_t>(buffer_ + sizeof buffer_ - end_) < size) Flush();
        return end_;
    }
    void End(char* end) { end_ = end; }
    // The buffer appended to out; out itself may then be appended to.
    std::string& Flush()
    {
        out_.append(buffer_, static_cast<std::size_t>(end_ - buffer_));  // by size: the cheaper append
        end_ = buffer_;
        return out_;
    }
    // A JSON string of text: in the buffer when it is plain and fits,
    // else appended to out with its escapes.
    void PutJsonString(std::string_view text)
    {
        if (text.size() <= kTextRoom && JsonPlainLength(text) == text.size()) {
            PutPlainString(text);
            return;
        }
        AppendJsonString(Flush(), text);
    }
    // The same for a text known to need no escape, of at most kTextRoom bytes.
    void PutPlainString(std::string_view text)
    {
        char* out = Begin(text.size() + 2);
        *out = '"';
        out = Put(out + 1, text);
        *out = '"';
        End(out + 1);
    }

private:
    std::string& out_;
    char buffer_[4 * kRowRoom + kTextRoom];
    char* end_ = buffer_;
};

// One row of tsv or csv: the input (given escaped), p, q, the three texts
// [, the continued fraction]. plain: the separator needs no escape.
void AppendDelimitedRow(RowWriter& writer, std::string_view input, const Row& row, const Options& options, bool plain,
                        std::string& scratch)
{
    char* out;
    if (input.size() <= RowWriter::kTextRoom) {
        out = Put(writer.Begin(input.size() + RowWriter::kRowRoom), input);
    } else {
        writer.Flush() += input;
        out = writer.Begin(RowWriter::kRowRoom);
    }
    const char delimiter = options.format == Format::Tsv ? '\t' : ',';
    *out++ = delimiter;
    out = Put(out, row.texts, row.texts.Numerator());
    *out++ = delimiter;
    out = Put(out, row.texts, row.texts.Denominator());
    out = PutField(out, row.texts, row.texts.Fraction(), options.format, true);
    out = PutField(out, row.texts, row.texts.Ratio(), options.format, plain);
    out = PutField(out, row.texts, row.texts.Value(), options.format, plain);
    if (options.cf) {
        writer.End(out);
        scratch.clear();
        AppendTerms(scratch, row.hit.p, row.hit.q, false);
        AppendField(writer.Flush(), scratch, options.format, false);
        out = writer.Begin(1);
    }
    *out = '\n';
    writer.End(out + 1);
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
    RowWriter writer(out);
    writer.End(Put(writer.Begin(RowWriter::kRowRoom), "{\"input\":"));
    if (answer.inputPlain && answer.input.size() <= RowWriter::kTextRoom) {
        writer.PutPlainString(answer.input);
    } else {
        writer.PutJsonString(answer.input);
    }
    char* text = Put(writer.Begin(RowWriter::kRowRoom), ",\"target\":");
    // A real's text needs no escape but for its separator.
    const bool plain = separator != '"' && separator != '\\';
    const std::string_view targetText(target, static_cast<std::size_t>(targetEnd - target));
    if (plain) {
        *text = '"';
        text = Put(text + 1, targetText);
        *text++ = '"';
        writer.End(text);
    } else {
        writer.End(text);
        writer.PutJsonString(targetText);
    }
    writer.End(Put(writer.Begin(RowWriter::kRowRoom), ",\"fractions\":["));
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const Row& row = answer.rows[i];
        char* p = writer.Begin(RowWriter::kRowRoom);
        if (i > 0) *p++ = ',';
        p = Put(p, "{\"p\":");
        p = Put(p, row.texts, row.texts.Numerator());
        p = Put(p, ",\"q\":");
        p = Put(p, row.texts, row.texts.Denominator());
        p = Put(p, ",\"fraction\":");
        p = PutQuoted(p, row.texts, row.texts.Fraction(), true);
        p = Put(p, ",\"ratio\":");
        p = PutQuoted(p, row.texts, row.texts.Ratio(), plain);
        p = Put(p, ",\"value\":");
        p = PutQuoted(p, row.texts, row.texts.Value(), plain);
        p = Put(p, ",\"decimals\":");
        const std::int32_t agreeing = row.texts.AgreeingDecimals();
        p = agreeing < 0 ? Put(p, "null") : WriteIntToStr(p, agreeing);
        if (options.cf) {
            writer.End(p);
            std::string& terms = writer.Flush();
            terms += ",\"cf\":";
            AppendTerms(terms, row.hit.p, row.hit.q, true);
            p = writer.Begin(1);
        }
        *p = '}';
        writer.End(p + 1);
    }
    char* end = Put(writer.Begin(RowWriter::kRowRoom), "]");
    if (answer.error) {
        writer.End(Put(end, ",\"error\":"));
        writer.PutJsonString(*answer.error);
        end = writer.Begin(RowWriter::kRowRoom);
    }
    writer.End(Put(end, "}\n"));
    writer.Flush();
}

}  // namespace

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
    // Digits and separators need no escape in tsv; csv quotes a comma.
    std::string escaped;
    const bool asItIs = answer.inputPlain && options.format == Format::Tsv;
    if (!asItIs) AppendField(escaped, answer.input, options.format, true);
    const std::string_view input = asItIs ? answer.input : std::string_view(escaped);
    std::string scratch;
    const bool plain =
        options.format == Format::Tsv ? separator != '\\' && separator != '\t' : separator != ',' && separator != '"';
    RowWriter writer(out);
    for (const Row& row : answer.rows) AppendDelimitedRow(writer, input, row, options, plain, scratch);
    writer.Flush();
}

}  // namespace rationary::cli
