/*
 * Checks one input text against the strict number syntax and names the first reason it fails. A
 * quick pass accepts the common case, digits with at most one separator, before a slower pass
 * locates the first fault. That fault is described as a printable ASCII character, a blank, a
 * UTF-8 character with its code point, or a raw byte. Length and a missing digit are reported only
 * after the scanned prefix passes.
 */
#include "strict.h"

#include "escape.h"

namespace rationary::cli {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsSeparator(char ch) { return ch == '.' || ch == ','; }

std::string CodePointName(char32_t codePoint)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned nibble = (codePoint >> shift) & 15;
        // Leading zero nibbles are dropped, but the last four are always written: U+E9 gives
        // "U+00E9" and U+1F600 gives "U+1F600".
        if (!hex.empty() || nibble != 0 || shift < 16) hex += kDigits[nibble];
    }
    return "U+" + hex;
}

// The queries' wording: the position of a character, counted from 1.
std::string Position(std::size_t index) { return " at position " + std::to_string(index + 1); }

}  // namespace

std::optional<std::string> StrictRefusal(const InputText& text)
{
    const std::string_view kept = text.kept;
    if (text.length == 0) return "empty text";
    if (!text.TooLong()) {
        // The common case in one short pass: digits with one separator at most.
        std::size_t separators = 0;
        std::size_t i = 0;
        for (; i < kept.size(); ++i) {
            if (IsDigit(kept[i])) continue;
            if (!IsSeparator(kept[i])) break;
            ++separators;
        }
        // The last test sends texts made only of separators, such as ".", on to the full pass,
        // which reports "no digit".
        if (i == kept.size() && separators <= 1 && separators < kept.size()) return std::nullopt;
    }
    bool separatorSeen = false;
    bool digitSeen = false;
    // kept may hold one byte past kReadLimit to show the length, and that byte is not checked.
    const std::size_t checked = kept.size() < kReadLimit ? kept.size() : kReadLimit;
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
        const std::size_t sequence = Utf8SequenceLength(kept.substr(i), &codePoint);
        if (sequence > 1) {
            return "'" + std::string(kept.substr(i, sequence)) + "' (" + CodePointName(codePoint) + ")" + Position(i);
        }
        return "byte 0x" + HexByte(byte) + Position(i);
    }
    // A bad character within the limit is reported ahead of the length.
    if (text.TooLong()) return "longer than " + std::to_string(kReadLimit) + " characters";
    if (!digitSeen) return "no digit";
    return std::nullopt;
}

}  // namespace rationary::cli
