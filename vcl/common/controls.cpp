// The controls' toolkit-free part: reading their properties from a form
// description and firing their events. Written against the controls that both
// backends declare alike; compiled into each backend's library.
#include "vcl/vcl.h"
#include "vcl/common/bounds.h"
#include "vcl/common/form_loader.h"
#include "vcl/core/exception.h"

namespace vcl {

// --- TControl ---

void TControl::Fire(const TNotifyEvent& handler)
{
    if (handler && form_.EventsEnabled()) Application->CallHandler(handler, this);
}

bool TControl::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (ReadBounds(*this, name, value, 0, 0)) return true;
    if (SameText(name, "AccessibleName")) {
        // What assistive technology announces for the control; nothing visible.
        SetAccessibleName(value.String());
    } else if (SameText(name, "AccessibleDescription")) {
        SetAccessibleDescription(value.String());
    } else {
        return false;
    }
    return true;
}

// --- TWinControl ---

bool TWinControl::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "TabOrder")) {
        SetTabOrder(value.Integer(0, 32767));
        return true;
    }
    return TControl::ReadProperty(name, value);
}

// --- TLabel ---

bool TLabel::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "Caption")) {
        SetCaption(value.String());
        return true;
    }
    if (SameText(name, "FocusControl")) {
        focusControlName_ = value.Identifier();
        return true;
    }
    return TControl::ReadProperty(name, value);
}

void TLabel::Loaded()
{
    if (focusControlName_.empty()) return;
    auto* target = dynamic_cast<TWinControl*>(Form().FindComponent(focusControlName_));
    if (target == nullptr) {
        throw Exception(Form().Name() + "." + Name() + ".FocusControl: the form has no control " + focusControlName_ +
                        " that can take the focus");
    }
    SetFocusControl(target);
}

// --- TEdit ---

bool TEdit::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "Text")) {
        SetText(value.String());
    } else if (SameText(name, "OnChange")) {
        OnChange = value.Handler();
    } else {
        return TWinControl::ReadProperty(name, value);
    }
    return true;
}

// --- TMemo ---

bool TMemo::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "ReadOnly")) {
        SetReadOnly(value.Boolean());
        return true;
    }
    return TWinControl::ReadProperty(name, value);
}

// --- TButton ---

bool TButton::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "Caption")) {
        SetCaption(value.String());
    } else if (SameText(name, "OnClick")) {
        OnClick = value.Handler();
    } else {
        return TWinControl::ReadProperty(name, value);
    }
    return true;
}

}  // namespace vcl
