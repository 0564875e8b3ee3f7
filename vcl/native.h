// The native types of the backend being built for: NativeWidget, what a
// control's Widget() and a form's Window() return, and NativeMargins, what a
// form's Frame() returns. The headless backend when VCL_HEADLESS is defined
// (its windows are headless::Window objects, vcl/headless/backend.h), else
// Win32 on Windows (windows, HWND) and Qt 6 Widgets elsewhere (QWidgets).
#pragma once

#if defined(VCL_HEADLESS) || defined(_WIN32)
#include "vcl/common/geometry.h"
#else
#include <QMargins>
#endif

#if defined(VCL_HEADLESS)
namespace vcl::headless {
class Window;
}
#elif defined(_WIN32)
struct HWND__;
#else
class QWidget;
#endif

namespace vcl {

#if defined(VCL_HEADLESS)
using NativeWidget = headless::Window*;
#elif defined(_WIN32)
using NativeWidget = HWND__*;
#else
using NativeWidget = QWidget*;
#endif

#if defined(VCL_HEADLESS) || defined(_WIN32)
using NativeMargins = TMargins;
#else
using NativeMargins = QMargins;
#endif

}  // namespace vcl
