/*
 * Turns the arguments after the program name into one Command, and builds the help and version
 * texts. ParseArguments reads each argument in turn. A NUMBER goes to Options::numbers. An option
 * is split into its name and value, classed as a flag or as an option that takes a value, and then
 * either applied to Options or, for a query option, passed to the query functions. The first -h,
 * --help, --version or usage error returns at once, so later arguments are never read. The query's
 * options as a whole are checked only after the last argument.
 */
#include "options.h"

#include "escape.h"

#ifndef RATIONARY_CLI_VERSION
#error "RATIONARY_CLI_VERSION must be defined by the build"
#endif

namespace rationary::cli {

// The usage line is shared with the usage error path of main, which prints it after the error
// message.
const char* const kUsageLine = "Usage: rationary-cli [OPTION]... [NUMBER]...";

std::string HelpText()
{
    // The usage line and the raw string are joined by one newline, and the raw string ends with
    // its own newline, so the help text ends with exactly one.
    return std::string(kUsageLine) + "\n" +
           R"(List the fractions p/q in lowest terms, q up to 99,999, that lie closer to each
NUMBER than the Hurwitz bound 1/(sqrt(5)*q^2): the lines the Rationary window
lists for it. With a query option, answer that question instead, exactly, on
the number read exactly. With no NUMBER, or where NUMBER is -, read one number
per line from standard input and answer each line as soon as it is read (at
a terminal: until the end of input, Ctrl+D).

Queries (one at most; each reads the exact number syntax below):
      --best                 the closest fraction with q <= --max-den
                               (Python's Fraction.limit_denominator)
      --best --all           every best approximation up to --max-den
      --convergents          the continued fraction's convergents
      --semiconvergents      the convergents and the semiconvergents
      --tolerance=T          the simplest fraction within T of the number;
                               T a number, or ending in % or ppm
      --grid=D               the nearest k/D, ties to even k
      --exact                the window's list, decided exactly

Modifiers of the queries:
      --max-den=N            denominators up to N (any size; 99999 by
                               default); without a query, N <= 99999 ends
                               the window's list at N
      --max-num=N            numerators up to N in magnitude (--best,
                               --convergents, --semiconvergents)
      --below, --above       only fractions <= or >= the number (every query
                               but --exact)
      --mixed                also show each fraction as a mixed number
      --max-bits=N           decide a real number such as pi with at most N
                               bits of working precision (65536 by default,
                               64 to 4194304)

Output:
      --format=FORMAT        text (the default), tsv, csv or json (JSON Lines:
                               one object a line)
      --no-header            leave out the header row of tsv and csv
      --cf                   add the continued fraction [a0; a1, ...] of each
                               fraction
      --decimal-separator=C  render decimals with C, one printable ASCII
                               character (a blank too) but a digit, a sign,
                               E or e; by default text uses the locale's
                               separator, tsv, csv and json '.'

Input and answering:
      --jobs=N               answer with N threads at once, the output still in
                               the input's order; 0 or auto: one per processor
                               (1 by default)
      --lenient              read every text as the window's entry does (not
                               with a query)
      --                     end the options: every later argument is a NUMBER

  -h, --help                 display this help and exit
      --version              output version information and exit

Only -h and the arguments starting with -- are options, so -2.5 is a NUMBER.

Without a query a NUMBER is decimal digits with at most one '.' or ',', up to
999 characters; any other text is reported on standard error and skipped
(--exact reads -2.5, 1/3 and 1e-5 exactly; --lenient reads every text as the
window's entry does).

The queries, and --max-den, --max-num, --grid and --tolerance, read exact
expressions of up to 10000 characters: numbers 3.14159, 2.5e-3, 0.1(6) = 1/6,
1_000_000, 0x1.8p-3, [3; 7, 16], 2 11/16; + - * / and ^ (2^3^2 = 512,
-3^2 = -9, 2^-2) with brackets; abs, floor, ceil, sqrt, cbrt, root(x, n), x^y;
binary64(x), binary32(x), the nearest double or float. The queries also read
real numbers: pi, e, phi, tau (pi and phi also as the Greek letters), exp, ln,
log(x) and log(x, b), log2, log10, sin, cos, tan, asin, acos, atan, atan2(y, x),
sinh, cosh, tanh: a number that is not rational by construction is enclosed ever more
tightly until its answer and every printed digit are known (json adds "value",
its first 40 digits, and "bits"); one that may be a fraction, sqrt(2)^2, cannot
be decided. Bounds are whole: --max-den=10^12. See the manual.

Exit status: 0 if every number was answered; 1 if a number was refused, could
not be decided within --max-bits or its answer is incomplete (too large for the
window's search, a list cut at 10000 fractions), or reading or writing failed;
2 for a usage error.
)";
}

// Without RATIONARY_CLI_VERSION the #error above stops the build, so this is always "rationary-cli
// ", that macro and a newline.
std::string VersionText() { return std::string("rationary-cli ") + RATIONARY_CLI_VERSION + "\n"; }

namespace {

// Matches the whole name exactly and with case: "TSV" or "json " gives nullopt, which the caller
// reports as an invalid format.
std::optional<Format> FormatNamed(std::string_view name)
{
    if (name == "text") return Format::Text;
    if (name == "tsv") return Format::Tsv;
    if (name == "csv") return Format::Csv;
    if (name == "json") return Format::Json;
    return std::nullopt;
}

// Separators the renderings can carry: one printable ASCII character, a
// blank included, but for what a reader would take for a part of the number
// (a digit, a sign, the exponent's E or e).
bool IsUsableSeparator(std::string_view text)
{
    // Exactly one byte: "" and longer texts are refused, a multi-byte UTF-8 character included.
    if (text.size() != 1) return false;
    const char c = text[0];
    // Keeps 0x20 through 0x7E, so the blank passes and control bytes and DEL do not. A byte of
    // 0x80 or more is negative where char is signed and fails the first test; otherwise it fails
    // the second.
    if (c < 0x20 || c >= 0x7F) return false;
    return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'E' && c != 'e';
}

// "auto" and "0" for one thread per processor (0 here), else 1 to kMaxJobs
// in decimal digits.
std::optional<unsigned> JobsNamed(std::string_view text)
{
    // Returns 0 for "auto", the same value the text "0" yields, so both mean one thread per
    // processor.
    if (text == "auto") return 0;
    // Three digits at most keep the sum below 1000, so the loop cannot overflow before the
    // kMaxJobs check; "" and "1024" are refused here.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned jobs = 0;
    for (const char c : text) {
        // Signs and blanks are refused, so "-1" and "+4" give nullopt; leading zeros are read, so
        // "007" is 7.
        if (c < '0' || c > '9') return std::nullopt;
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    // With kMaxJobs at 256, "300" is refused and "256" is kept.
    if (jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

}  // namespace

Command ParseArguments(const std::vector<std::string_view>& arguments)
{
    // Starts from the defaults of Options. An option given twice keeps its later value, because
    // each assignment below overwrites the last.
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Only "--" starts an option, and "-h": there are no other
        // one-letter options, so "-2.5" is a NUMBER (refused for its sign,
        // or 0 with --lenient).
        // "-h" is --help, as in every GNU program: no number is written so.
        if (!optionsEnded && argument == "-h") return ShowHelp{};
        if (optionsEnded || !argument.starts_with("--")) {
            // Kept in argument order, "-" among them; Run reads standard input at each "-".
            options.numbers.emplace_back(argument);
            continue;
        }
        // The first "--" is neither kept nor applied; a second "--" becomes a NUMBER, since
        // optionsEnded is tested first.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        // Split at the first '=' only: "--format=a=b" has the value "a=b", and "--cf=" has an
        // empty value that still counts as given.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);

        bool queryTakesValue = false;
        // The query functions decide whether a name is a query option and whether it takes a
        // value; every other name is listed below.
        const bool isQuery = IsQueryOption(name, &queryTakesValue);
        const bool takesValue =
            name == "--format" || name == "--decimal-separator" || name == "--jobs" || (isQuery && queryTakesValue);
        const bool isFlag = name == "--no-header" || name == "--cf" || name == "--lenient" || name == "--help" ||
                            name == "--version" || (isQuery && !queryTakesValue);
        // A name that is neither a flag nor takes a value, "--frmat" say, is a usage error
        // whatever follows it.
        if (!takesValue && !isFlag) {
            return UsageError{"unrecognized option " + QuoteForMessage(argument)};
        }
        // "--cf=" is refused here even though its value is empty.
        if (isFlag && value) {
            return UsageError{"option " + QuoteForMessage(name) + " takes no value"};
        }
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                return UsageError{"option " + QuoteForMessage(name) + " needs a value"};
            }
            // The next argument becomes the value whatever it looks like. So "--jobs 4" uses up
            // the 4 rather than reading it as a NUMBER, and "--format --cf" reads "--cf" as a
            // format and is refused below.
            value = arguments[++i];
        }

        // Tested after the value checks, so "--help=x" is a usage error rather than help.
        if (name == "--help") return ShowHelp{};
        if (isQuery) {
            // On a bad value ApplyQueryOption returns a message, which becomes the usage error.
            if (auto error = ApplyQueryOption(options.query, name, value)) return UsageError{std::move(*error)};
        }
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
        if (name == "--jobs") {
            const auto jobs = JobsNamed(*value);
            if (!jobs) {
                return UsageError{"invalid number of jobs " + QuoteForMessage(*value) + " (0 to " +
                                  std::to_string(kMaxJobs) + ", or auto)"};
            }
            options.jobs = *jobs;
        }
        if (name == "--decimal-separator") {
            if (!IsUsableSeparator(*value)) {
                return UsageError{"invalid decimal separator " + QuoteForMessage(*value) +
                                  " (one printable ASCII character, not a digit, a sign, E or e)"};
            }
            // IsUsableSeparator has just made sure the value is exactly one byte.
            options.decimalSeparator = (*value)[0];
        }
    }
    // Checked once every option is in, so the check sees the final --lenient whatever its place
    // among the query options.
    if (auto error = CheckQueryOptions(options.query, options.lenient)) return UsageError{std::move(*error)};
    // Set from the final format, so it is true only when the last --format given was json.
    options.query.valueDigits = options.format == Format::Json;
    return options;
}

}  // namespace rationary::cli
