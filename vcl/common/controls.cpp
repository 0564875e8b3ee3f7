// The controls: their properties, read from a form description or set by
// the program, and their events, on the native controls of the backend.
#include "vcl/common/controls.h"

#include "vcl/common/application.h"
#include "vcl/core/exception.h"
#include "vcl/core/property_reader.h"

namespace vcl {

// --- TControl ---

TControl::TControl(TControlParent& parent, TControlKind kind, std::string_view className)
    : TComponent(&parent), className_(className), parent_(parent), peer_(parent.Peer().CreateControl(kind))
{
}

void TControl::Fire(const TNotifyEvent& handler) noexcept
{
    // Repeats the check that TForm::ControlEvent makes, so a Notify called by any other path also
    // fires nothing while the parent loads or is being destroyed.
    if (handler && parent_.EventsEnabled()) Application->CallHandler(handler, this);
}

void TControl::SetAccessibleName(const std::string& name)
{
    // The peer is set first, so if it throws, the stored name keeps its previous value.
    peer_.SetAccessibleName(name);
    accessibleName_ = name;
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    peer_.SetAccessibleDescription(description);
    accessibleDescription_ = description;
}

bool TControl::ReadTextOrEvent(std::string_view name, const PropertyReader& value, std::string_view textName,
                               std::string_view eventName, TNotifyEvent* event)
{
    // With event nullptr the second branch is never tried, so an empty eventName, as TLabel
    // passes, cannot match.
    if (SameText(name, textName)) {
        // The text is not stored here; Caption and Text read it back from the peer.
        peer_.SetText(value.String());
    } else if (event != nullptr && SameText(name, eventName)) {
        *event = value.Handler();
    } else {
        return false;
    }
    return true;
}

bool TControl::ReadProperty(std::string_view name, const PropertyReader& value)
{
    // Bounds are tried first. Control sizes may go down to 0, whereas forms pass their peer's
    // minimum sizes.
    if (ReadBounds(name, value, 0, 0)) return true;
    if (SameText(name, "AccessibleName")) {
        SetAccessibleName(value.String());
    } else if (SameText(name, "AccessibleDescription")) {
        SetAccessibleDescription(value.String());
    } else {
        return false;
    }
    return true;
}

// --- TWinControl ---

bool TWinControl::Focused() const { return Peer().Focused(); }

void TWinControl::SetFocus() { Peer().SetFocus(); }

bool TWinControl::ReadProperty(std::string_view name, const PropertyReader& value)
{
    // Only stores the value, 0 to 32767; TForm::EndLoading hands the sorted order to the window.
    if (SameText(name, "TabOrder")) {
        SetTabOrder(value.Integer(0, 32767));
        return true;
    }
    return TControl::ReadProperty(name, value);
}

// --- TLabel ---

TLabel::TLabel(TControlParent& parent) : TControl(parent, TControlKind::Label, StaticClassName) {}

std::string TLabel::Caption() const { return Peer().Text(); }

void TLabel::SetCaption(const std::string& caption) { Peer().SetText(caption); }

void TLabel::SetFocusControl(TWinControl* control)
{
    focusControl_ = control;
    // nullptr clears the native buddy link; otherwise the label is linked to the control's peer.
    Peer().SetBuddy(control != nullptr ? &control->Peer() : nullptr);
}

bool TLabel::ReadProperty(std::string_view name, const PropertyReader& value)
{
    // Only Caption is accepted here, with no event name and a null event pointer, so a label has
    // no event property.
    if (ReadTextOrEvent(name, value, "Caption", {}, nullptr)) return true;
    if (SameText(name, "FocusControl")) {
        // The identifier is stored unchecked; an unknown or unsuitable name fails only in Loaded.
        focusControlName_ = value.Identifier();
        return true;
    }
    return TControl::ReadProperty(name, value);
}

void TLabel::Loaded()
{
    if (focusControlName_.empty()) return;
    // FindComponent compares names with SameText. The cast also rejects a control that exists but
    // cannot take the focus, such as another TLabel, with the same error as an unknown name.
    auto* target = dynamic_cast<TWinControl*>(Parent().FindComponent(focusControlName_));
    if (target == nullptr) {
        throw Exception(Parent().Name() + "." + Name() + ".FocusControl: the form has no control " + focusControlName_ +
                        " that can take the focus");
    }
    SetFocusControl(target);
}

// --- TEdit ---

TEdit::TEdit(TControlParent& parent) : TWinControl(parent, TControlKind::Edit, StaticClassName) {}

std::string TEdit::Text() const { return Peer().Text(); }

void TEdit::SetText(const std::string& text) { Peer().SetText(text); }

void TEdit::Notify() noexcept { Fire(OnChange); }

bool TEdit::ReadProperty(std::string_view name, const PropertyReader& value)
{
    // Short-circuits, so TWinControl::ReadProperty (TabOrder, then bounds and accessibility) is
    // tried only for names other than Text and OnChange.
    return ReadTextOrEvent(name, value, "Text", "OnChange", &OnChange) || TWinControl::ReadProperty(name, value);
}

// --- TMemo ---

TMemo::TMemo(TControlParent& parent) : TWinControl(parent, TControlKind::Memo, StaticClassName) {}

std::string TMemo::Text() const { return Peer().Text(); }

// Empty text leaves no lines, and TMemoLines::Clear relies on this.
void TMemo::Clear() { Peer().SetText({}); }

bool TMemo::ReadOnly() const { return Peer().ReadOnly(); }

void TMemo::SetReadOnly(bool readOnly) { Peer().SetReadOnly(readOnly); }

bool TMemo::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "ReadOnly")) {
        SetReadOnly(value.Boolean());
        return true;
    }
    return TWinControl::ReadProperty(name, value);
}

// Goes to the memo's peer directly, because TMemo has no Add of its own.
void TMemoLines::Add(const std::string& line) { memo_.Peer().AddLine(line); }

void TMemoLines::Clear() { memo_.Clear(); }

int TMemoLines::Count() const { return memo_.Peer().LineCount(); }

std::string TMemoLines::operator[](int index) const
{
    // Count() asks the peer each time. With 3 lines, index 3 or -1 throws.
    if (index < 0 || index >= Count()) {
        throw Exception("Line index " + std::to_string(index) + " is out of range");
    }
    return memo_.Peer().Line(index);
}

// --- TButton ---

TButton::TButton(TControlParent& parent) : TWinControl(parent, TControlKind::Button, StaticClassName) {}

std::string TButton::Caption() const { return Peer().Text(); }

void TButton::SetCaption(const std::string& caption) { Peer().SetText(caption); }

void TButton::Click() { Peer().Click(); }

// A button's single native event maps straight to OnClick.
void TButton::Notify() noexcept { Fire(OnClick); }

bool TButton::ReadProperty(std::string_view name, const PropertyReader& value)
{
    // Same as TEdit, with Caption and OnClick in place of Text and OnChange.
    return ReadTextOrEvent(name, value, "Caption", "OnClick", &OnClick) || TWinControl::ReadProperty(name, value);
}

}  // namespace vcl
