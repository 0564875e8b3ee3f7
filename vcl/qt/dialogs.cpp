/*
 * Shows text in an information message box titled with the application's title.
 */
#include "vcl/qt/dialogs.h"

#include "vcl/qt/application.h"

namespace vcl {

void ShowMessage(const std::string& text)
{
    Application->MessageBox({Application->Title, text, TMessageKind::Information});
}

}  // namespace vcl
