// Forms: TForm, the top-level window that holds controls. A form class
// publishes its controls and handlers through FormClass (form_class.h).
//
// Geometry: Left, Top, Width and Height are the outer rectangle of the
// window, frame included, in logical pixels. The frame is the one the window
// system reports (under X the window manager's _NET_FRAME_EXTENTS, which the
// toolkit reads) once the window is shown and framed; the client area, which
// is what the toolkit sizes, is then the outer rectangle less that frame, so
// the window occupies exactly Width x Height on the screen. Until a frame is
// reported, and wherever there is none (no window manager, the offscreen
// platform), the frame is the classic one the forms were designed in: 4-pixel
// borders and a 26-pixel caption bar (FrameWidth and FrameHeight below), so
// the client area is (Width - 8) x (Height - 34). poScreenCenter centres the
// outer rectangle when the frame is real and the client area when it is not
// (a window without a frame shows just its client area).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QMargins>
#include <QRect>

#include "vcl/core/classes.h"
#include "vcl/core/form_class.h"

class QEvent;
class QFont;
class QWidget;

namespace vcl {

class PropertyReader;
class TControl;
class TForm;
class TWinControl;

enum class TPosition {
    poDesigned,      // at Left, Top
    poScreenCenter,  // centred on the primary screen when shown
};

class TForm : public TComponent {
public:
    // The frame that Width and Height include.
    static constexpr int BorderWidth = 4;
    static constexpr int CaptionHeight = 26;
    static constexpr int FrameWidth = 2 * BorderWidth;                   // 8
    static constexpr int FrameHeight = CaptionHeight + 2 * BorderWidth;  // 34

    static constexpr std::string_view StaticClassName = "TForm";

    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // The class it was loaded as ("TForm1"), else "TForm".
    std::string_view ClassName() const override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    int ClientWidth() const;
    int ClientHeight() const;
    // The frame that Left, Top, Width and Height include: the reported one,
    // else the classic model.
    QMargins Frame() const;
    // Whether the window system has reported a frame for the shown window.
    bool FrameReported() const;

    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition position) noexcept { position_ = position; }

    QFont Font() const;
    void SetFont(const QFont& font);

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
    TControl* FindComponent(std::string_view name) const noexcept;

    // The top-level widget, for the stand-in's controls and for tests.
    QWidget* Window() const noexcept { return window_.get(); }

    // Used by the form loader.
    // Events fire neither while the form loads nor while it is destroyed.
    bool EventsEnabled() const noexcept { return !loading_ && !destroying_; }
    void BeginLoading(std::string className);
    void EndLoading();
    TControl& InsertControl(std::unique_ptr<TControl> control);
    virtual bool ReadProperty(std::string_view name, const PropertyReader& value);

    // The form's top-level widget class (forms.cpp).
    class FormWindow;

private:
    // The smallest Width and Height a form description may set: the frame.
    static constexpr int MinWidth = FrameWidth;
    static constexpr int MinHeight = FrameHeight;

    // The toolkit's part of ReadProperty and EndLoading (forms.cpp).
    void SetFontName(const std::string& name);
    void SetFontHeight(int height);  // negative: character height in pixels without internal leading
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut);
    // Makes Tab move the focus in TabOrderList's order.
    void ApplyTabOrder();

    std::vector<TWinControl*> TabOrderList() const;
    void PlaceOnScreenCentre();
    // The outer rectangle as set, applied to the client area through Frame().
    void ApplyOuter();
    // While the window is being placed after Show: adopts a newly reported
    // frame by sizing and placing the client area again.
    void AdoptReportedFrame();
    void WindowEvent(const QEvent& event);

    std::vector<std::unique_ptr<TControl>> controls_;
    std::unique_ptr<QWidget> window_;  // destroyed before controls_, see ~TForm
    std::string className_;
    TPosition position_ = TPosition::poDesigned;
    bool loading_ = false;
    bool destroying_ = false;
    QRect outer_;            // Left, Top, Width, Height as set
    QMargins adoptedFrame_;  // the reported frame outer_ was last applied with
    bool placing_ = false;   // from Show until a frame has had time to arrive
};

// Makes assistive technology see every form's window as a window named by
// its caption. Called once the toolkit is up (Application->Initialize).
void InstallFormAccessibility();

}  // namespace vcl
