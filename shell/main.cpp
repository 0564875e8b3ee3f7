// The program's entry: start the application object, name it, build the
// main window and run the event loop until the main window closes.
#include <cstdio>
#include <string>
#include <string_view>

#include "Unit1.h"
#include "display_check.h"
#include "engine/render.h"
#include "rationary_resources.h"

using namespace vcl;

namespace {

// What --help prints.
constexpr std::string_view kHelp =
    "Usage: rationary [OPTION]...\n"
    "Open the Rationary window, which lists the fractions p/q in lowest terms, q up\n"
    "to 99,999, that lie closer to a typed number than the Hurwitz bound\n"
    "1/(sqrt(5)*q^2).\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "For the same lists in a terminal or a script, use rationary-cli; see\n"
    "rationary-cli(1). The window is described in rationary(1).\n";

// The answer to --help or --version, whichever comes first (options end at
// "--"), or nothing: every other argument is ignored.
std::string CommandLineAnswer(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (argument == "--help") return std::string(kHelp);
        if (argument == "--version") return "rationary " RATIONARY_VERSION "\n";
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const std::string answer = CommandLineAnswer(argc, argv); !answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
        std::fputs("rationary: write error\n", stderr);
        return 1;
    }
    // A program that could not open its window has failed: the start-up
    // error is shown, then the exit status says so.
    int status = 0;
    try {
        // The toolkit would abort when it finds no display; say which one
        // is missing and how to start the program instead.
        const std::string missing = display_check::MissingDisplay(argc > 0 ? argv[0] : "rationary");
        if (!missing.empty()) throw Exception(missing);
        // The desktop entry's name and the window icon, which Initialize
        // applies.
        rationary_resources::Register();
        Application->Initialize();
        // Results are shown with the decimal separator of the user's
        // regional settings; the entry accepts both separators regardless.
        rationary::DecimalSeparator = SystemDecimalSeparator();
        Application->Title = "Rationary";
        Application->CreateForm<TForm1>(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
        status = 1;
    }
    return status;
}
