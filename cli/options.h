// The command line of rationary-cli: options and numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "query.h"

namespace rationary::cli {

enum class Format { Text, Tsv, Csv, Json };

struct Options {
    Format format = Format::Text;
    bool header = true;                    // tsv and csv only
    bool cf = false;                       // add the continued fraction of every fraction
    bool lenient = false;                  // read texts as the window's entry does
    std::optional<char> decimalSeparator;  // overrides the format's own rule
    // The threads that answer: 1 answers on the reading thread itself, 0
    // means one per processor (--jobs=0 or --jobs=auto).
    unsigned jobs = 1;
    // The texts to answer, in order; "-" stands for standard input. Empty
    // when no NUMBER was given: then standard input is read.
    std::vector<std::string> numbers;
    // The exact query and its modifiers; kind None for the window's list.
    QueryOptions query;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message;  // one line, without the program name
};

using Command = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments after the program name. GNU style long options: they
// may come anywhere before "--", "--name=value" and "--name value" are both
// accepted, and the first of --help, --version or a usage error, in argument
// order, decides; "-h" is --help. Every other argument that does not start
// with "--" ("-" and "-2.5" included) is a NUMBER.
Command ParseArguments(const std::vector<std::string_view>& arguments);

// The most threads --jobs can ask for.
inline constexpr unsigned kMaxJobs = 256;

extern const char* const kUsageLine;
std::string HelpText();
std::string VersionText();

}  // namespace rationary::cli
