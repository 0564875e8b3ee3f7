// A program whose start-up fails inside CreateForm, written like the
// program's entry: the exception is shown (here on standard output, through
// the message-box hook), and the process then ends with status 0 while the
// toolkit is still up. Run by widgets_expect_output.cmake.
#include <cstdio>

#include "widgets_test_form.h"

using namespace vcl;

TBrokenTestForm* BrokenForm = nullptr;

int main()
{
    try {
        Application->Initialize();
        Application->Title = "Broken";
        Application->SetMessageBoxHook([](const TMessageBoxRequest& request) {
            std::printf("[%s] %s\n", request.Caption.c_str(), request.Text.c_str());
        });
        Application->CreateForm<TBrokenTestForm>(BrokenForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
