// Texts as rationary-cli reads and quotes them: lines of any length in
// bounded memory, the strict number check, and escaping for messages, JSON
// strings and tab-separated fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rationary::cli {

// The parser reads the first 999 characters of a text; nothing past them
// can change a value, so nothing past them is kept.
inline constexpr std::size_t kReadLimit = 999;

// One input text: its first kReadLimit + 1 bytes (one more than the parser
// reads, which shows that the text is longer) and its full length.
struct InputText {
    std::string kept;
    std::uint64_t length = 0;
    bool TooLong() const { return length > kReadLimit; }
};

// The text as the answers show it: whole when it fits the parser's reading,
// else its first kReadLimit bytes followed by "...".
std::string ShownText(const InputText& text);

// Splits a byte stream into lines at '\n', keeping at most kReadLimit + 1
// bytes of each whatever its length. A "\r\n" line end counts as "\n". The
// last line needs no '\n'; an empty stream has no line.
class LineSplitter {
public:
    // keep: how many bytes of each line are kept (the exact queries read
    // longer texts than the window's entry).
    explicit LineSplitter(std::size_t keep = kReadLimit + 1) : keep_(keep) {}
    // Called with each complete line; returning false stops the splitting.
    using LineHandler = std::function<bool(const InputText&)>;
    // Both return false when a handler asked to stop.
    bool Feed(std::string_view chunk, const LineHandler& onLine);
    bool Finish(const LineHandler& onLine);  // at the end of the stream

private:
    bool EndLine(const LineHandler& onLine);
    std::size_t keep_;
    InputText current_;
    bool started_ = false;    // bytes seen since the last line end
    bool lastWasCr_ = false;  // the last byte of the current line is '\r'
};

// Why a text is not a number in strict mode (digits with at most one '.' or
// ',', at least one digit, at most kReadLimit characters), or nothing when
// it is one.
std::optional<std::string> StrictRefusal(const InputText& text);

// The text between double quotes for a message on standard error: at most
// the first 64 bytes (then "..."), with '"', '\', control characters and
// bytes that are not UTF-8 escaped, so that no input can drive a terminal.
std::string QuoteForMessage(std::string_view text);

// A JSON string literal, quotes included: bytes that are not UTF-8 become
// U+FFFD, control characters are escaped. Printable ASCII, which the texts
// almost always are, is copied in one piece.
void AppendJsonString(std::string& out, std::string_view text);
// The length of the prefix of text that a JSON string holds as it stands:
// printable ASCII other than '"' and '\\'.
std::size_t JsonPlainLength(std::string_view text);
inline std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// Appends a tab-separated field: '\', tab, line feed and carriage return
// written as \\, \t, \n and \r, so that a field never splits a row.
void AppendTsvField(std::string& out, std::string_view text);

// Appends an RFC 4180 field: in double quotes, with quotes doubled, when it
// holds a comma, a double quote, a carriage return or a line feed.
void AppendCsvField(std::string& out, std::string_view text);

inline std::string TsvField(std::string_view text)
{
    std::string out;
    AppendTsvField(out, text);
    return out;
}
inline std::string CsvField(std::string_view text)
{
    std::string out;
    AppendCsvField(out, text);
    return out;
}

// The length of the valid UTF-8 sequence at the start of text, or 0 when it
// does not start with one (shortest forms only, no surrogates, up to
// U+10FFFF); *codePoint receives the character.
std::size_t Utf8SequenceLength(std::string_view text, char32_t* codePoint);

}  // namespace rationary::cli
