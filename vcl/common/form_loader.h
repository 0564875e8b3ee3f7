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

#include <span>

#include "vcl/core/form_class.h"
#include "vcl/core/form_stream.h"
#include "vcl/core/property_reader.h"

namespace vcl {

class TForm;

void LoadForm(TForm& form, const FormClass& formClass, const FormObject& description);
void LoadForm(TForm& form, const FormClass& formClass, std::span<const unsigned char> stream);

}  // namespace vcl
