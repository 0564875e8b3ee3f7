#include "vcl/win32/win32.h"

#include "vcl/win32/controls.h"

#include "vcl/core/exception.h"
#include "vcl/win32/forms.h"

namespace vcl {

namespace {

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The lines of an EDIT's text, which separates them by CR LF.
std::vector<std::string> SplitLines(const std::wstring& text)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(L"\r\n", start);
        lines.push_back(win32::Narrow(std::wstring_view(text).substr(start, end - start)));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;
}

// A memo hands Tab and Shift+Tab to the dialog manager, which moves the
// focus on, as in every other control; a multi-line EDIT would keep them.
LRESULT CALLBACK MemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                               DWORD_PTR /*data*/)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(window, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        }
        return code;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, &MemoProcedure, 1);
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// --- TControl ---

TControl::TControl(TForm& form, const wchar_t* windowClass, unsigned long style, unsigned long extendedStyle)
    : TComponent(&form), form_(form)
{
    const int id = form.NextControlId();
    handle_ = CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form.Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) {
        throw Exception(win32::LastErrorText("Creating a " + win32::Narrow(windowClass) + " window"));
    }
}

void TControl::Place(int left, int top, int width, int height)
{
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TControl::Left() const { return ChildRect(handle_).left; }

int TControl::Top() const { return ChildRect(handle_).top; }

int TControl::Width() const
{
    const RECT rect = ChildRect(handle_);
    return rect.right - rect.left;
}

int TControl::Height() const
{
    const RECT rect = ChildRect(handle_);
    return rect.bottom - rect.top;
}

void TControl::SetLeft(int left) { Place(left, Top(), Width(), Height()); }

void TControl::SetTop(int top) { Place(Left(), top, Width(), Height()); }

void TControl::SetWidth(int width) { Place(Left(), Top(), width, Height()); }

void TControl::SetHeight(int height) { Place(Left(), Top(), Width(), height); }

// --- TWinControl ---

bool TWinControl::Focused() const { return GetFocus() == Handle(); }

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

// --- TLabel ---

// A static text; '&' marks a mnemonic as in buttons.
TLabel::TLabel(TForm& form) : TControl(form, L"STATIC", SS_LEFT, 0) {}

std::string TLabel::Caption() const { return win32::Narrow(WindowText(Handle())); }

void TLabel::SetCaption(const std::string& caption) { SetWindowTextW(Handle(), win32::Widen(caption).c_str()); }

// --- TEdit ---

TEdit::TEdit(TForm& form) : TWinControl(form, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {}

std::string TEdit::Text() const { return win32::Narrow(WindowText(Handle())); }

void TEdit::SetText(const std::string& text)
{
    // EN_CHANGE follows, so OnChange fires as for typing.
    SetWindowTextW(Handle(), win32::Widen(text).c_str());
}

void TEdit::Notify(unsigned code)
{
    if (code == EN_CHANGE) Fire(OnChange);
}

// --- TMemo ---

// Multi-line, wrapping at the right edge (no ES_AUTOHSCROLL), no scroll bars
// (no WS_VSCROLL or WS_HSCROLL); it still scrolls to the caret.
TMemo::TMemo(TForm& form)
    : TWinControl(form, L"EDIT", WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE)
{
    // No limit of 32767 characters.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(Handle(), &MemoProcedure, 1, 0);
}

std::string TMemo::Text() const
{
    std::string text;
    const std::vector<std::string> lines = SplitLines(WindowText(Handle()));
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

void TMemo::Clear() { SetWindowTextW(Handle(), L""); }

bool TMemo::ReadOnly() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

void TMemo::SetReadOnly(bool readOnly)
{
    // A read-only EDIT still lets the user select its text with the mouse
    // and the keyboard and copy it.
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemoLines::Add(const std::string& line)
{
    HWND window = memo_.Handle();
    const int length = GetWindowTextLengthW(window);
    std::wstring text = win32::Widen(line);
    if (length > 0) text.insert(0, L"\r\n");
    // Replace the empty selection at the end; the caret follows the text.
    SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TMemoLines::Clear() { memo_.Clear(); }

int TMemoLines::Count() const { return static_cast<int>(SplitLines(WindowText(memo_.Handle())).size()); }

std::string TMemoLines::operator[](int index) const
{
    const std::vector<std::string> lines = SplitLines(WindowText(memo_.Handle()));
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) {
        throw Exception("Line index " + std::to_string(index) + " is out of range");
    }
    return lines[static_cast<std::size_t>(index)];
}

// --- TButton ---

TButton::TButton(TForm& form) : TWinControl(form, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0) {}

std::string TButton::Caption() const { return win32::Narrow(WindowText(Handle())); }

void TButton::SetCaption(const std::string& caption)
{
    // BUTTON underlines the letter after '&' itself; "&&" is a literal '&'.
    SetWindowTextW(Handle(), win32::Widen(caption).c_str());
    accelerator_ = 0;
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        const char next = caption[i + 1];
        if (next == '&') {
            ++i;
            continue;
        }
        const auto byte = static_cast<unsigned char>(next);
        if (byte < 0x80 && byte > 0x20) {
            accelerator_ = LowerAscii(next);
        }
        break;
    }
}

void TButton::Click() { Fire(OnClick); }

void TButton::Notify(unsigned code)
{
    if (code == BN_CLICKED) Fire(OnClick);
}

}  // namespace vcl
