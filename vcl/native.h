// The native types of the backend being built for: NativeWidget (what a
// control's Widget() and a form's Window() return) and NativeMargins (a
// form's Frame()). The headless backend when VCL_HEADLESS is defined, else
// Win32 on Windows and Qt 6 Widgets elsewhere.
#pragma once

#if defined(VCL_HEADLESS)
#include "vcl/headless/native.h"
#elif defined(_WIN32)
#include "vcl/win32/native.h"
#else
#include "vcl/qt/native.h"
#endif
