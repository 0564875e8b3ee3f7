// The Qt backend's native controls: QLabel, QLineEdit, QPlainTextEdit and
// QPushButton, children of a form's top-level widget (Qt's parent ownership).
#pragma once

#include <string>

#include "vcl/common/backend.h"

class QWidget;

namespace vcl::qt {

class ControlPeer final : public vcl::ControlPeer {
public:
    // Creates the widget as a child of window; events go to site.
    ControlPeer(FormSite& site, TControlKind kind, QWidget* window);

    TControlKind Kind() const noexcept override { return kind_; }
    TBounds Bounds() const override;
    void SetBounds(const TBounds& bounds) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetAccessibleName(const std::string& name) override;
    void SetAccessibleDescription(const std::string& description) override;
    bool Focused() const override;
    void SetFocus() override;
    bool ReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    void AddLine(const std::string& line) override;
    int LineCount() const override;
    std::string Line(int index) const override;
    void SetBuddy(vcl::ControlPeer* control) override;
    void Click() override;
    NativeWidget Native() const noexcept override { return widget_; }

    // Whether Tab moves the focus to the control.
    bool TakesTabFocus() const;

private:
    FormSite& site_;
    TControlKind kind_;
    QWidget* widget_;  // owned by the form's window
};

}  // namespace vcl::qt
