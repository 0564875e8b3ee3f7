// Forms: TForm, the top-level window that holds controls. A form class
// publishes its controls and handlers through FormClass (form_class.h).
//
// Geometry: Left, Top, Width and Height are the outer rectangle of the
// window, frame included, in logical pixels; the controls are placed in
// client coordinates.
//  - Win32: the frame and caption bar are those Windows measures.
//  - Qt: the frame is the one the window system reports (under X the window
//    manager's _NET_FRAME_EXTENTS, which the toolkit reads) once the window
//    is shown and framed; the client area, which is what the toolkit sizes,
//    is then the outer rectangle less that frame, so the window occupies
//    exactly Width x Height on the screen. Until a frame is reported, and
//    wherever there is none (no window manager, the offscreen platform), the
//    frame is the classic one the forms were designed in: 4-pixel borders
//    and a 26-pixel caption bar, so the client area is (Width - 8) x
//    (Height - 34), and that frame is the smallest size a description may
//    give. poScreenCenter centres the outer rectangle when the frame is real
//    and the client area when it is not (a window without a frame shows just
//    its client area).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/common/backend.h"
#include "vcl/common/bounds.h"
#include "vcl/common/controls.h"
#include "vcl/core/classes.h"
#include "vcl/core/form_class.h"

namespace vcl {

class PropertyReader;

enum class TPosition {
    poDesigned,      // at Left, Top
    poScreenCenter,  // centred on the primary screen when shown
};

class TForm : public TControlParent, public TWindowBounds, private FormSite {
public:
    static constexpr std::string_view StaticClassName = "TForm";

    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // The class it was loaded as ("TForm1"), else "TForm".
    std::string_view ClassName() const override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // Left, Top, Width and Height (TWindowBounds): the outer rectangle.
    int ClientWidth() const;
    int ClientHeight() const;
    // The frame that Left, Top, Width and Height include: the reported one,
    // else the backend's model.
    NativeMargins Frame() const;
    // Whether the window system has reported a frame for the shown window.
    bool FrameReported() const;

    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition position) noexcept { position_ = position; }

    TFont Font() const;
    // Applies to the form and every control.
    void SetFont(const TFont& font);

    bool Visible() const;
    // Places the window (see Position), shows it and gives the focus to the
    // first control in tab order.
    void Show();
    // The main form: ends the application once control is back in its event
    // loop; the window stays as it is until then. Any other form: hides it.
    // The window's close box does the same. A form is never destroyed by
    // closing it.
    void Close() noexcept;

    // The control that has, or will get when the window is active, the focus.
    TWinControl* ActiveControl() const;
    // The controls in creation order.
    const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return controls_; }
    TControl* FindComponent(std::string_view name) const noexcept override;

    // The top-level window (a QWidget on Qt, a window on Win32), for the
    // stand-in and for tests.
    NativeWidget Window() const noexcept { return peer_->Native(); }
    FormPeer& Peer() const noexcept override { return *peer_; }

    // Used by the form loader.
    bool EventsEnabled() const noexcept override { return !loading_ && !destroying_; }
    void BeginLoading(std::string className);
    void EndLoading();
    TControl& InsertControl(std::unique_ptr<TControl> control);
    virtual bool ReadProperty(std::string_view name, const PropertyReader& value);

private:
    // FormSite: what the window tells the form.
    void CloseRequested() noexcept override { Close(); }
    void ControlEvent(ControlPeer& control) noexcept override;
    void ReportException(const std::exception& e) noexcept override;

    WindowPeer& BoundsPeer() const noexcept override { return *peer_; }
    std::vector<TWinControl*> TabOrderList() const;
    std::vector<ControlPeer*> TabOrderPeers() const;

    std::unique_ptr<FormPeer> peer_;  // destroyed before controls_, see ~TForm
    std::vector<std::unique_ptr<TControl>> controls_;
    std::string className_;
    TPosition position_ = TPosition::poDesigned;
    bool loading_ = false;
    bool destroying_ = false;
};

}  // namespace vcl
