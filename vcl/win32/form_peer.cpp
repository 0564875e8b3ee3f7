#include "vcl/win32/win32.h"

#include "vcl/win32/form_peer.h"

#include <algorithm>

#include "vcl/core/exception.h"

namespace vcl::win32 {

namespace {

RECT OuterRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Whether the key message is Enter or Escape, which press no button here.
bool IsEnterOrEscape(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) return false;
    if (message.message == WM_CHAR) return message.wParam == L'\r' || message.wParam == 0x1B;
    return message.wParam == VK_RETURN || message.wParam == VK_ESCAPE;
}

}  // namespace

void FormPeer::FontDeleter::operator()(HFONT__* font) const noexcept { DeleteObject(font); }

FormPeer::FormPeer(FormSite& site) : site_(site)
{
    // A sizeable window with a caption, the system menu, minimise and
    // maximise boxes; a control parent, so that the dialog manager walks
    // its controls.
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, WindowClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                        CW_USEDEFAULT, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) throw Exception(LastErrorText("Creating the form window"));
    ApplyFont();
}

FormPeer::~FormPeer()
{
    // The window takes the controls' windows with it; no message reaches
    // this peer meanwhile.
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

vcl::ControlPeer& FormPeer::CreateControl(TControlKind kind)
{
    auto control = std::make_unique<ControlPeer>(site_, kind, window_, nextControlId_++);
    SendMessageW(control->Native(), WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), FALSE);
    controls_.push_back(std::move(control));
    return *controls_.back();
}

std::string FormPeer::Caption() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void FormPeer::SetCaption(const std::string& caption) { SetWindowTextW(window_, Widen(caption).c_str()); }

TBounds FormPeer::Bounds() const { return ToBounds(OuterRect(window_)); }

void FormPeer::SetBounds(const TBounds& bounds) { PlaceWindow(window_, bounds); }

int FormPeer::ClientWidth() const
{
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect.right;
}

int FormPeer::ClientHeight() const
{
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect.bottom;
}

TMargins FormPeer::Frame() const
{
    const RECT outer = OuterRect(window_);
    RECT client{};
    GetClientRect(window_, &client);
    MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    return {client.left - outer.left, client.top - outer.top, outer.right - client.right, outer.bottom - client.bottom};
}

bool FormPeer::FrameReported() const { return Visible(); }

void FormPeer::SetFontName(const std::string& name)
{
    font_.Name = name;
    ApplyFont();
}

void FormPeer::SetFontHeight(int height)
{
    font_.Height = height;
    ApplyFont();
}

void FormPeer::SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut)
{
    font_.Bold = bold;
    font_.Italic = italic;
    font_.Underline = underline;
    font_.StrikeOut = strikeOut;
    ApplyFont();
}

