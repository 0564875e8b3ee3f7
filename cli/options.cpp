#include "options.h"

#include "text.h"

#ifndef RATIONARY_CLI_VERSION
#error "RATIONARY_CLI_VERSION must be defined by the build"
#endif

namespace rationary::cli {

const char* const kUsageLine = "Usage: rationary-cli [OPTION]... [NUMBER]...";

std::string HelpText()
{
    return std::string(kUsageLine) + "\n" +
           R"(List the fractions p/q in lowest terms, q up to 99,999, that lie closer to each
NUMBER than the Hurwitz bound 1/(sqrt(5)*q^2): the lines the Rationary window
lists for it. With no NUMBER, or where NUMBER is -, read one number per line
from standard input and answer each line as soon as it is read.

      --format=FORMAT        text (the default), tsv, csv or json (JSON Lines)
      --no-header            leave out the header row of tsv and csv
      --cf                   add the continued fraction [a0; a1, ...] of each
                               fraction
      --lenient              read every text as the window's entry does
      --decimal-separator=C  render decimals with C; by default text uses the
                               locale's separator, tsv, csv and json '.'
      --help                 display this help and exit
      --version              output version information and exit
      --                     end the options: every later argument is a NUMBER

Only arguments starting with -- are options, so -2.5 is a NUMBER.

A NUMBER is decimal digits with at most one '.' or ',', up to 999 characters;
any other text is reported on standard error and skipped, unless --lenient.

Exit status: 0 if every number was answered, 1 if a number was refused or was
too large (or on a read or write error), 2 for a usage error.
)";
}

std::string VersionText() { return std::string("rationary-cli ") + RATIONARY_CLI_VERSION + "\n"; }

namespace {

std::optional<Format> FormatNamed(std::string_view name)
{
    if (name == "text") return Format::Text;
    if (name == "tsv") return Format::Tsv;
    if (name == "csv") return Format::Csv;
    if (name == "json") return Format::Json;
    return std::nullopt;
}

// Separators the renderings can carry: one printable ASCII character, the
// same rule the window applies to the locale's separator.
bool IsUsableSeparator(std::string_view text) { return text.size() == 1 && text[0] > 0x20 && text[0] < 0x7F; }

}  // namespace

Command ParseArguments(const std::vector<std::string_view>& arguments)
{
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Only "--" starts an option: there are no one-letter options, so
        // "-2.5" is a NUMBER (refused for its sign, or 0 with --lenient).
        if (optionsEnded || !argument.starts_with("--")) {
            options.numbers.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);

        const bool takesValue = name == "--format" || name == "--decimal-separator";
        const bool isFlag =
            name == "--no-header" || name == "--cf" || name == "--lenient" || name == "--help" || name == "--version";
        if (!takesValue && !isFlag) {
            return UsageError{"unrecognized option " + QuoteForMessage(argument)};
        }
        if (isFlag && value) {
            return UsageError{"option " + QuoteForMessage(name) + " takes no value"};
        }
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                return UsageError{"option " + QuoteForMessage(name) + " needs a value"};
            }
            value = arguments[++i];
        }

        if (name == "--help") return ShowHelp{};
        if (name == "--version") return ShowVersion{};
        if (name == "--no-header") options.header = false;
        if (name == "--cf") options.cf = true;
        if (name == "--lenient") options.lenient = true;
        if (name == "--format") {
            const auto format = FormatNamed(*value);
            if (!format) {
                return UsageError{"invalid format " + QuoteForMessage(*value) + " (text, tsv, csv or json)"};
            }
            options.format = *format;
        }
        if (name == "--decimal-separator") {
            if (!IsUsableSeparator(*value)) {
                return UsageError{"invalid decimal separator " + QuoteForMessage(*value) +
                                  " (one printable ASCII character)"};
            }
            options.decimalSeparator = (*value)[0];
        }
    }
    return options;
}

}  // namespace rationary::cli
