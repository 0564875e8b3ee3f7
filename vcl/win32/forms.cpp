/*
 * Implements TForm on a Win32 top-level window that the form owns. The constructor passes the form
 * as the creation parameter, WindowProcedure stores it in GWLP_USERDATA on WM_NCCREATE, and later
 * messages reach HandleMessage. Position and size are not cached: each read and write goes to the
 * window's outer rectangle. Each font change builds one new HFONT, sends it to the window and to
 * every control in controls_, and then keeps it in fontHandle_. The control that had the focus is
 * remembered in lastFocus_ when the form is deactivated and given the focus again on activation.
 */
#include "vcl/win32/win32.h"

#include "vcl/win32/forms.h"

#include <algorithm>

#include "vcl/core/exception.h"
#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"

namespace vcl {

// Frees the font when fontHandle_ is reset to a newer one or destroyed.
void TForm::FontDeleter::operator()(HFONT__* font) const noexcept { DeleteObject(font); }

TForm::TForm(TComponent* Owner) : TComponent(Owner)
{
    // A sizeable window with a caption, the system menu, minimise and
    // maximise boxes; a control parent, so that the dialog manager walks
    // its controls.
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, L"VclForm", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                        CW_USEDEFAULT, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // No TForm results from a failed creation, so the other members never meet a null window_.
    if (window_ == nullptr) throw Exception(win32::LastErrorText("Creating the form window"));
    // Needs window_ to exist, because it sends WM_SETFONT to it; controls_ is still empty here.
    ApplyFont();
}

TForm::~TForm()
{
    // The window goes first and takes the controls' windows with it; no
    // event fires meanwhile.
    destroying_ = true;
    if (window_ != nullptr) {
        // With the pointer cleared, WindowProcedure passes every message sent during DestroyWindow
        // straight to DefWindowProcW, so HandleMessage never runs on a form being destroyed.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // The child windows are already gone with the form window, so only the control objects remain
    // to free.
    controls_.clear();
}

std::string TForm::Caption() const
{
    // One extra character for the terminator. For "Form1": length 5, buffer 6, GetWindowTextW
    // returns 5, and resize drops the terminator.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return win32::Narrow(text);
}

void TForm::SetCaption(const std::string& caption) { SetWindowTextW(window_, win32::Widen(caption).c_str()); }

namespace {

RECT OuterRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace

// Screen coordinates of the outer rectangle, frame included. Width is right minus left, for
// example 420 - 100 = 320.
int TForm::Left() const { return OuterRect(window_).left; }

int TForm::Top() const { return OuterRect(window_).top; }

int TForm::Width() const
{
    const RECT rect = OuterRect(window_);
    return rect.right - rect.left;
}

int TForm::Height() const
{
    const RECT rect = OuterRect(window_);
    return rect.bottom - rect.top;
}

void TForm::SetLeft(int left)
{
    // SWP_NOSIZE ignores the zero size, and passing the current Top() means only the left edge
    // moves.
    SetWindowPos(window_, nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetTop(int top)
{
    SetWindowPos(window_, nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetWidth(int width)
{
    // SWP_NOMOVE ignores the zero position, and the current Height() is passed so that only the
    // width changes.
    SetWindowPos(window_, nullptr, 0, 0, width, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetHeight(int height)
{
    SetWindowPos(window_, nullptr, 0, 0, Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A client rectangle always starts at (0,0), so right is the width.
int TForm::ClientWidth() const
{
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect.right;
}

int TForm::ClientHeight() const
{
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect.bottom;
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    ApplyFont();
}

void TForm::SetFontName(const std::string& name)
{
    // Each setter changes one field of a copy and goes through SetFont, so the whole HFONT is
    // rebuilt every time.
    TFont font = font_;
    font.Name = name;
    SetFont(font);
}

void TForm::SetFontHeight(int height)
{
    TFont font = font_;
    font.Height = height;
    SetFont(font);
}

void TForm::SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut)
{
    TFont font = font_;
    font.Bold = bold;
    font.Italic = italic;
    font.Underline = underline;
    font.StrikeOut = strikeOut;
    SetFont(font);
}

void TForm::ApplyFont()
{
    const int weight = font_.Bold ? FW_BOLD : FW_NORMAL;
    // Height goes to GDI as lfHeight: a negative value asks for that character height in pixels, a
    // positive value for that cell height.
    HFONT font = CreateFontW(font_.Height, 0, 0, 0, weight, font_.Italic, font_.Underline, font_.StrikeOut,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, win32::Widen(font_.Name).c_str());
    // On failure the previous HFONT stays selected in every window and stays owned by fontHandle_.
    if (font == nullptr) throw Exception(win32::LastErrorText("Creating the font " + font_.Name));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const auto& control : controls_) {
        // The controls are redrawn with the new font (TRUE); the form window itself has no text
        // drawn by this font.
        SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // The old font is deleted only after no window uses it any more.
    fontHandle_.reset(font);  // the previous font is no longer selected by anyone
}

bool TForm::Visible() const { return IsWindowVisible(window_) != FALSE; }

void TForm::PlaceOnScreenCentre()
{
    // The work area of the primary monitor: the screen less the task bar.
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        // Falls back to the whole primary screen when the work area cannot be read.
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // For a work area 0..1920 wide and a form 320 wide: left = 0 + (1920 - 320) / 2 = 800.
    const int left = area.left + (area.right - area.left - Width()) / 2;
    const int top = area.top + (area.bottom - area.top - Height()) / 2;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show()
{
    if (position_ == TPosition::poScreenCenter) PlaceOnScreenCentre();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    // Only the first Show chooses the focus: the first control in TabOrderList that is enabled and
    // visible. Later shows rely on the restore done in WM_ACTIVATE.
    if (lastFocus_ == nullptr) {
        for (TWinControl* control : TabOrderList()) {
            if (IsWindowEnabled(control->Handle()) && IsWindowVisible(control->Handle())) {
                control->SetFocus();
                lastFocus_ = control->Handle();
                break;
            }
        }
    }
    UpdateWindow(window_);
}

void TForm::Close() noexcept
{
    // Closing the main form ends the application. Any other form is only hidden, not destroyed, so
    // it can be shown again.
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else {
        ShowWindow(window_, SW_HIDE);
    }
}

TControl* TForm::ControlOf(HWND__* window) const noexcept
{
    if (window == nullptr) return nullptr;
    for (const auto& control : controls_) {
        if (control->Handle() == window) return control.get();
    }
    return nullptr;
}

TWinControl* TForm::ActiveControl() const
{
    HWND focus = GetFocus();
    // When the focus is in another top-level window, the control remembered at deactivation is
    // reported instead. The result is null when that control is not a TWinControl.
    if (focus == nullptr || GetAncestor(focus, GA_ROOT) != window_) focus = lastFocus_;
    return dynamic_cast<TWinControl*>(ControlOf(focus));
}

void TForm::ApplyTabOrder()
{
    // The dialog manager moves the focus in the windows' Z order: put the
    // controls that take the focus there in tab order, each label just
    // before the control it names.
    HWND previous = HWND_TOP;
    // Each window is placed right after the one placed before it, starting at the top. With tab
    // order Edit1, Button1 and Label1 naming Edit1, the Z order becomes Label1, Edit1, Button1.
    auto place = [&previous](HWND window) {
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    };
    for (TWinControl* control : TabOrderList()) {
        for (const auto& other : controls_) {
            auto* label = dynamic_cast<TLabel*>(other.get());
            if (label != nullptr && label->FocusControl() == control) place(label->Handle());
        }
        place(control->Handle());
    }
}

TControl& TForm::InsertControl(std::unique_ptr<TControl> control)
{
    // A new control starts with the form's current font, and later ApplyFont calls reach it
    // through controls_.
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), FALSE);
    controls_.push_back(std::move(control));
    return *controls_.back();
}

std::intptr_t __stdcall TForm::WindowProcedure(HWND__* window, unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // lpCreateParams is the form passed by the constructor. Messages sent before WM_NCCREATE
        // find no pointer and go to DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is still null while CreateWindowExW runs, so messages sent during creation bypass
    // HandleMessage.
    if (form == nullptr || form->window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // No exception may leave a window procedure. It is shown to the user, and the message is
    // answered with 0.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception("An unknown exception left the form's window procedure"));
    }
    return 0;
}

std::intptr_t TForm::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
        case WM_CLOSE:
            // The close box: as Close, never DestroyWindow.
            Close();
            return 0;
        case WM_COMMAND:
            // Notifications of the controls; IDOK and IDCANCEL from the dialog
            // manager, which have no control, are dropped.
            if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) control->Notify(HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Read-only memos keep the window colour, as writable ones.
            if (dynamic_cast<TMemo*>(ControlOf(reinterpret_cast<HWND>(lParam))) != nullptr) {
                auto dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<std::intptr_t>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        }
        case WM_ACTIVATE:
            // Keep the focused control across deactivation (a message box, another
            // program) and give it back on return, as dialogs do.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // Only a control of this form is remembered; focus in any other window leaves
                // lastFocus_ as it was.
                if (focus != nullptr && ControlOf(focus) != nullptr) lastFocus_ = focus;
            } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
                SetFocus(lastFocus_);
                // Returning 0 skips DefWindowProcW, which would give the focus to the form window
                // instead.
                return 0;
            }
            break;
        case WM_SETFOCUS:
            // Focus given to the form window itself is handed on to the remembered control.
            if (lastFocus_ != nullptr && IsWindow(lastFocus_)) SetFocus(lastFocus_);
            return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace vcl
