// The native types of the Qt backend: a control's widget and a form's
// top-level widget are QWidgets; a frame is a QMargins.
#pragma once

#include <QMargins>

class QWidget;

namespace vcl {

using NativeWidget = QWidget*;
using NativeMargins = QMargins;

}  // namespace vcl
