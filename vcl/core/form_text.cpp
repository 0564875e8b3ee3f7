// Parser of the textual form description:
//
//   object Form1: TForm1
//     Caption = 'Rationary'
//     Font.Height = -11
//     object Button1: TButton
//       ...
//     end
//   end
//
// Values: integers (decimal with an optional sign, or $hex), reals (with a
// '.' or an exponent), strings ('...' with '' for a quote, #nn or #$hh
// character codes, pieces joined directly or by '+', also across lines),
// identifiers (dotted allowed), True, False, nil, sets [a, b] and lists
// ( v1 v2 ... ). Properties come before the child objects of an object.
#include <charconv>
#include <string>

#include "vcl/core/form_stream.h"
#include "vcl/core/identifiers.h"

namespace vcl {
namespace {

// These classify ASCII only; every byte above 0x7F is neither a letter nor a digit here.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A recursive descent parser over text_: pos_ is the read position and line_ the current text line
// used in every FormTextError; methods consume their token and leave surrounding whitespace to the
// caller except where noted.
class TextParser {
public:
    explicit TextParser(std::string_view text) : text_(text)
    {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;  // a UTF-8 byte order mark
    }

    // Exactly one root object is accepted; anything but whitespace after its 'end' is an error.
    FormObject ParseRoot()
    {
        SkipSpace();
        FormObject root = ParseObject(1);
        SkipSpace();
        if (!AtEnd()) Fail("Unexpected " + Found() + " after the end of object " + ObjectLabel(root));
        return root;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Returns '\0' past the end; no character test here accepts '\0', so scanning loops stop at
    // the end without their own bounds check.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    [[noreturn]] void Fail(std::string detail) const { throw FormTextError(line_, std::move(detail)); }
    [[noreturn]] void FailAt(int line, std::string detail) const { throw FormTextError(line, std::move(detail)); }

    // The character at the current position, for messages.
    std::string Found() const
    {
        // Visible ASCII is shown quoted, anything else as a decimal code, e.g. a space gives
        // "character #32".
        if (AtEnd()) return "end of text";
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        return "character #" + std::to_string(c);
    }

    // Only '\n' advances line_, so "\r\n" counts once; there is no comment syntax to skip.
    void SkipSpace()
    {
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') {
                return;
            }
            ++pos_;
        }
    }

    // The first character must be a letter or '_'; a name over 255 characters fails, quoting its
    // first 20 in the message.
    std::string ReadIdent(const std::string& what)
    {
        if (!IsIdentStart(Peek())) Fail("Expected " + what + ", found " + Found());
        const std::size_t start = pos_;
        while (IsIdentChar(Peek())) ++pos_;
        if (pos_ - start > kMaxShortString)
            Fail("The identifier " + std::string(text_.substr(start, 20)) + "... is longer than " +
                 std::to_string(kMaxShortString) + " characters");
        return std::string(text_.substr(start, pos_ - start));
    }

    // Ident ('.' Ident)*
    std::string ReadDottedName(const std::string& what)
    {
        std::string name = ReadIdent(what);
        while (Peek() == '.') {
            ++pos_;
            name += '.';
            name += ReadIdent("a name after '" + name + "'");
        }
        if (name.size() > kMaxShortString)
            Fail("The name " + name.substr(0, 20) + "... is longer than " + std::to_string(kMaxShortString) +
                 " characters");
        return name;
    }