void FormPeer::ApplyFont()
{
    const int weight = font_.Bold ? FW_BOLD : FW_NORMAL;
    HFONT font = CreateFontW(font_.Height, 0, 0, 0, weight, font_.Italic, font_.Underline, font_.StrikeOut,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, Widen(font_.Name).c_str());
    if (font == nullptr) throw Exception(LastErrorText("Creating the font " + font_.Name));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const auto& control : controls_) {
        SendMessageW(control->Native(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    fontHandle_.reset(font);  // the previous font is no longer selected by anyone
}

bool FormPeer::Visible() const { return IsWindowVisible(window_) != FALSE; }

void FormPeer::PlaceOnScreenCentre()
{
    // The work area of the primary monitor: the screen less the task bar.
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const TBounds bounds = Bounds();
    const int left = area.left + (area.right - area.left - bounds.Width) / 2;
    const int top = area.top + (area.bottom - area.top - bounds.Height) / 2;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::Show(bool centre, const std::vector<vcl::ControlPeer*>& tabOrder)
{
    if (centre) PlaceOnScreenCentre();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    if (lastFocus_ == nullptr) {
        for (vcl::ControlPeer* control : tabOrder) {
            HWND handle = control->Native();
            if (IsWindowEnabled(handle) && IsWindowVisible(handle)) {
                control->SetFocus();
                lastFocus_ = handle;
                break;
            }
        }
    }
    UpdateWindow(window_);
}

void FormPeer::Hide() { ShowWindow(window_, SW_HIDE); }

ControlPeer* FormPeer::ControlOf(HWND__* window) const noexcept
{
    if (window == nullptr) return nullptr;
    for (const auto& control : controls_) {
        if (control->Native() == window) return control.get();
    }
    return nullptr;
}

vcl::ControlPeer* FormPeer::FocusedControl() const
{
    HWND focus = GetFocus();
    if (focus == nullptr || GetAncestor(focus, GA_ROOT) != window_) focus = lastFocus_;
    return ControlOf(focus);
}

void FormPeer::SetTabOrder(const std::vector<vcl::ControlPeer*>& tabOrder)
{
    // The dialog manager moves the focus in the windows' Z order: put the
    // controls that take the focus there in tab order, each label just
    // before the control it names.
    HWND previous = HWND_TOP;
    auto place = [&previous](HWND window) {
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    };
    for (vcl::ControlPeer* control : tabOrder) {
        for (const auto& other : controls_) {
            if (other->Kind() == TControlKind::Label && other->Buddy() == control) place(other->Native());
        }
        place(control->Native());
    }
}

FormPeer* FormPeer::FromWindow(HWND__* window) noexcept
{
    if (window == nullptr ||
        GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&FormPeer::WindowProcedure)) {
        return nullptr;
    }
    return reinterpret_cast<FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool FormPeer::PreTranslate(MSG& message)
{
    // Alt+letter presses the button that marks the letter, at once.
    if (message.message == WM_SYSCHAR && message.wParam < 0x80) {
        char letter = static_cast<char>(message.wParam);
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        for (const auto& control : controls_) {
            if (control->Kind() == TControlKind::Button && control->Accelerator() == letter &&
                IsWindowEnabled(control->Native()) && IsWindowVisible(control->Native())) {
                control->Click();
                return true;
            }
        }
    }
    // Ctrl+A selects the whole text of an entry field or memo, which the
    // EDIT control itself does not do everywhere.
    if (message.message == WM_CHAR && message.wParam == 0x01) {
        if (const ControlPeer* control = ControlOf(message.hwnd);
            control != nullptr && (control->Kind() == TControlKind::Edit || control->Kind() == TControlKind::Memo)) {
            SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
            return true;
        }
    }
    // Enter and Escape go to the focused control alone: the dialog
    // manager would press the focused button or send IDOK or IDCANCEL.
    return !IsEnterOrEscape(message) && IsDialogMessageW(window_, &message);
}

std::intptr_t __stdcall FormPeer::WindowProcedure(HWND__* window, unsigned message, std::uintptr_t wParam,
                                                  std::intptr_t lParam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        form->site_.ReportException(e);
    } catch (...) {
        form->site_.ReportException(Exception("An unknown exception left the form's window procedure"));
    }
    return 0;
}

std::intptr_t FormPeer::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
        case WM_CLOSE:
            // The close box: as Close, never DestroyWindow.
            site_.CloseRequested();
            return 0;
        case WM_COMMAND:
            // Notifications of the controls; IDOK and IDCANCEL from the dialog
            // manager, which have no control, are dropped.
            if (ControlPeer* control = ControlOf(reinterpret_cast<HWND>(lParam))) control->Notify(HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Read-only memos keep the window colour, as writable ones.
            const ControlPeer* control = ControlOf(reinterpret_cast<HWND>(lParam));
            if (control != nullptr && control->Kind() == TControlKind::Memo) {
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
                if (focus != nullptr && ControlOf(focus) != nullptr) lastFocus_ = focus;
            } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
                SetFocus(lastFocus_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (lastFocus_ != nullptr && IsWindow(lastFocus_)) SetFocus(lastFocus_);
            return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace vcl::win32
