// Building a form from its description.
//
// Contract:
//  - LoadForm checks that the description's root is of the form's class,
//    sets the form's properties, creates each child control from the
//    registry of control classes (TLabel, TEdit, TMemo, TButton), sets its
//    properties, binds it to the published field of the same name and binds
//    event properties to the published handlers they name.
//  - Everything it cannot use raises vcl::Exception whose message names the
//    object and property at fault: an unknown class, property, field or
//    handler, a value of the wrong type or out of range, an unsupported
//    value, a control without a name or with a name used twice, controls
//    nested in a control, a field bound to a control of another class, and a
//    published field that no control of the description fills. Nothing is
//    skipped silently. A form whose loading failed is to be discarded.
//  - The stream overload raises the reader's vcl::Exception for a malformed
//    stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/core/form_stream.h"
#include "vcl/win32/classes.h"

namespace vcl {

class FormClass;
class TForm;

void LoadForm(TForm& form, const FormClass& formClass, const FormObject& description);
void LoadForm(TForm& form, const FormClass& formClass, std::span<const unsigned char> stream);

// One property value of a description, read as the property needs it. Each
// accessor raises vcl::Exception naming the property when the value has
// another type or is out of range.
class PropertyReader {
public:
    PropertyReader(std::string path, const FormValue& value, const FormClass& formClass, TForm& form)
        : path_(std::move(path)), value_(value), formClass_(formClass), form_(form) {}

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
