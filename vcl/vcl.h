// The class-library stand-in: everything a unit needs. The classes are
// declared once, in vcl/common; the backend of the build (Win32 on Windows,
// Qt 6 Widgets elsewhere, or the headless one) gives them their toolkit.
#pragma once

#include "vcl/common/application.h"
#include "vcl/common/controls.h"
#include "vcl/common/dialogs.h"
#include "vcl/common/form_loader.h"
#include "vcl/common/forms.h"
#include "vcl/core/classes.h"
#include "vcl/core/exception.h"
