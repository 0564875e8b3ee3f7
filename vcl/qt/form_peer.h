// The Qt backend's form window: a top-level QWidget whose size and place
// follow the frame the window system reports (see vcl/common/forms.h).
#pragma once

#include <memory>

#include "vcl/common/backend.h"

namespace vcl::qt {

// The window of a form; its close box and its controls' events go to site.
std::unique_ptr<FormPeer> CreateFormPeer(FormSite& site);

// Makes assistive technology see every form's window as a window named by
// its caption. Called once the toolkit is up.
void InstallFormAccessibility();

}  // namespace vcl::qt
