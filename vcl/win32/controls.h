// The controls that forms are built from, on the Win32 common controls:
// TLabel (STATIC), TEdit (EDIT), TMemo (multi-line read-only EDIT) and
// TButton (BUTTON).
//
// Contract:
//  - A control belongs to one form, which creates it (through the form
//    loader) and destroys it. Its window is a child of the form's window,
//    and Windows destroys it with that window.
//  - Positions and sizes are client coordinates of the form in pixels.
//  - Text is 8-bit: std::string holding UTF-8, converted to and from the
//    wide text of the Win32 API.
//  - Events (OnChange, OnClick) run through Application->CallHandler, so an
//    exception that leaves a handler is shown and goes no further. They do not
//    fire while the form is being loaded.
#pragma once

#include <string>
#include <string_view>

#include "vcl/core/classes.h"

struct HWND__;

namespace vcl {

class PropertyReader;
class TForm;

class TControl : public TComponent {
public:
    TForm& Form() const noexcept { return form_; }
    // The control's window, for the stand-in and for tests.
    HWND__* Handle() const noexcept { return handle_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    // What assistive technology announces for the control.
    const std::string& AccessibleName() const noexcept { return accessibleName_; }
    const std::string& AccessibleDescription() const noexcept { return accessibleDescription_; }

    // Reads one property of a form description; false when the class has no
    // property of that name.
    virtual bool ReadProperty(std::string_view name, const PropertyReader& value);
    // Called once for every control when the whole form has been read, in
    // creation order: resolves what the control's properties name (a control
    // may name one that comes later in the description). Raises
    // vcl::Exception, naming the property, for a name that cannot be used.
    virtual void Loaded() {}

    // A notification code of WM_COMMAND from the control's window.
    virtual void Notify(unsigned /*code*/) {}

protected:
    // Creates the child window of the given window class and styles.
    TControl(TForm& form, const wchar_t* windowClass, unsigned long style, unsigned long extendedStyle);

    // Calls an event handler, unless it is empty or the form is loading.
    void Fire(const TNotifyEvent& handler);

private:
    void Place(int left, int top, int width, int height);
    void SetAccessibleName(const std::string& name) { accessibleName_ = name; }
    void SetAccessibleDescription(const std::string& description) { accessibleDescription_ = description; }

    TForm& form_;
    HWND__* handle_;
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

    // Whether the control has the keyboard focus.
    bool Focused() const;
    void SetFocus();

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;

protected:
    using TControl::TControl;

private:
    int tabOrder_ = 0;
};

class TLabel final : public TControl {
public:
    static constexpr std::string_view StaticClassName = "TLabel";
    explicit TLabel(TForm& form);
    std::string_view ClassName() const override { return StaticClassName; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // The control the label names. Named in the description, resolved once
    // the form has loaded (the control may come later in the description).
    TWinControl* FocusControl() const noexcept { return focusControl_; }
    void SetFocusControl(TWinControl* control) noexcept { focusControl_ = control; }
    const std::string& FocusControlName() const noexcept { return focusControlName_; }

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    // Resolves FocusControlName to a control of the form that can take the focus.
    void Loaded() override;

private:
    TWinControl* focusControl_ = nullptr;
    std::string focusControlName_;
};

// A one-line entry field. OnChange fires after every change of the text:
// typed, pasted or set.
class TEdit final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TEdit";
    explicit TEdit(TForm& form);
    std::string_view ClassName() const override { return StaticClassName; }

    std::string Text() const;
    void SetText(const std::string& text);

    TNotifyEvent OnChange;

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    void Notify(unsigned code) override;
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
    // Line index, 0 <= index < Count().
    std::string operator[](int index) const;

private:
    TMemo& memo_;
};

// A multi-line text box without scroll bars whose lines wrap. Read-only, the
// user can still select its text with the mouse and the keyboard and copy it.
class TMemo final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TMemo";
    explicit TMemo(TForm& form);
    std::string_view ClassName() const override { return StaticClassName; }

    TMemoLines Lines{*this};

    // The lines joined by line feeds.
    std::string Text() const;
    void Clear();

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
};

// A push button. An ampersand in the caption marks its Alt accelerator
// ("&Find": Alt+F); "&&" is a literal ampersand. Never a default or cancel
// button: Enter and Escape do not press it.
class TButton final : public TWinControl {
public:
    static constexpr std::string_view StaticClassName = "TButton";
    explicit TButton(TForm& form);
    std::string_view ClassName() const override { return StaticClassName; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // The letter that '&' marks in the caption, lower case; 0 when none.
    char Accelerator() const noexcept { return accelerator_; }

    // Presses the button: OnClick runs, as for a click by the user.
    void Click();

    TNotifyEvent OnClick;

    bool ReadProperty(std::string_view name, const PropertyReader& value) override;
    void Notify(unsigned code) override;

private:
    char accelerator_ = 0;
};

}  // namespace vcl
