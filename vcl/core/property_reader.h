// One property value of a form description, read as the property needs it.
// Each accessor raises vcl::Exception naming the property ("Form1.Edit1.Width:
// expected an integer, not a string") when the value has another type or is
// out of range. The controls' and forms' ReadProperty take one.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/core/classes.h"
#include "vcl/core/form_stream.h"

namespace vcl {

class FormClass;
class TForm;

class PropertyReader {
public:
    PropertyReader(std::string path, const FormValue& value, const FormClass& formClass, TForm& form)
        : path_(std::move(path)), value_(value), formClass_(formClass), form_(form)
    {
    }

    int Integer(int min, int max) const;
    std::string String() const;
    bool Boolean() const;
    std::string Identifier() const;
    std::vector<std::string> Set() const;
    // The published handler that the identifier names, bound to the form;
    // nil gives an empty handler.
    TNotifyEvent Handler() const;

    // Raises vcl::Exception: the value is well-formed but not supported.
    [[noreturn]] void Unsupported() const;

private:
    [[noreturn]] void WrongType(std::string_view expected) const;

    std::string path_;  // "Form1.Edit1.Width", for messages
    const FormValue& value_;
    const FormClass& formClass_;
    TForm& form_;
};

}  // namespace vcl
