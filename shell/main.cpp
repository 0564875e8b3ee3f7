// The program's entry: start the application object, name it, build the
// main window and run the event loop until the main window closes.
#include "Unit1.h"
#include "engine/render.h"

using namespace vcl;

int main()
{
    try {
        Application->Initialize();
        // Results are shown with the decimal separator of the user's
        // regional settings; the entry accepts both separators regardless.
        rationary::DecimalSeparator = SystemDecimalSeparator();
        Application->Title = "Rationary";
        Application->CreateForm<TForm1>(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
