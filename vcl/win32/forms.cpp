#include "vcl/win32/win32.h"

#include "vcl/win32/forms.h"

#include <algorithm>

#include "vcl/core/exception.h"
#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/form_loader.h"

namespace vcl {

const FormClass::FieldBinding* FormClass::FindField(std::string_view name) const noexcept
{
    for (const FieldBinding& field : fields_) {
        if (SameText(field.name, name)) return &field;
    }
    return nullptr;
}

const FormClass::HandlerBinding* FormClass::FindHandler(std::string_view name) const noexcept
{
    for (const HandlerBinding& handler : handlers_) {
        if (SameText(handler.name, name)) return &handler;
    }
    return nullptr;
}

void TForm::FontDeleter::operator()(HFONT__* font) const noexcept
{
    DeleteObject(font);
}

TForm::TForm(TComponent* Owner) : TComponent(Owner)
{
    // A sizeable window with a caption, the system menu, minimise and
    // maximise boxes; a control parent, so that the dialog manager walks
    // its controls.
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"VclForm", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr),
                              this);
    if (window_ == nullptr) throw Exception(win32::LastErrorText("Creating the form window"));
    ApplyFont();
}

TForm::~TForm()
{
    // The window goes first and takes the controls' windows with it; no
    // event fires meanwhile.
    destroying_ = true;
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    controls_.clear();
}

std::string_view TForm::ClassName() const
{
    return className_.empty() ? StaticClassName : std::string_view(className_);
}

std::string TForm::Caption() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return win32::Narrow(text);
}

void TForm::SetCaption(const std::string& caption)
{
    SetWindowTextW(window_, win32::Widen(caption).c_str());
}

namespace {

RECT OuterRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace

int TForm::Left() const
{
    return OuterRect(window_).left;
}

int TForm::Top() const
{
    return OuterRect(window_).top;
}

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
    SetWindowPos(window_, nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetTop(int top)
{
    SetWindowPos(window_, nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetWidth(int width)
{
    SetWindowPos(window_, nullptr, 0, 0, width, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetHeight(int height)
{
    SetWindowPos(window_, nullptr, 0, 0, Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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

void TForm::ApplyFont()
{
    const int weight = font_.Bold ? FW_BOLD : FW_NORMAL;
    HFONT font = CreateFontW(font_.Height, 0, 0, 0, weight, font_.Italic, font_.Underline, font_.StrikeOut,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, win32::Widen(font_.Name).c_str());
    if (font == nullptr) throw Exception(win32::LastErrorText("Creating the font " + font_.Name));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const auto& control : controls_) {
        SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    fontHandle_.reset(font);  // the previous font is no longer selected by anyone
}

bool TForm::Visible() const
{
    return IsWindowVisible(window_) != FALSE;
}

void TForm::PlaceOnScreenCentre()
{
    // The work area of the primary monitor: the screen less the task bar.
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int left = area.left + (area.right - area.left - Width()) / 2;
    const int top = area.top + (area.bottom - area.top - Height()) / 2;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show()
{
    if (position_ == TPosition::poScreenCenter) PlaceOnScreenCentre();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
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
    if (focus == nullptr || GetAncestor(focus, GA_ROOT) != window_) focus = lastFocus_;
    return dynamic_cast<TWinControl*>(ControlOf(focus));
}

TControl* TForm::FindComponent(std::string_view name) const noexcept
{
    for (const auto& control : controls_) {
        if (SameText(control->Name(), name)) return control.get();
    }
    return nullptr;
}

std::vector<TWinControl*> TForm::TabOrderList() const
{
    std::vector<TWinControl*> list;
    for (const auto& control : controls_) {
        if (auto* winControl = dynamic_cast<TWinControl*>(control.get())) list.push_back(winControl);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

void TForm::BeginLoading(std::string className)
{
    className_ = std::move(className);
    loading_ = true;
}

void TForm::EndLoading()
{
    for (const auto& control : controls_) {
        auto* label = dynamic_cast<TLabel*>(control.get());
        if (label == nullptr || label->FocusControlName().empty()) continue;
        auto* target = dynamic_cast<TWinControl*>(FindComponent(label->FocusControlName()));
        if (target == nullptr) {
            throw Exception(Name() + "." + label->Name() + ".FocusControl: the form has no control " +
                            label->FocusControlName() + " that can take the focus");
        }
        label->SetFocusControl(target);
    }
    // The dialog manager moves the focus in the windows' Z order: put the
    // controls that take the focus there in tab order, each label just
    // before the control it names.
    HWND previous = HWND_TOP;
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
    loading_ = false;
}

TControl& TForm::InsertControl(std::unique_ptr<TControl> control)
{
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), FALSE);
    controls_.push_back(std::move(control));
    return *controls_.back();
}

bool TForm::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "Left")) {
        SetLeft(value.Integer(-32768, 32767));
    } else if (SameText(name, "Top")) {
        SetTop(value.Integer(-32768, 32767));
    } else if (SameText(name, "Width")) {
        SetWidth(value.Integer(0, 32767));
    } else if (SameText(name, "Height")) {
        SetHeight(value.Integer(0, 32767));
    } else if (SameText(name, "Caption")) {
        SetCaption(value.String());
    } else if (SameText(name, "Position")) {
        const std::string position = value.Identifier();
        if (SameText(position, "poDesigned")) {
            SetPosition(TPosition::poDesigned);
        } else if (SameText(position, "poScreenCenter")) {
            SetPosition(TPosition::poScreenCenter);
        } else {
            value.Unsupported();
        }
    } else if (SameText(name, "Font.Name")) {
        TFont font = font_;
        font.Name = value.String();
        SetFont(font);
    } else if (SameText(name, "Font.Height")) {
        TFont font = font_;
        font.Height = value.Integer(-1000, -1);
        SetFont(font);
    } else if (SameText(name, "Font.Style")) {
        TFont font = font_;
        font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
        for (const std::string& style : value.Set()) {
            if (SameText(style, "fsBold")) {
                font.Bold = true;
            } else if (SameText(style, "fsItalic")) {
                font.Italic = true;
            } else if (SameText(style, "fsUnderline")) {
                font.Underline = true;
            } else if (SameText(style, "fsStrikeOut")) {
                font.StrikeOut = true;
            } else {
                value.Unsupported();
            }
        }
        SetFont(font);
    } else if (SameText(name, "Font.Color")) {
        // The system's window text colour is the only one forms use.
        if (!SameText(value.Identifier(), "clWindowText")) value.Unsupported();
    } else if (SameText(name, "Font.Charset")) {
        // Text is Unicode to the API whatever the character set asked for.
        const std::string charset = value.Identifier();
        if (!SameText(charset, "DEFAULT_CHARSET") && !SameText(charset, "ANSI_CHARSET")) value.Unsupported();
    } else if (SameText(name, "PixelsPerInch")) {
        // Positions are pixels at 96 per inch: a form designed at 96 needs
        // no scaling, and none other is supported.
        if (value.Integer(1, 10000) != 96) value.Unsupported();
    } else if (SameText(name, "TextHeight")) {
        // The designer's text height, which scaling would compare against.
        value.Integer(1, 1000);
    } else {
        return false;
    }
    return true;
}

std::intptr_t __stdcall TForm::WindowProcedure(HWND__* window, unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ == nullptr) return DefWindowProcW(window, message, wParam, lParam);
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
            if (focus != nullptr && ControlOf(focus) != nullptr) lastFocus_ = focus;
        } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (lastFocus_ != nullptr && IsWindow(lastFocus_)) SetFocus(lastFocus_);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace vcl
