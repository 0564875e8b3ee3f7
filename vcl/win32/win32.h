// windows.h for the backend's sources, included before anything else there.
// windows.h defines function-like names of the class library (MessageBox,
// FindResource) as macros for their -A/-W variants; they are undefined here,
// and the backend calls the wide functions by their full names.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#undef MessageBox
#undef FindResource

#include <string>
#include <string_view>

#include "vcl/common/geometry.h"

namespace vcl::win32 {

// UTF-8, the stand-in's 8-bit text, to and from the wide text of the API.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The message of GetLastError(), for exceptions.
std::string LastErrorText(std::string_view what);

// A window's rectangle as the class library's bounds, and placing a window
// at bounds (in its parent's client coordinates for a child window).
TBounds ToBounds(const RECT& rect) noexcept;
void PlaceWindow(HWND window, const TBounds& bounds) noexcept;

}  // namespace vcl::win32
