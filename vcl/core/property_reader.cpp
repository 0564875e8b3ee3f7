/*
 * PropertyReader's accessors each check the FormValue's type and throw an Exception that begins
 * with the property path; TypeName and Describe supply the wording. Integer also checks a range,
 * and Handler looks the identifier up in the form class and binds it to the form.
 */
#include "vcl/core/property_reader.h"

#include "vcl/core/exception.h"
#include "vcl/core/form_class.h"

namespace vcl {

namespace {

std::string_view TypeName(FormValue::Type type)
{
    switch (type) {
        case FormValue::Type::Null: return "nil";
        case FormValue::Type::Integer: return "an integer";
        case FormValue::Type::Extended: return "a real number";
        case FormValue::Type::String: return "a string";
        case FormValue::Type::Identifier: return "an identifier";
        case FormValue::Type::Boolean: return "a boolean";
        case FormValue::Type::Set: return "a set";
        case FormValue::Type::List: return "a list";
    }
    return "an unknown value";
}

// The value as the form text would show it, for messages.
std::string Describe(const FormValue& value)
{
    switch (value.type) {
        case FormValue::Type::Integer: return std::to_string(value.integer);
        case FormValue::Type::String: return "'" + value.text + "'";
        case FormValue::Type::Identifier: return value.text;
        case FormValue::Type::Boolean: return value.boolean ? "True" : "False";
        case FormValue::Type::Set: {
            std::string text = "[";
            for (std::size_t i = 0; i < value.set.size(); ++i) text += (i == 0 ? "" : ", ") + value.set[i];
            return text + "]";
        }
        default: return std::string(TypeName(value.type));
    }
}

}  // namespace

void PropertyReader::WrongType(std::string_view expected) const
{
    throw Exception(path_ + ": expected " + std::string(expected) + ", not " + std::string(TypeName(value_.type)));
}

void PropertyReader::Unsupported() const { throw Exception(path_ + ": unsupported value " + Describe(value_)); }

int PropertyReader::Integer(int min, int max) const
{
    if (value_.type != FormValue::Type::Integer) WrongType("an integer");
    // The range is inclusive and checked on the 64-bit value before narrowing, so Integer(0, 100)
    // given 150 throws "...: 150 is out of range 0..100" and the cast never truncates.
    if (value_.integer < min || value_.integer > max) {
        throw Exception(path_ + ": " + std::to_string(value_.integer) + " is out of range " + std::to_string(min) +
                        ".." + std::to_string(max));
    }
    return static_cast<int>(value_.integer);
}

std::string PropertyReader::String() const
{
    if (value_.type != FormValue::Type::String) WrongType("a string");
    return value_.text;
}

bool PropertyReader::Boolean() const
{
    if (value_.type != FormValue::Type::Boolean) WrongType("True or False");
    return value_.boolean;
}

std::string PropertyReader::Identifier() const
{
    if (value_.type != FormValue::Type::Identifier) WrongType("an identifier");
    return value_.text;
}

std::vector<std::string> PropertyReader::Set() const
{
    if (value_.type != FormValue::Type::Set) WrongType("a set");
    return value_.set;
}

TNotifyEvent PropertyReader::Handler() const
{
    // nil gives an empty handler without looking up the form class.
    if (value_.type == FormValue::Type::Null) return {};
    if (value_.type != FormValue::Type::Identifier) WrongType("a handler name");
    const FormClass::HandlerBinding* binding = formClass_.FindHandler(value_.text);
    if (binding == nullptr) throw Exception(path_ + ": " + formClass_.Name() + " has no handler " + value_.text);
    TNotifyEvent handler = binding->bind(form_);
    // The name is found, but binding it to this form gave an empty handler, which is reported
    // separately from an unknown name.
    if (!handler) throw Exception(path_ + ": the handler " + value_.text + " is not a method of this form");
    return handler;
}

}  // namespace vcl
