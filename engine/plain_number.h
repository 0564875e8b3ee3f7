// The plain numbers: the texts that the window's entry and the exact syntax
// read alike (decimal digits with at most one '.' or ',', at least one
// digit, at most the kEntryReadLimit characters the entry reads), and why a
// text is not one, in the wording of the exact syntax's refusals.
//
// Examples: "3.14159", "5." and ".5" are plain; "-3.5" is refused with
// "'-' at position 1", "1,2,3" with "second separator ',' at position 4",
// "" with "empty text", "\xC3\xA9" with "'\xC3\xA9' (U+00E9) at position 1".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rationary {

// The characters the window's entry reads of a text.
inline constexpr std::size_t kEntryReadLimit = 999;

// Why a text is not a plain number, or nothing when it is one: kept holds
// its first bytes (at least kEntryReadLimit + 1 of them when it is longer),
// length its full length.
std::optional<std::string> PlainTextRefusal(std::string_view kept, std::uint64_t length);

// Two upper-case hexadecimal digits of a byte: "1B".
std::string HexByte(unsigned char byte);

// The length of the valid UTF-8 sequence at the start of text, or 0 when it
// does not start with one (shortest forms only, no surrogates, up to
// U+10FFFF); *codePoint receives the character.
std::size_t Utf8SequenceLength(std::string_view text, char32_t* codePoint);

}  // namespace rationary
