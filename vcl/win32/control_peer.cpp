#include "vcl/win32/win32.h"

#include "vcl/win32/control_peer.h"

#include <vector>

#include "vcl/core/exception.h"
#include "vcl/core/identifiers.h"

namespace vcl::win32 {

namespace {

struct WindowClass {
    const wchar_t* name;
    unsigned long style;
    unsigned long extendedStyle;
};

WindowClass ClassOf(TControlKind kind)
{
    switch (kind) {
        // A static text; '&' marks a mnemonic as in buttons.
        case TControlKind::Label: return {L"STATIC", SS_LEFT, 0};
        case TControlKind::Edit: return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        // Multi-line, wrapping at the right edge (no ES_AUTOHSCROLL), no scroll
        // bars (no WS_VSCROLL or WS_HSCROLL); it still scrolls to the caret.
        case TControlKind::Memo:
            return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE};
        case TControlKind::Button: return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    }
    return {L"STATIC", 0, 0};
}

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
        lines.push_back(Narrow(std::wstring_view(text).substr(start, end - start)));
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

// The letter that '&' marks in a caption, lower case; 0 when none. "&&" is
// a literal ampersand.
char AcceleratorOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        const char next = caption[i + 1];
        if (next == '&') {
            ++i;
            continue;
        }
        const auto byte = static_cast<unsigned char>(next);
        return byte < 0x80 && byte > 0x20 ? LowerAscii(next) : 0;
    }
    return 0;
}

}  // namespace

ControlPeer::ControlPeer(FormSite& site, TControlKind kind, HWND__* window, int id) : site_(site), kind_(kind)
{
    const WindowClass windowClass = ClassOf(kind);
    handle_ = CreateWindowExW(windowClass.extendedStyle, windowClass.name, L"",
                              WS_CHILD | WS_VISIBLE | windowClass.style, 0, 0, 0, 0, window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) throw Exception(LastErrorText("Creating a " + Narrow(windowClass.name) + " window"));
    if (kind == TControlKind::Memo) {
        // No limit of 32767 characters.
        SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(handle_, &MemoProcedure, 1, 0);
    }
}

TBounds ControlPeer::Bounds() const { return ToBounds(ChildRect(handle_)); }

void ControlPeer::SetBounds(const TBounds& bounds) { PlaceWindow(handle_, bounds); }

std::string ControlPeer::Text() const
{
    if (kind_ != TControlKind::Memo) return Narrow(WindowText(handle_));
    std::string text;
    const std::vector<std::string> lines = SplitLines(WindowText(handle_));
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

void ControlPeer::SetText(const std::string& text)
{
    // An edit reports EN_CHANGE after it, so its event fires as for typing;
    // BUTTON and STATIC underline the letter after '&' themselves.
    SetWindowTextW(handle_, Widen(text).c_str());
    if (kind_ == TControlKind::Button) accelerator_ = AcceleratorOf(text);
}

bool ControlPeer::Focused() const { return GetFocus() == handle_; }

void ControlPeer::SetFocus() { ::SetFocus(handle_); }

bool ControlPeer::ReadOnly() const { return (GetWindowLongPtrW(handle_, GWL_STYLE) & ES_READONLY) != 0; }

void ControlPeer::SetReadOnly(bool readOnly)
{
    // A read-only EDIT still lets the user select its text with the mouse
    // and the keyboard and copy it.
    SendMessageW(handle_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void ControlPeer::AddLine(const std::string& line)
{
    const int length = GetWindowTextLengthW(handle_);
    std::wstring text = Widen(line);
    if (length > 0) text.insert(0, L"\r\n");
    // Replace the empty selection at the end; the caret follows the text.
    SendMessageW(handle_, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageW(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

int ControlPeer::LineCount() const { return static_cast<int>(SplitLines(WindowText(handle_)).size()); }

std::string ControlPeer::Line(int index) const
{
    return SplitLines(WindowText(handle_)).at(static_cast<std::size_t>(index));
}

void ControlPeer::Click()
{
    if (kind_ == TControlKind::Button) site_.ControlEvent(*this);
}

void ControlPeer::Notify(unsigned code) noexcept
{
    if ((kind_ == TControlKind::Edit && code == EN_CHANGE) || (kind_ == TControlKind::Button && code == BN_CLICKED)) {
        site_.ControlEvent(*this);
    }
}

}  // namespace vcl::win32
