#include "escape.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace rationary::cli {

namespace {

// QuoteForMessage keeps at most this many bytes. The cut can fall inside a UTF-8 sequence, whose
// remaining bytes then read as cut off and are written as \x escapes.
constexpr std::size_t kMessageBytes = 64;

}  // namespace

std::string HexByte(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The high nibble picks the first digit and the low nibble the second: 0xE9 gives "E9".
    return {kDigits[byte >> 4], kDigits[byte & 15]};
}

std::size_t Utf8SequenceLength(std::string_view text, char32_t* codePoint)
{
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    char32_t value;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        // Continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could only start overlong
        // two-byte forms, and 0xF5 and above end here, with *codePoint left unwritten.
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        // Each following byte must have the form 10xxxxxx, and its six low bits are shifted into
        // the value.
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest, indexed by length, rejects overlong forms: E0 80 80 decodes to 0, which is below
    // 0x800, so the result is 0.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

namespace {

// Appends text with '\\', tab, line feed, carriage return, the control
// characters (C0, DEL, C1) and the bytes that are not UTF-8 escaped; '"' too
// when quoted.
void AppendEscaped(std::string& out, std::string_view text, bool quoted)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Reset on every pass so that a code point from an earlier sequence never decides the C1
        // test.
        char32_t codePoint = 0;
        const std::size_t sequence = Utf8SequenceLength(text.substr(i), &codePoint);
        // Quote and backslash are tested before the hex case. A C1 character such as C2 85 comes
        // out as \xC2, then \x85 on the next pass, because a lone 0x85 is no valid sequence.
        if ((byte == '"' && quoted) || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (sequence == 0 || byte < 0x20 || byte == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
            // Invalid UTF-8, a cut-off sequence at the end, or a control
            // character (C0, DEL, C1): one byte at a time in hex.
            out += "\\x" + HexByte(byte);
            i += 1;
            continue;
        } else {
            out.append(text.substr(i, sequence));
            i += sequence;
            continue;
        }
        i += 1;
    }
}

}  // namespace

std::string QuoteForMessage(std::string_view text)
{
    const bool shortened = text.size() > kMessageBytes;
    if (shortened) text = text.substr(0, kMessageBytes);
    std::string out = "\"";
    AppendEscaped(out, text, true);
    out += shortened ? "...\"" : "\"";
    return out;
}

bool IsTerminalSafe(std::string_view text)
{
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Only 0x20 to 0x7E pass, less '\\'. A '"' passes because EscapeForTerminal leaves it as
        // it stands.
        if (byte < 0x20 || byte >= 0x7F || byte == '\\') return false;
    }
    return true;
}

std::string EscapeForTerminal(std::string_view text)
{
    std::string out;
    AppendEscaped(out, text, false);
    return out;
}

std::size_t JsonPlainLength(std::string_view text)
{
    // Eight bytes at a time are tested at once for a byte below 0x20, 0x7F
    // or above, '"' or '\\' (each test exact for the word as a whole).
    std::size_t plain = 0;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const auto hasZeroByte = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
    for (; plain + 8 <= text.size(); plain += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + plain, sizeof word);
        // The first test finds any byte of 0x80 or above. With those ruled out, subtracting 0x20
        // from each byte borrows into its high bit only for a byte below 0x20. XOR turns a byte
        // equal to 0x7F, '"' or '\\' into zero for hasZeroByte.
        if ((word & kHighs) != 0 || ((word - 0x20 * kOnes) & ~word & kHighs) != 0 ||
            hasZeroByte(word ^ (0x7F * kOnes)) || hasZeroByte(word ^ (0x22 * kOnes)) ||
            hasZeroByte(word ^ (0x5C * kOnes)))
            break;
    }
    // Scans the tail shorter than 8 bytes, or the word that failed, to find the exact stop: for
    // 12.5"xyz the word loop stops at once and this loop returns 4.
    while (plain < text.size()) {
        const auto byte = static_cast<unsigned char>(text[plain]);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') break;
        ++plain;
    }
    return plain;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // The printable ASCII prefix needs no escape: copied whole.
    const std::size_t plain = JsonPlainLength(text);
    out.append(text.substr(0, plain));
    for (std::size_t i = plain; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t codePoint = 0;
        const std::size_t sequence = Utf8SequenceLength(text.substr(i), &codePoint);
        // Each byte that starts no valid sequence becomes one U+FFFD, so a three-byte sequence cut
        // to two bytes at the end yields two replacement characters.
        if (sequence == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
            i += 1;
            continue;
        }
        // Valid multi-byte characters are copied as they stand, C1 controls included.
        if (sequence > 1) {
            out.append(text.substr(i, sequence));
            i += sequence;
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\u00" + HexByte(byte);
                } else {
                    out += static_cast<char>(byte);
                }
        }
        i += 1;
    }
    out += '"';
}

namespace {

template <class Special>
bool Holds(std::string_view text, Special special)
{
    for (const char ch : text) {
        // Stops at the first special character; an empty text holds none.
        if (special(ch)) return true;
    }
    return false;
}

}  // namespace

void AppendTsvField(std::string& out, std::string_view text)
{
    // A field with none of the four escaped characters is appended unchanged, with no pass over
    // its characters.
    if (!Holds(text, [](char ch) { return ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r'; })) {
        out.append(text);
        return;
    }
    for (const char ch : text) {
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += ch;
        }
    }
}

void AppendCsvField(std::string& out, std::string_view text)
{
    if (!Holds(text, [](char ch) { return ch == ',' || ch == '"' || ch == '\r' || ch == '\n'; })) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char ch : text) {
        // A quote is doubled, so a"b becomes "a""b"; a field like 1,5 is only wrapped, as "1,5".
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

}  // namespace rationary::cli
