// The class-library stand-in on Qt 6 Widgets: everything a unit needs.
#pragma once

#include "vcl/common/form_loader.h"
#include "vcl/core/classes.h"
#include "vcl/core/exception.h"
#include "vcl/qt/application.h"
#include "vcl/qt/controls.h"
#include "vcl/qt/dialogs.h"
#include "vcl/qt/forms.h"
