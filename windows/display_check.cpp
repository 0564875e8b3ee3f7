// The display check of the program's start-up on Windows. A Win32 program
// always has a desktop of its window station to create its windows on, and
// creating a window never ends the process, so there is nothing to find out
// before the class library starts: a failure to create the window is an
// exception of the class library, shown and reported like any other.
#include "display_check.h"

namespace display_check {

std::string MissingDisplay(const std::string& /*program*/) { return {}; }

}  // namespace display_check
