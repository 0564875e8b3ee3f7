// The application object, forms and controls of the backend being built
// (Win32 on Windows, Qt 6 Widgets elsewhere), for the sources of vcl/common:
// they are written once against what both backends declare alike and are
// compiled into each backend's library.
#pragma once

#if defined(_WIN32)
#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"
#else
#include "vcl/qt/application.h"
#include "vcl/qt/controls.h"
#include "vcl/qt/forms.h"
#endif
