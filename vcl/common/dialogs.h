// Standard dialogs.
#pragma once

#include <string>

namespace vcl {

// A modal message box with the text and one OK button, captioned with the
// application's title; through the application's message-box hook when one
// is set.
void ShowMessage(const std::string& text);

}  // namespace vcl
