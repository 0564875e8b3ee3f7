// The native types of the Win32 backend: controls and forms are windows
// (HWND); a frame is the class library's TMargins.
#pragma once

#include "vcl/common/geometry.h"

struct HWND__;

namespace vcl {

using NativeWidget = HWND__*;
using NativeMargins = TMargins;

}  // namespace vcl
