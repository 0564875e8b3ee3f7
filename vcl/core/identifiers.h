// How the identifiers of form descriptions (class, object, property, field,
// handler and resource names) compare and how long they may be.
//
// Identifiers are ASCII: they compare ignoring the case of the letters A-Z
// only, so that every locale and every byte above 0x7F compares the same
// ("Edit1" = "EDIT1", "Ä" stays "Ä"). Everything here folds case through
// LowerAscii and UpperAscii.
//
//   SameText("Caption", "CAPTION")      -> true
//   CompareText("TButton", "tedit") < 0 -> true ("tbutton" before "tedit")
//   UpperCase("TForm1")                 -> "TFORM1"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

// The longest identifier a form description can hold: the binary stream
// stores identifiers and class names as short strings of up to this many
// bytes.
inline constexpr std::size_t kMaxShortString = 255;

constexpr char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equality ignoring ASCII case.
bool SameText(std::string_view a, std::string_view b) noexcept;

// Ordering ignoring ASCII case: negative, zero or positive as a sorts
// before, with or after b; bytes compare unsigned, a prefix sorts first.
int CompareText(std::string_view a, std::string_view b) noexcept;

// The text with a-z made A-Z, nothing else changed.
std::string UpperCase(std::string_view text);

// CompareText as a transparent ordering, for maps keyed by identifiers.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};

}  // namespace vcl
