// The Qt backend's native controls: QLabel, QLineEdit, QPlainTextEdit and
// QPushButton, children of a form's top-level widget (Qt's parent ownership).
#pragma once

#include <memory>

#include "vcl/common/backend.h"

class QWidget;

namespace vcl::qt {

// The widget of that kind, a child of window; its events go to site.
std::unique_ptr<ControlPeer> CreateControlPeer(FormSite& site, TControlKind kind, QWidget* window);

}  // namespace vcl::qt
