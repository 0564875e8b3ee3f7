// Forms on the Win32 API: TForm, the top-level window that holds controls. A
// form class publishes its controls and handlers through FormClass
// (form_class.h).
//
// Geometry: Left, Top, Width and Height are the outer rectangle of the
// window, frame and caption bar included, as Windows itself measures it;
// the controls are placed in client coordinates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/core/classes.h"
#include "vcl/core/form_class.h"

struct HWND__;
struct HFONT__;

namespace vcl {

class PropertyReader;
class TControl;
class TForm;
class TWinControl;

enum class TPosition {
    poDesigned,      // at Left, Top
    poScreenCenter,  // centred on the primary monitor when shown
};

// The font of a form, which its controls share.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels without internal leading
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TForm : public TComponent {
public:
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

    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition position) noexcept { position_ = position; }

    const TFont& Font() const noexcept { return font_; }
    // Applies to the form and every control.
    void SetFont(const TFont& font);

    bool Visible() const;
    // Places the window (see Position), shows it and gives the focus to the
    // first control in tab order.
    void Show();
    // The main form: ends the application once control is back in its message
    // loop; the window stays as it is until then. Any other form: hides it.
    // The window's close box does the same. A form is never destroyed by
    // closing it.
    void Close() noexcept;

    // The control that has, or will get when the window is active, the focus.
    TWinControl* ActiveControl() const;
    // The controls in creation order.
    const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return controls_; }
    TControl* FindComponent(std::string_view name) const noexcept;
    // The control of a child window, nullptr for any other window.
    TControl* ControlOf(HWND__* window) const noexcept;

    // The top-level window, for the stand-in's controls and for tests.
    HWND__* Handle() const noexcept { return window_; }

    // Used by the form loader.
    // Events fire neither while the form loads nor while it is destroyed.
    bool EventsEnabled() const noexcept { return !loading_ && !destroying_; }
    void BeginLoading(std::string className);
    void EndLoading();
    TControl& InsertControl(std::unique_ptr<TControl> control);
    virtual bool ReadProperty(std::string_view name, const PropertyReader& value);
    // The identifier of the next child window; never IDOK or IDCANCEL, which
    // the dialog manager sends for Enter and Escape.
    int NextControlId() noexcept { return nextControlId_++; }

    // The form's window procedure, for the window class the application
    // registers.
    static std::intptr_t __stdcall WindowProcedure(HWND__* window, unsigned message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) noexcept;

private:
    // The smallest Width and Height a form description may set.
    static constexpr int MinWidth = 0;
    static constexpr int MinHeight = 0;

    // The toolkit's part of ReadProperty and EndLoading (forms.cpp).
    void SetFontName(const std::string& name);
    void SetFontHeight(int height);  // negative: character height in pixels without internal leading
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut);
    // Makes Tab move the focus in TabOrderList's order.
    void ApplyTabOrder();

    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    std::vector<TWinControl*> TabOrderList() const;
    void PlaceOnScreenCentre();
    void ApplyFont();

    struct FontDeleter {
        void operator()(HFONT__* font) const noexcept;
    };

    std::vector<std::unique_ptr<TControl>> controls_;
    HWND__* window_ = nullptr;  // destroyed with its children in ~TForm
    std::unique_ptr<HFONT__, FontDeleter> fontHandle_;
    TFont font_;
    std::string className_;
    TPosition position_ = TPosition::poDesigned;
    HWND__* lastFocus_ = nullptr;  // restored when the window is activated again
    int nextControlId_ = 100;
    bool loading_ = false;
    bool destroying_ = false;
};

}  // namespace vcl
