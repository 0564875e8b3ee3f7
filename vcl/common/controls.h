// The controls that forms are built from: TLabel, TEdit, TMemo and TButton,
// on TControl and TWinControl.
//
// Contract:
//  - A control belongs to one form (its parent), which creates it (through
//    the form loader) and destroys it. Its native control is a child of the
//    form's window, made by the backend (see backend.h) and destroyed with
//    that window.
//  - Positions and sizes are client coordinates of the form in logical pixels.
//  - Text is 8-bit: std::string holding UTF-8.
//  - Events (OnChange, OnClick) run through Application->CallHandler, so an
//    exception that leaves a handler is shown and goes no further. They fire
//    neither while the form is being loaded nor while it is destroyed.
#pragma once

#include <string>
#include <string_view>

#include "vcl/common/backend.h"
#include "vcl/common/bounds.h"
#include "vcl/core/classes.h"

namespace vcl {

class PropertyReader;
class TControl;

// The window that holds controls, as its controls see it: a form.
class TControlParent : public TComponent {
public:
    using TComponent::TComponent;

    // The window's backend peer, in which controls create theirs.
    virtual FormPeer& Peer() const noexcept = 0;
    // Events fire neither while the form loads nor while it is destroyed.
    virtual bool EventsEnabled() const noexcept = 0;
    virtual TControl* FindComponent(std::string_view name) const noexcept = 0;
};

// Left, Top, Width and Height (TWindowBounds) are client coordinates of the
// form.
class TControl : public TComponent, public TWindowBounds {
public:
    TControlParent& Parent() const noexcept { return parent_; }
    ControlPeer& Peer() const noexcept { return peer_; }
    // The control's native control (a QWidget on Qt, a window on Win32), for
    // the stand-in and for tests.
    NativeWidget Widget() const noexcept { return peer_.Native(); }
    // The class name as form descriptions spell it ("TButton").
    std::string_view ClassName() const final { return className_; }

    // What assistive technology announces for the control; nothing visible.
    const std::string& AccessibleName() const noexcept { return accessibleName_; }
    const std::string& AccessibleDescription() const noexcept { return accessibleDescription_; }
    void SetAccessibleName(const std::string& name);
    void SetAccessibleDescription(const std::string& description);

    // Reads one property of a form description; false when the class has no
    // property of that name.
    virtual bool ReadProperty(std::string_view name, const PropertyReader& value);
    // Called once for every control when the whole form has been read, in
    // creation order: resolves what the control's properties name (a control
    // may name one that comes later in the description). Raises
    // vcl::Exception, naming the property, for a name that cannot be used.
    virtual void Loaded() {}
    // The native control's one event happened (see TControlKind); the
    // parent calls it, and only while its events are enabled.
    virtual void Notify() noexcept {}

protected:
    // Creates the native control of that kind in the parent's window.
    TControl(TControlParent& parent, TControlKind kind, std::string_view className);

    // Reads the property that holds the native control's text (textName:
    // Caption, Text) and the one that holds the handler of its event
    // (eventName: OnClick, OnChange; none when event is nullptr); false for
    // any other name.
    bool ReadTextOrEvent(std::string_view name, const PropertyReader& value, std::string_view textName,
                         std::string_view eventName, TNotifyEvent* event);

    // Calls an event handler, unless it is empty or the form's events are off.
    void Fire(const TNotifyEvent& handler) noexcept;

private:
    WindowPeer& BoundsPeer() const noexcept override { return peer_; }

    std::string_view className_;
    TControlParent& parent_;
    ControlPeer& peer_;  // owned by the parent's peer
    std::string accessibleName_;
    std::string accessibleDescription_;
};

// A control that can take the focus and has a place in the tab order.
class TWinControl : public TControl {
public:
    // Position in the form's tab order; controls with equal values keep their
    // creation order. Read when the form finishes loading.
    int TabOrder() const noexcept { return tabOrder_; }
    void SetTabOrder(int tabOrder) noexcept { tabOrder_ = tabOrder; }

    // Whether the control has the keyboard focus (its window is active).
    bool Focused() const;
    void SetFocus();

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;

protected:
    using TControl::TControl;

private:
    int tabOrder_ = 0;
};

// A static text. An ampersand in the caption marks the accelerator of its
// FocusControl.
class TLabel final : public TControl {
public:
    static constexpr std::string_view StaticClassName = "TLabel";
    explicit TLabel(TControlParent& parent);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // The control the label names: screen readers announce the label's
    // caption for it. Named in the description, resolved once the form has
    // loaded (the control may come later in the description).
    TWinControl* FocusControl() const noexcept { return focusControl_; }
    void SetFocusControl(TWinControl* control);
    const std::string& FocusControlName() const noexcept { return focusControlName_; }

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    // Resolves FocusControlName to a control of the form that can take the focus.
    void Loaded() override;

private:
    TWinControl* focusControl_ = nullptr;
    std::string focusControlName_;
};

// A one-line entry field. OnChange fires after every change of the text:
// typed, pasted or set. Alt with a printable key that no button takes as its
// accelerator types nothing (it beeps); AltGr text types as usual.
class TEdit final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TEdit";
    explicit TEdit(TControlParent& parent);

    std::string Text() const;
    void SetText(const std::string& text);

    TNotifyEvent OnChange;

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    void Notify() noexcept override;
};

class TMemo;

// The lines of a memo.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    // Appends one line at the end.
    void Add(const std::string& line);
    // Empties the memo.
    void Clear();
    int Count() const;
    // Line index; raises vcl::Exception unless 0 <= index < Count().
    std::string operator[](int index) const;

private:
    TMemo& memo_;
};

// A multi-line text box without scroll bars whose lines wrap. Read-only, the
// user can still select its text with the mouse and the keyboard and copy it.
class TMemo final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TMemo";
    explicit TMemo(TControlParent& parent);

    TMemoLines Lines{*this};

    // The lines joined by line feeds.
    std::string Text() const;
    void Clear();

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
};

// A push button. An ampersand in the caption marks its Alt accelerator
// ("&Find": Alt+F), which presses it at once without moving the focus; "&&"
// is a literal ampersand. Never a default or cancel button: Enter and Escape
// do not press it.
class TButton final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TButton";
    explicit TButton(TControlParent& parent);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // Presses the button: OnClick runs, as for a click by the user.
    void Click();

    TNotifyEvent OnClick;

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    void Notify() noexcept override;
};

}  // namespace vcl
