// Form descriptions: the tree of objects and properties that a form is built
// from, its binary stream format (signature "TPF0") and its textual form.
//
// Contract:
//  - ReadFormStream parses a whole binary stream into a tree. Anything
//    malformed (bad signature, truncation, an unknown value type, a string that
//    runs past the end, a missing end marker, trailing bytes) raises
//    vcl::Exception whose message names what is wrong and where.
//  - WriteFormStream(ReadFormStream(b)) == b for every stream it accepts, and
//    ReadFormStream(WriteFormStream(t)) == t for every tree.
//  - ParseFormText reads the textual description ("object Name: TClass ...
//    end") and raises vcl::Exception with the line number on a syntax error.
//  - Nothing here depends on a GUI toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct FormValue {
    enum class Type {
        Null,        // nil
        Integer,     // stored as Int8, Int16 or Int32, whichever is shortest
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
    std::string text;                  // String and Identifier
    std::vector<std::string> set;      // Set
    std::vector<FormValue> list;       // List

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

FormObject ReadFormStream(std::span<const unsigned char> bytes);
std::vector<unsigned char> WriteFormStream(const FormObject& root);
FormObject ParseFormText(std::string_view text);

// The binary resources embedded in the executable at build time, by name
// ("TFORM1"). Raises vcl::Exception when there is no resource of that name.
std::span<const unsigned char> FindResource(std::string_view name);

}  // namespace vcl