    FormObject ParseObject(int depth)
    {
        const int startLine = line_;
        // SameText makes the keyword case-insensitive, so "OBJECT" and "Object" also start an
        // object.
        const std::string keyword = ReadIdent("'object'");
        if (!SameText(keyword, "object")) Fail("Expected 'object', found " + keyword);
        SkipSpace();
        FormObject object;
        std::string first = ReadIdent("an object name");
        SkipSpace();
        // "Button1: TButton" gives name Button1 and class TButton; with no colon the single
        // identifier is the class and the name stays empty.
        if (Peek() == ':') {
            ++pos_;
            SkipSpace();
            object.name = std::move(first);
            object.className = ReadIdent("the class name of " + object.name);
        } else {
            object.className = std::move(first);  // an unnamed object: "object TClass"
        }

        for (;;) {
            SkipSpace();
            // A missing 'end' is reported at the end of the text, naming the line where the object
            // began.
            if (AtEnd())
                FailAt(line_, "Missing 'end' of object " + ObjectLabel(object) + " begun on line " +
                                  std::to_string(startLine));
            const int itemLine = line_;
            const std::size_t itemStart = pos_;
            // 'end' and 'object' are read as ordinary names, so a property cannot be called End or
            // Object; both compare case-insensitively.
            const std::string word = ReadDottedName("a property name, 'object' or 'end' in " + ObjectLabel(object));
            if (SameText(word, "end")) return object;
            if (SameText(word, "object")) {
                if (depth >= kMaxFormNesting) {
                    Fail("Objects nest deeper than " + std::to_string(kMaxFormNesting) + " levels");
                }
                // Rewinds to the keyword so the nested ParseObject reads 'object' itself; line_
                // needs no restore because a name never spans lines.
                pos_ = itemStart;
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            // Once a child object is seen, a later property is rejected, reported on the
            // property's own line.
            if (!object.children.empty()) {
                FailAt(itemLine, "Property " + word + " of " + ObjectLabel(object) + " comes after its child objects");
            }
            SkipSpace();
            if (Peek() != '=') Fail("Expected '=' after the property name " + word + ", found " + Found());
            ++pos_;
            SkipSpace();
            FormProperty property{word, {}};
            property.value = ParseValue(word + " of " + ObjectLabel(object), 0);
            object.properties.push_back(std::move(property));
        }
    }

    // what: "Width of Button1", for messages.
    FormValue ParseValue(const std::string& what, int listDepth)
    {
        // The first character picks the kind of value: quote or '#' for strings, sign, '$' or
        // digit for numbers, brackets for sets and lists, a letter for names.
        const char c = Peek();
        if (c == '\'' || c == '#') return ParseString(what);
        if (c == '-' || c == '+' || c == '$' || IsDigit(c)) return ParseNumber(what);
        if (c == '[') return ParseSet(what);
        if (c == '(') return ParseList(what, listDepth);
        if (IsIdentStart(c)) {
            FormValue value;
            value.text = ReadDottedName("a value");
            // Finding 'end' or 'object' here means the property had no value before the next item,
            // e.g. "Caption =" followed by "end".
            if (SameText(value.text, "end") || SameText(value.text, "object")) {
                Fail("Missing value of property " + what + ", found " + value.text);
            }
            // True, False and nil match in any case; their text is cleared so only type and
            // boolean carry the value.
            if (SameText(value.text, "True") || SameText(value.text, "False")) {
                value.type = FormValue::Type::Boolean;
                value.boolean = SameText(value.text, "True");
                value.text.clear();
            } else if (SameText(value.text, "nil")) {
                if (listDepth > 0) Fail("nil cannot be an element of the list in property " + what);
                value.type = FormValue::Type::Null;
                value.text.clear();
            } else {
                value.type = FormValue::Type::Identifier;
            }
            return value;
        }
        if (AtEnd()) Fail("Missing value of property " + what);
        Fail("Unexpected " + Found() + " in the value of property " + what);
    }

    // Adjacent pieces concatenate, so 'ab'#65'c' gives "abAc" and 'It''s' gives "It's"; '+' can
    // join further pieces across lines.
    FormValue ParseString(const std::string& what)
    {
        FormValue value;
        value.type = FormValue::Type::String;
        for (;;) {
            // One or more adjacent pieces: 'text' or #code.
            while (Peek() == '\'' || Peek() == '#') {
                if (Peek() == '\'') {
                    const int startLine = line_;
                    ++pos_;
                    for (;;) {
                        // A quoted piece must close on its own line; the error names the line of
                        // the opening quote.
                        if (AtEnd() || Peek() == '\n' || Peek() == '\r') {
                            FailAt(startLine, "Unterminated string in property " + what);
                        }
                        const char ch = text_[pos_++];
                        if (ch == '\'') {
                            // A doubled quote appends one quote and continues; a single quote ends
                            // the piece.
                            if (Peek() != '\'') break;
                            ++pos_;
                        }
                        value.text += ch;
                    }
                } else {
                    ++pos_;
                    // Each code 0 to 255 becomes one byte of text as is, without any character
                    // encoding.
                    value.text += static_cast<char>(ParseCharacterCode(what));
                }
            }
            // A '+' joins the next piece, possibly on a later line.
            const std::size_t save = pos_;
            const int saveLine = line_;
            SkipSpace();
            if (Peek() != '+') {
                pos_ = save;
                line_ = saveLine;
                return value;
            }
            ++pos_;
            SkipSpace();
            // A '+' must be followed by another piece, so 'a' + 1 fails here.
            if (Peek() != '\'' && Peek() != '#')
                Fail("Expected a string after '+' in property " + what + ", found " + Found());
        }
    }

    // Decimal after '#', hexadecimal after "#$"; #$FF is 255, while #256 or a too long digit run
    // that overflows from_chars are both rejected.
    unsigned ParseCharacterCode(const std::string& what)
    {
        const bool hex = Peek() == '$';
        if (hex) ++pos_;
        const std::size_t start = pos_;
        while (hex ? IsHexDigit(Peek()) : IsDigit(Peek())) ++pos_;
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.empty()) Fail("Expected a character code after '#' in property " + what + ", found " + Found());
        unsigned code = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (ec != std::errc{} || end != digits.data() + digits.size() || code > 255) {
            Fail("Character code #" + std::string(hex ? "$" : "") + std::string(digits) + " in property " + what +
                 " is out of range (0 to 255)");
        }
        return code;
    }

