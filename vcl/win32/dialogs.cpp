/*
 * Shows the text in an information message box titled with the application's title.
 */
#include "vcl/win32/dialogs.h"

#include "vcl/win32/application.h"

namespace vcl {

void ShowMessage(const std::string& text)
{
    Application->MessageBox({Application->Title, text, TMessageKind::Information});
}

}  // namespace vcl
