// The Win32 backend's native controls, on the common controls: STATIC
// (label), EDIT (entry field, and multi-line for a memo) and BUTTON. Each is
// a child window of its form's window, which Windows destroys with it.
#pragma once

#include <string>

#include "vcl/common/backend.h"

struct HWND__;

namespace vcl::win32 {

class ControlPeer final : public vcl::ControlPeer {
public:
    // Creates the child window of window with the given identifier; raises
    // vcl::Exception when it cannot. Events go to site.
    ControlPeer(FormSite& site, TControlKind kind, HWND__* window, int id);

    TControlKind Kind() const noexcept override { return kind_; }
    TBounds Bounds() const override;
    void SetBounds(const TBounds& bounds) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    // Windows' own controls announce their caption and text; the names are
    // kept by the control.
    void SetAccessibleName(const std::string&) override {}
    void SetAccessibleDescription(const std::string&) override {}
    bool Focused() const override;
    void SetFocus() override;
    bool ReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    void AddLine(const std::string& line) override;
    int LineCount() const override;
    std::string Line(int index) const override;
    void SetBuddy(vcl::ControlPeer* control) override { buddy_ = control; }
    void Click() override;
    HWND__* Native() const noexcept override { return handle_; }

    // A notification code of WM_COMMAND from the control's window.
    void Notify(unsigned code) noexcept;
    // A label's buddy, for the tab order.
    vcl::ControlPeer* Buddy() const noexcept { return buddy_; }
    // A button's: the letter that '&' marks in the caption, lower case; 0
    // when none.
    char Accelerator() const noexcept { return accelerator_; }

private:
    FormSite& site_;
    TControlKind kind_;
    HWND__* handle_;
    vcl::ControlPeer* buddy_ = nullptr;
    char accelerator_ = 0;
};

}  // namespace vcl::win32
