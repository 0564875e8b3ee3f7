// Escaping the texts rationary-cli writes: for messages on standard
// error, JSON strings, tab-separated and comma-separated fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rationary::cli {

// Two upper-case hexadecimal digits of a byte: "1B".
std::string HexByte(unsigned char byte);

// The text between double quotes for a message on standard error: at most
// the first 64 bytes (then "..."), with '"', '\', control characters and
// bytes that are not UTF-8 escaped, so that no input can drive a terminal.
std::string QuoteForMessage(std::string_view text);

// A text as a line of its own on a terminal (the heading of a number in
// text output): escaped as in messages but for '"', whole and unquoted.
// IsTerminalSafe: printable ASCII but '\\', which is shown as it stands.
bool IsTerminalSafe(std::string_view text);
std::string EscapeForTerminal(std::string_view text);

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