    FormValue ParseNumber(const std::string& what)
    {
        const std::size_t start = pos_;
        bool negative = false;
        // Only one sign is taken; "--1" fails because the second '-' is not a digit.
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++pos_;
        }
        FormValue value;
        if (Peek() == '$') {
            ++pos_;
            const std::size_t digitsStart = pos_;
            while (IsHexDigit(Peek())) ++pos_;
            const std::string_view digits = text_.substr(digitsStart, pos_ - digitsStart);
            if (digits.empty())
                Fail("Expected hexadecimal digits after '$' in property " + what + ", found " + Found());
            std::uint64_t magnitude = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 16);
            // The negative limit is one larger, so "-$8000000000000000" gives the smallest int64;
            // the negation is done in uint64 and then cast, avoiding signed overflow, and
            // "$FFFFFFFF" stays positive 4294967295.
            const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
            if (ec != std::errc{} || end != digits.data() + digits.size() || magnitude > limit) {
                Fail("Integer " + std::string(text_.substr(start, pos_ - start)) + " in property " + what +
                     " is out of range");
            }
            value.type = FormValue::Type::Integer;
            value.integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        } else {
            if (!IsDigit(Peek())) Fail("Expected digits after the sign in property " + what + ", found " + Found());
            while (IsDigit(Peek())) ++pos_;
            bool real = false;
            // A '.' counts only when a digit follows, so "1.5" is real while "1." leaves the '.'
            // to be rejected after the number.
            if (Peek() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
                real = true;
                ++pos_;
                while (IsDigit(Peek())) ++pos_;
            }
            // An exponent counts only with digits, e.g. "2e3" is the real 2000; a bare "1e" leaves
            // 'e' to be rejected after the number.
            if (Peek() == 'e' || Peek() == 'E') {
                std::size_t p = pos_ + 1;
                if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
                if (p < text_.size() && IsDigit(text_[p])) {
                    real = true;
                    pos_ = p;
                    while (IsDigit(Peek())) ++pos_;
                }
            }
            // from_chars takes no leading '+'.
            const std::size_t numberStart = text_[start] == '+' ? start + 1 : start;
            const char* first = text_.data() + numberStart;
            const char* last = text_.data() + pos_;
            std::errc ec{};
            const char* end = nullptr;
            // Decimal text without '.' or exponent is an integer, so 9223372036854775808 fails as
            // out of range instead of becoming real; a real like 1e999 fails the same way.
            if (real) {
                value.type = FormValue::Type::Extended;
                const auto result = std::from_chars(first, last, value.extended);
                ec = result.ec;
                end = result.ptr;
            } else {
                value.type = FormValue::Type::Integer;
                const auto result = std::from_chars(first, last, value.integer);
                ec = result.ec;
                end = result.ptr;
            }
            if (ec != std::errc{} || end != last) {
                Fail(std::string(real ? "Real number " : "Integer ") + std::string(text_.substr(start, pos_ - start)) +
                     " in property " + what + " is out of range");
            }
        }
        // A number may not run into a name or another dot: "12px" and "1.2.3" are rejected here.
        if (IsIdentChar(Peek()) || Peek() == '.') {
            Fail("Unexpected " + Found() + " after the number " + std::string(text_.substr(start, pos_ - start)) +
                 " in property " + what);
        }
        return value;
    }

    // Elements are plain identifiers separated by commas, kept in order with duplicates; "[]" is
    // empty, and "[a,]" fails because ReadIdent finds ']'.
    FormValue ParseSet(const std::string& what)
    {
        const int startLine = line_;
        ++pos_;  // '['
        FormValue value;
        value.type = FormValue::Type::Set;
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return value;
        }
        for (;;) {
            SkipSpace();
            value.set.push_back(ReadIdent("a set element in property " + what));
            SkipSpace();
            if (Peek() == ']') {
                ++pos_;
                return value;
            }
            // A set left open at the end of the text is reported at the line of its '['.
            if (AtEnd()) FailAt(startLine, "Missing ']' of the set in property " + what);
            if (Peek() != ',') Fail("Expected ',' or ']' in the set of property " + what + ", found " + Found());
            ++pos_;
        }
    }

    // Elements are any values separated only by whitespace, nested lists included; the depth is
    // checked on entry, with a property's own list at depth 0.
    FormValue ParseList(const std::string& what, int listDepth)
    {
        if (listDepth >= kMaxFormNesting) {
            Fail("Lists nest deeper than " + std::to_string(kMaxFormNesting) + " levels in property " + what);
        }
        const int startLine = line_;
        ++pos_;  // '('
        FormValue value;
        value.type = FormValue::Type::List;
        for (;;) {
            SkipSpace();
            if (Peek() == ')') {
                ++pos_;
                return value;
            }
            // A list left open at the end of the text is reported at the line of its '('.
            if (AtEnd()) FailAt(startLine, "Missing ')' of the list in property " + what);
            value.list.push_back(ParseValue(what, listDepth + 1));
        }
    }

    // A view only: the text must stay alive while the parser runs, and every name and string read
    // is copied into the result.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

// The parser is a temporary, so the input need only outlive this call; the returned tree owns its
// strings.
FormObject ParseFormText(std::string_view text) { return TextParser(text).ParseRoot(); }

}  // namespace vcl
