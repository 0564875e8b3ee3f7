// Forms: TForm, the top-level window that holds controls, and FormClass, the
// table that binds a form class's published fields and handlers by name.
//
// A form class publishes its controls and handlers through a static Class():
//
//   class TForm1 : public vcl::TForm {
//   public:
//       vcl::TEdit* Edit1 = nullptr;
//       void Edit1Change(vcl::TObject* Sender);
//       explicit TForm1(vcl::TComponent* Owner) : TForm(Owner) {}
//       static vcl::FormClass Class() {
//           return vcl::FormClass("TForm1")
//               .Field("Edit1", &TForm1::Edit1)
//               .Handler("Edit1Change", &TForm1::Edit1Change);
//       }
//   };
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

#include "vcl/qt/classes.h"

class QEvent;
class QFont;
class QWidget;

namespace vcl {

class PropertyReader;
class TControl;
class TForm;
class TWinControl;

// The published fields and handlers of one form class.
class FormClass {
public:
    struct FieldBinding {
        std::string name;
        std::string_view className;                          // the field's control class
        std::function<bool(TForm&, TControl&)> bind;         // false: wrong control class
    };
    struct HandlerBinding {
        std::string name;
        std::function<TNotifyEvent(TForm&)> bind;            // the handler bound to a form
    };

    explicit FormClass(std::string name) : name_(std::move(name)) {}

    template <class Form, class Control>
    FormClass& Field(std::string name, Control* Form::*member)
    {
        static_assert(std::is_base_of_v<TForm, Form> && std::is_base_of_v<TControl, Control>);
        fields_.push_back({std::move(name), Control::StaticClassName, [member](TForm& form, TControl& control) {
                               auto* owner = dynamic_cast<Form*>(&form);
                               auto* typed = dynamic_cast<Control*>(&control);
                               if (owner == nullptr || typed == nullptr) return false;
                               owner->*member = typed;
                               return true;
                           }});
        return *this;
    }

    template <class Form>
    FormClass& Handler(std::string name, void (Form::*method)(TObject*))
    {
        static_assert(std::is_base_of_v<TForm, Form>);
        handlers_.push_back({std::move(name), [method](TForm& form) -> TNotifyEvent {
                                 auto* owner = dynamic_cast<Form*>(&form);
                                 if (owner == nullptr) return {};
                                 return [owner, method](TObject* sender) { (owner->*method)(sender); };
                             }});
        return *this;
    }

    const std::string& Name() const noexcept { return name_; }
    const std::vector<FieldBinding>& Fields() const noexcept { return fields_; }
    // nullptr when the class publishes no field or handler of that name.
    const FieldBinding* FindField(std::string_view name) const noexcept;
    const HandlerBinding* FindHandler(std::string_view name) const noexcept;

private:
    std::string name_;
    std::vector<FieldBinding> fields_;
    std::vector<HandlerBinding> handlers_;
};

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
