/*
 * Converts text between UTF-8 and the API's wide text, turns the thread's last error into
 * exception text, and moves between RECTs and the class library's bounds.
 */
#include "vcl/win32/win32.h"

namespace vcl::win32 {

std::wstring Widen(std::string_view text)
{
    if (text.empty()) return {};
    // The first call, with no output buffer, returns the needed length in wide characters; the
    // second fills a string of exactly that size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string LastErrorText(std::string_view what)
{
    // Read before any other call can overwrite the thread's last error.
    const DWORD error = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = std::string(what) + " failed (error " + std::to_string(error) + ")";
    if (length != 0 && buffer != nullptr) {
        std::wstring message(buffer, length);
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
        text += ": " + Narrow(message);
    }
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the buffer, which LocalFree
    // releases.
    if (buffer != nullptr) LocalFree(buffer);
    return text;
}

TBounds ToBounds(const RECT& rect) noexcept
{
    // For example, RECT {10, 20, 110, 70} gives Left 10, Top 20, Width 100, Height 50.
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void PlaceWindow(HWND window, const TBounds& bounds) noexcept
{
    // Keeps the window's stacking order and does not activate it.
    SetWindowPos(window, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vcl::win32
