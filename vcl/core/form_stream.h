// Form descriptions: the tree of objects and properties that a form is built
// from, its binary stream format (signature "TPF0") and its textual form.
//
// Binary layout, all integers little-endian:
//   "TPF0" object
//   object   = short-string class name, short-string object name,
//              property* 0x00, object* 0x00
//   property = short-string name (never empty), value
//   value    = type byte, payload:
//     0 Null      (nil)                 7 Ident     short string
//     1 List      value* 0x00           8 False
//     2 Int8      1 byte                9 True
//     3 Int16     2 bytes              11 Set       short string* 0x00
//     4 Int32     4 bytes              12 LString   4-byte length + bytes
//     5 Extended  10-byte x87 real     19 Int64     8 bytes
//     6 String    short string
//   short string = length byte + that many bytes
//
// Contract:
//  - ReadFormStream parses a whole binary stream into a tree. Anything
//    malformed (bad signature, truncation, an unknown value type, a string that
//    runs past the end, a missing end marker, trailing bytes, nesting deeper
//    than kMaxFormNesting, an Extended that is a NaN or an invalid x87
//    encoding, an encoding that is not the canonical one below)
//    raises vcl::Exception whose message names what is wrong and where (the
//    byte offset, and the property and object it happened in). It never reads
//    outside the span.
//  - WriteFormStream writes the canonical encoding: an integer in the shortest
//    of Int8/Int16/Int32/Int64, a string of up to 255 bytes as String and a
//    longer one as LString. It raises vcl::Exception for a tree that the format
//    cannot hold: an empty class or property name, a name, identifier or set
//    element longer than 255 bytes, an empty set element, a nil inside a list,
//    a NaN, nesting deeper than kMaxFormNesting.
//  - WriteFormStream(ReadFormStream(b)) == b for every stream it accepts, and
//    ReadFormStream(WriteFormStream(t)) == t for every tree it accepts whose
//    values leave the members that their type does not use at their defaults.
//  - ParseFormText reads the textual description ("object Name: TClass ...
//    end") and raises vcl::FormTextError, which names the line, on a syntax
//    error. Keywords (object, end, True, False, nil) are case-insensitive.
//  - Nothing here depends on a GUI toolkit. All number conversions are
//    locale-independent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/exception.h"

namespace vcl {

struct FormValue {
    enum class Type {
        Null,        // nil
        Integer,     // stored as Int8, Int16, Int32 or Int64, whichever is shortest
        Extended,    // 10-byte extended real
        String,      // a quoted string
        Identifier,  // an enumeration value, colour or event handler name
        Boolean,     // True / False
        Set,         // [a, b]
        List,        // ( ... )
    };

    Type type = Type::Null;
    std::int64_t integer = 0;
    long double extended = 0;
    bool boolean = false;
    std::string text;              // String and Identifier
    std::vector<std::string> set;  // Set
    std::vector<FormValue> list;   // List

    friend bool operator==(const FormValue&, const FormValue&) = default;
};

struct FormProperty {
    std::string name;  // may be dotted: "Font.Height"
    FormValue value;

    friend bool operator==(const FormProperty&, const FormProperty&) = default;
};

struct FormObject {
    std::string className;  // "TButton"
    std::string name;       // "Button1"
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;  // in creation order

    friend bool operator==(const FormObject&, const FormObject&) = default;
};

// The object as messages name it: its name, or its class when it has none.
inline std::string ObjectLabel(const FormObject& object)
{
    return object.name.empty() ? object.className : object.name;
}

// The deepest nesting of objects, and separately of lists, that the reader,
// the writer and the text parser accept; it keeps hostile input from
// exhausting the stack.
inline constexpr int kMaxFormNesting = 64;

// A syntax error in a textual form description. Message() is
// "Line <line>: <detail>"; Line() is 1-based.
class FormTextError : public Exception {
public:
    FormTextError(int line, std::string detail)
        : Exception("Line " + std::to_string(line) + ": " + detail), line_(line), detail_(std::move(detail))
    {
    }
    int Line() const noexcept { return line_; }
    const std::string& Detail() const noexcept { return detail_; }

private:
    int line_;
    std::string detail_;
};

FormObject ReadFormStream(std::span<const unsigned char> bytes);
std::vector<unsigned char> WriteFormStream(const FormObject& root);
FormObject ParseFormText(std::string_view text);

}  // namespace vcl
