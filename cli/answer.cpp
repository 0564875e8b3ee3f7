#include "answer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/fast_search.h"
#include "engine/render.h"
#include "engine/target.h"
#include "escape.h"

namespace rationary::cli {

namespace {

// The answer made ready for a new number: its input, its target read from
// text, no rows and no error.
void StartAnswer(Answer& answer, std::string_view input, std::string_view text, bool inputPlain)
{
    answer.input = input;
    answer.inputPlain = inputPlain;
    answer.target = ParseTarget(text);
    answer.rows.clear();
    answer.error.reset();
}

}  // namespace

void Solve(Answer& answer, std::string_view input, std::string_view text, char separator, bool inputPlain)
{
    StartAnswer(answer, input, text, inputPlain);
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

// A real's text needs no JSON escape but for its separator.
bool JsonPlainSeparator(char separator) { return separator != '"' && separator != '\\'; }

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

// A piece of texts, by one copy of fixed size.
char* Put(char* out, const HitTexts& texts, std::string_view piece) { return texts.CopyPiece(out, piece); }

// The rows of json, tsv and csv, each written from its hit's texts as the
// search finds it: the texts rendered into one buffer of fixed size (one
// call for all of them, on the stack) and copied from there into the row,
// with no row kept. (Written straight into the row from the hit, each
// piece where it goes, they took some 5 % longer although they run fewer
// instructions.) plain: the separator needs no escape in the format.
class MachineRows {
public:
    MachineRows(RowWriter& writer, const Options& options, Extended target, char separator, bool plain,
                std::optional<std::int32_t> maxDenominator, std::string_view input)
        : writer_(writer),
          options_(options),
          target_(target),
          separator_(separator),
          plain_(plain),
          maxDenominator_(maxDenominator.value_or(std::numeric_limits<std::int32_t>::max())),
          input_(input)
    {
    }
    MachineRows(const MachineRows&) = delete;
    MachineRows& operator=(const MachineRows&) = delete;

    void Add(const Hit& hit)
    {
        // --max-den ends the list early: the rows come by increasing q.
        if (hit.q > maxDenominator_) return;
        const HitTexts texts = FormatHitTexts(hit, target_, separator_);
        if (options_.format == Format::Json) {
            AddJson(hit, texts);
        } else {
            AddDelimited(hit, texts);
        }
        ++count_;
    }

private:
    void AddJson(const Hit& hit, const HitTexts& texts)
    {
        char* out = writer_.Begin(RowWriter::kRowRoom);
        if (count_ > 0) *out++ = ',';
        out = Put(Put(out, "{\"p\":"), texts, texts.Numerator());
        out = Put(Put(out, ",\"q\":"), texts, texts.Denominator());
        out = Put(Put(out, ",\"fraction\":\""), texts, texts.Fraction());
        if (plain_) {
            out = Put(Put(out, "\",\"ratio\":\""), texts, texts.Ratio());
            out = Put(Put(out, "\",\"value\":\""), texts, texts.Value());
            out = Put(out, "\",\"decimals\":");
        } else {
            out = PutJsonEscaped(Put(out, "\",\"ratio\":"), texts.Ratio());
            out = PutJsonEscaped(Put(out, ",\"value\":"), texts.Value());
            out = Put(out, ",\"decimals\":");
        }
        const std::int32_t agreeing = texts.AgreeingDecimals();
        out = agreeing < 0 ? Put(out, "null") : WriteIntToStr(out, agreeing);
        if (options_.cf) {
            writer_.End(out);
            std::string& terms = writer_.Flush();
            terms += ",\"cf\":";
            AppendTerms(terms, hit.p, hit.q, true);
            out = writer_.Begin(1);
        }
        *out = '}';
        writer_.End(out + 1);
    }

    // The input (given escaped), p, q, the three texts [, the continued
    // fraction].
    void AddDelimited(const Hit& hit, const HitTexts& texts)
    {
        char* out;
        if (input_.size() <= RowWriter::kTextRoom) {
            out = Put(writer_.Begin(input_.size() + RowWriter::kRowRoom), input_);
        } else {
            writer_.Flush() += input_;
            out = writer_.Begin(RowWriter::kRowRoom);
        }
        const char delimiter = options_.format == Format::Tsv ? '\t' : ',';
        *out++ = delimiter;
        out = Put(out, texts, texts.Numerator());
        *out++ = delimiter;
        out = Put(out, texts, texts.Denominator());
        *out++ = delimiter;
        out = Put(out, texts, texts.Fraction());
        *out++ = delimiter;
        if (plain_) {
            out = Put(out, texts, texts.Ratio());
            *out++ = delimiter;
            out = Put(out, texts, texts.Value());
        } else {
            out = PutFieldEscaped(out, texts.Ratio(), options_.format);
            *out++ = delimiter;
            out = PutFieldEscaped(out, texts.Value(), options_.format);
        }
        if (options_.cf) {
            writer_.End(out);
            scratch_.clear();
            AppendTerms(scratch_, hit.p, hit.q, false);
            AppendField(writer_.Flush(), scratch_, options_.format, false);
            out = writer_.Begin(1);
        }
        *out = '\n';
        writer_.End(out + 1);
    }

    RowWriter& writer_;
    const Options& options_;
    const TargetDecimals target_;
    const char separator_;
    const bool plain_;
    const std::int64_t maxDenominator_;
    const std::string_view input_;  // tsv and csv: the input field, escaped
    std::size_t count_ = 0;
    std::string scratch_;
};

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

// The json object up to its first row: the input and the target as the
// value line renders a fraction's value, narrowed to double. A target
// beyond the double range (999 nines) narrows to infinity, said explicitly:
// the conversion itself would be undefined.
void PutJsonHead(RowWriter& writer, const Answer& answer, char separator)
{
    const bool beyondDouble = answer.target > std::numeric_limits<double>::max();
    char target[kFloatTextSize];
    const char* targetEnd = WriteDoubleToStr(
        target, beyondDouble ? std::numeric_limits<double>::infinity() : static_cast<double>(answer.target), separator);
    writer.End(Put(writer.Begin(RowWriter::kRowRoom), "{\"input\":"));
    if (answer.inputPlain && answer.input.size() <= RowWriter::kTextRoom) {
        writer.PutPlainString(answer.input);
    } else {
        writer.PutJsonString(answer.input);
    }
    char* text = Put(writer.Begin(RowWriter::kRowRoom), ",\"target\":");
    // A real's text needs no escape but for its separator.
    const std::string_view targetText(target, static_cast<std::size_t>(targetEnd - target));
    if (JsonPlainSeparator(separator)) {
        *text = '"';
        text = Put(text + 1, targetText);
        *text++ = '"';
        writer.End(text);
    } else {
        writer.End(text);
        writer.PutJsonString(targetText);
    }
    writer.End(Put(writer.Begin(RowWriter::kRowRoom), ",\"fractions\":["));
}

// The rest of the json object after its rows: the search's error, if any.
void PutJsonTail(RowWriter& writer, const Answer& answer)
{
    char* end = Put(writer.Begin(RowWriter::kRowRoom), "]");
    if (answer.error) {
        writer.End(Put(end, ",\"error\":"));
        writer.PutJsonString(*answer.error);
        end = writer.Begin(RowWriter::kRowRoom);
    }
    writer.End(Put(end, "}\n"));
}

// Solve for json, tsv and csv, each row written as the search finds it.
void AnswerInMachineFormat(std::string& out, Answer& answer, const Options& options,
                           std::optional<std::int32_t> maxDenominator, char separator)
{
    RowWriter writer(out);
    std::string escaped;
    std::string_view input;
    bool plain;
    if (options.format == Format::Json) {
        PutJsonHead(writer, answer, separator);
        plain = JsonPlainSeparator(separator);
    } else {
        // Digits and separators need no escape in tsv; csv quotes a comma.
        const bool asItIs = answer.inputPlain && options.format == Format::Tsv;
        if (!asItIs) AppendField(escaped, answer.input, options.format, true);
        input = asItIs ? answer.input : std::string_view(escaped);
        plain = options.format == Format::Tsv ? separator != '\\' && separator != '\t'
                                              : separator != ',' && separator != '"';
    }
    MachineRows rows(writer, options, answer.target, separator, plain, maxDenominator, input);
    // One pointer captured: the handler fits the std::function's own
    // storage, so no number costs an allocation for it.
    MachineRows* const shared = &rows;
    try {
        FindHits(answer.target, [shared](const Hit& hit) { shared->Add(hit); });
    } catch (const std::overflow_error& error) {
        answer.error = error.what();
    }
    if (options.format == Format::Json) PutJsonTail(writer, answer);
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

void AppendAnswer(std::string& out, Answer& answer, std::string_view input, std::string_view text,
                  const Options& options, std::optional<std::int32_t> maxDenominator, bool first, char separator,
                  bool inputPlain)
{
    if (options.format != Format::Text) {
        StartAnswer(answer, input, text, inputPlain);
        AnswerInMachineFormat(out, answer, options, maxDenominator, separator);
        return;
    }
    Solve(answer, input, text, separator, inputPlain);
    if (maxDenominator) {
        // --max-den ends the list early: the rows come by increasing q.
        std::erase_if(answer.rows, [&](const Row& row) { return row.hit.q > *maxDenominator; });
    }
    AppendText(out, answer, options, first);
}

}  // namespace rationary::cli
