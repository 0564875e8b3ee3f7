// The Qt backend's form window: a top-level QWidget whose size and place
// follow the frame the window system reports (see vcl/common/forms.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>

#include "vcl/common/backend.h"
#include "vcl/qt/control_peer.h"

class QEvent;
class QWidget;

namespace vcl::qt {

class FormPeer final : public vcl::FormPeer {
public:
    // The classic frame the forms were designed in, used until a real one is
    // reported: 4-pixel borders and a 26-pixel caption bar.
    static constexpr int BorderWidth = 4;
    static constexpr int CaptionHeight = 26;

    explicit FormPeer(FormSite& site);
    ~FormPeer() override;

    vcl::ControlPeer& CreateControl(TControlKind kind) override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    TBounds Bounds() const override;
    void SetBounds(const TBounds& bounds) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    int MinWidth() const noexcept override { return 2 * BorderWidth; }
    int MinHeight() const noexcept override { return CaptionHeight + 2 * BorderWidth; }
    QMargins Frame() const override;
    bool FrameReported() const override;
    TFont Font() const override;
    void SetFontName(const std::string& name) override;
    void SetFontHeight(int height) override;
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override;
    bool Visible() const override;
    void Show(bool centre, const std::vector<vcl::ControlPeer*>& tabOrder) override;
    void Hide() override;
    void SetTabOrder(const std::vector<vcl::ControlPeer*>& tabOrder) override;
    vcl::ControlPeer* FocusedControl() const override;
    QWidget* Native() const noexcept override;

    // The form's top-level widget class (form_peer.cpp).
    class Window;

private:
    void PlaceOnScreenCentre();
    // The outer rectangle as set, applied to the client area through Frame().
    void ApplyOuter();
    // While the window is being placed after Show: adopts a newly reported
    // frame by sizing and placing the client area again.
    void AdoptReportedFrame();
    void WindowEvent(const QEvent& event);

    FormSite& site_;
    std::unique_ptr<QWidget> window_;  // takes the controls' widgets with it
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    bool centre_ = false;    // poScreenCenter, as of the last Show
    QRect outer_;            // Left, Top, Width, Height as set
    QMargins adoptedFrame_;  // the reported frame outer_ was last applied with
    bool placing_ = false;   // from Show until a frame has had time to arrive
};

// Makes assistive technology see every form's window as a window named by
// its caption. Called once the toolkit is up.
void InstallFormAccessibility();

}  // namespace vcl::qt
