/*
 * Shows an information message box, titled with Application->Title, through the application.
 */
#include "vcl/common/dialogs.h"

#include "vcl/common/application.h"

namespace vcl {

void ShowMessage(const std::string& text)
{
    Application->MessageBox({Application->Title, text, TMessageKind::Information});
}

}  // namespace vcl
