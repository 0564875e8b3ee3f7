// The native types of the headless backend: controls and forms are
// headless::Window objects (vcl/headless/backend.h); a frame is the class
// library's TMargins.
#pragma once

#include "vcl/common/geometry.h"

namespace vcl {

namespace headless {
class Window;
}

using NativeWidget = headless::Window*;
using NativeMargins = TMargins;

}  // namespace vcl
