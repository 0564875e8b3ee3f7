/*
 * Decides whether a text is a plain number: decimal digits with at most one '.' or ',', at least
 * one digit, and no more than kEntryReadLimit characters. When it is not, it returns a refusal
 * naming the first offending character and its position, counted from 1. A quick pass accepts the
 * common case; only when it fails does a character-by-character scan build the message. The
 * hexadecimal and UTF-8 helpers let a byte or non-ASCII character be quoted readably.
 */
#include "plain_number.h"

#include <array>

namespace rationary {

std::string HexByte(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // High nibble first: 0x1B gives "1B".
    return {kDigits[byte >> 4], kDigits[byte & 15]};
}

// The lead byte fixes the length and its payload bits; lead bytes 0x80..0xC1 and 0xF5..0xFF are
// refused. On refusal *codePoint is left untouched.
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
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point needing that many bytes, so overlong forms are
    // refused (E0 80 80 decodes to 0, below 0x800).
    static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsSeparator(char ch) { return ch == '.' || ch == ','; }

std::string CodePointName(char32_t codePoint)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned nibble = (codePoint >> shift) & 15;
        // Leading zero nibbles are dropped, but the last four are always kept: 0xE9 gives
        // "U+00E9", 0x1F600 gives "U+1F600".
        if (!hex.empty() || nibble != 0 || shift < 16) hex += kDigits[nibble];
    }
    return "U+" + hex;
}

// The queries' wording: the position of a character, counted from 1.
std::string Position(std::size_t index) { return " at position " + std::to_string(index + 1); }

}  // namespace

std::optional<std::string> PlainTextRefusal(std::string_view kept, std::uint64_t length)
{
    if (length == 0) return "empty text";
    if (length <= kEntryReadLimit) {
        // The common case in one short pass: digits with one separator at most.
        std::size_t separators = 0;
        std::size_t i = 0;
        for (; i < kept.size(); ++i) {
            if (IsDigit(kept[i])) continue;
            if (!IsSeparator(kept[i])) break;
            ++separators;
        }
        // separators < kept.size() means at least one digit, so "." alone falls through to the
        // scan.
        if (i == kept.size() && separators <= 1 && separators < kept.size()) return std::nullopt;
    }
    bool separatorSeen = false;
    bool digitSeen = false;
    // Only the characters the entry reads are scanned, so positions never pass kEntryReadLimit.
    const std::size_t checked = kept.size() < kEntryReadLimit ? kept.size() : kEntryReadLimit;
    for (std::size_t i = 0; i < checked; ++i) {
        const char ch = kept[i];
        if (IsDigit(ch)) {
            digitSeen = true;
            continue;
        }
        if (IsSeparator(ch)) {
            if (separatorSeen) return std::string("second separator '") + ch + "'" + Position(i);
            separatorSeen = true;
            continue;
        }
        // Everything before i is ASCII, so the byte index is also the
        // character index.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte > 0x20 && byte < 0x7F) return std::string("'") + ch + "'" + Position(i);
        if (byte == ' ') return "blank" + Position(i);
        char32_t codePoint = 0;
        // A valid multibyte sequence is quoted with its code point; any other byte is shown in
        // hexadecimal.
        const std::size_t sequence = Utf8SequenceLength(kept.substr(i), &codePoint);
        if (sequence > 1) {
            return "'" + std::string(kept.substr(i, sequence)) + "' (" + CodePointName(codePoint) + ")" + Position(i);
        }
        return "byte 0x" + HexByte(byte) + Position(i);
    }
    // The length is checked after the scan, so a bad character within the read limit is reported
    // before excess length.
    if (length > kEntryReadLimit) return "longer than " + std::to_string(kEntryReadLimit) + " characters";
    if (!digitSeen) return "no digit";
    return std::nullopt;
}

}  // namespace rationary
