// The class-library stand-in on the Win32 API: everything a unit needs.
#pragma once

#include "vcl/common/form_loader.h"
#include "vcl/core/classes.h"
#include "vcl/core/exception.h"
#include "vcl/win32/application.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/dialogs.h"
#include "vcl/win32/forms.h"
