// Whether the window can be opened at all, found out before the toolkit
// starts: Qt ends the process with abort() (and a core dump) when none of
// the platforms it tries can connect to its display.
#pragma once

#include <string>

namespace display_check {

// Tries the platforms in the order the toolkit will (QT_QPA_PLATFORM, a
// ';'-separated list, or else Wayland first when the session asks for it,
// then X). An X display is tried by connecting to it, a Wayland display
// likewise; platforms that need no display (offscreen, minimal, vnc, ...)
// always pass. Returns an empty string when one of them will do, else one
// line saying which displays could not be opened and how to start the
// program, named as `program`.
std::string MissingDisplay(const std::string& program);

}  // namespace display_check
