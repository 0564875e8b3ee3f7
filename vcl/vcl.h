// The class-library stand-in: everything a unit needs, from the backend of
// the platform being built for (Win32 on Windows, Qt 6 Widgets elsewhere).
// Both backends offer the same surface to units.
#pragma once

#if defined(_WIN32)
#include "vcl/win32/vcl.h"
#else
#include "vcl/qt/vcl.h"
#endif
