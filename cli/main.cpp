// rationary-cli: the fraction search of the Rationary window for scripts and
// terminals. Each NUMBER, or each line of standard input, gets the lines the
// window lists for it, in text, tsv, csv or json.
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "answer.h"
#include "exact/parse.h"
#include "options.h"
#include "output.h"
#include "parallel.h"
#include "separator.h"
#include "strict.h"
#include "escape.h"
#include "input.h"

namespace {

using namespace rationary::cli;

constexpr std::size_t kReadChunk = 64 * 1024;

#ifdef _WIN32
constexpr const char* kEndOfInputKeys = "Ctrl+Z, Enter";
#else
constexpr const char* kEndOfInputKeys = "Ctrl+D";
#endif

// Whether a read of standard input would return at once: data or the end of
// the input is there. Where that cannot be asked, every read may block.
bool InputReady()
{
#ifdef _WIN32
    return false;
#else
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
#endif
}

// Answers texts one at a time into the caller's buffer, reusing its storage
// from one text to the next. Each thread that answers has its own.
class Answerer final : public LineAnswerer {
public:
    Answerer(const Options& options, char separator)
        : options_(options), separator_(separator), isQuery_(options.query.kind != QueryKind::None)
    {
        if (!isQuery_ && options.query.maxDenominator) {
            maxDenominator_ = static_cast<std::int32_t>(*options.query.maxDenominator);
        }
    }

    LineOutcome AnswerText(std::string& out, const InputText& text, bool first) override
    {
        if (isQuery_) return AnswerQuery(out, text, first);
        LineOutcome outcome;
        std::string_view shown = text.TooLong() ? (shownLong_ = ShownText(text)) : std::string_view(text.kept);
        bool plain = false;
        if (!options_.lenient) {
            plain = true;
            if (const auto refusal = StrictRefusal(text)) {
                const std::string what = "not a number: " + *refusal;
                if (options_.format == Format::Json) {
                    // Every line gets its object, so that a reader can pair
                    // questions and answers.
                    out += "{\"input\":";
                    AppendJsonString(out, shown);
                    out += ",\"fractions\":[],\"error\":";
                    AppendJsonString(out, what);
                    out += "}\n";
                }
                outcome.message = QuoteForMessage(shown) + ": " + what;
                if (ExactSyntaxReads(text)) {
                    *outcome.message +=
                        " (--exact and the other queries read it exactly, --lenient as the window does)";
                } else if (text.TooLong() && text.length <= rationary::exact::kMaxTextLength) {
                    *outcome.message += " (--exact and the other queries read up to " +
                                        std::to_string(rationary::exact::kMaxTextLength) + " characters)";
                }
                return outcome;
            }
        } else if (options_.format == Format::Text && !IsTerminalSafe(shown)) {
            // The heading is a line of its own on the terminal: a control
            // byte in it must not drive the terminal, as in the messages.
            shownEscaped_ = EscapeForTerminal(shown);
            shown = shownEscaped_;
        }
        AppendAnswer(out, answer_, shown, text.kept, options_, maxDenominator_, first, separator_, plain);
        outcome.answered = true;
        if (answer_.error) outcome.message = QuoteForMessage(shown) + ": " + *answer_.error;
        return outcome;
    }

private:
    LineOutcome AnswerQuery(std::string& out, const InputText& text, bool first)
    {
        LineOutcome outcome;
        SolveQuery(query_, text.kept, text.length, options_.query);
        AppendQueryRendering(out, query_, options_, first, separator_);
        outcome.answered = query_.Read();
        if (query_.error) {
            outcome.message = QuoteForMessage(query_.input) + ": " + *query_.error;
        } else if (query_.note) {
            outcome.message = QuoteForMessage(query_.input) + ": " + *query_.note;
            outcome.failed = false;
        }
        return outcome;
    }

    // Whether the queries read a text that the strict check refused: then
    // the refusal names the options that read it.
    static bool ExactSyntaxReads(const InputText& text)
    {
        if (text.TooLong() || text.length == 0) return false;
        return std::holds_alternative<rationary::exact::Fraction>(rationary::exact::ParseNumber(text.kept));
    }

    const Options& options_;
    const char separator_;
    const bool isQuery_;
    std::optional<std::int32_t> maxDenominator_;  // --max-den of the window's list
    QueryAnswer query_;
    Answer answer_;
    std::string shownLong_;
    std::string shownEscaped_;
};

// The answers in input order on the reading thread.
class SerialAnswers final : public LineConsumer {
public:
    SerialAnswers(const Options& options, char separator, Output& output)
        : answerer_(options, separator), output_(output)
    {
    }
    bool Going() const override { return output_.Error() == 0 && !inputFailed_; }
    void Take(const InputText& text) override
    {
        const LineOutcome outcome = answerer_.AnswerText(output_.Buffer(), text, first_);
        if (outcome.answered) first_ = false;
        if (outcome.message) Report(*outcome.message, outcome.failed);
        output_.FlushIfFull();
    }
    bool BeforeWait() override { return output_.Flush(); }
    void InputFailed(const std::string& message) override
    {
        Report(message);
        inputFailed_ = true;
    }
    int Status() const { return status_; }

private:
    // Standard output first, so that a message follows the rows it concerns.
    void Report(const std::string& message, bool failed = true)
    {
        output_.Flush();
        Message(message);
        if (failed) status_ = 1;
    }

    Answerer answerer_;
    Output& output_;
    int status_ = 0;
    bool first_ = true;
    bool inputFailed_ = false;
};

unsigned ProcessorCount()
{
#ifdef __linux__
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

class Run {
public:
    Run(const Options& options, char separator)
        : options_(options),
          separator_(separator),
          isQuery_(options.query.kind != QueryKind::None),
          keep_(isQuery_ ? rationary::exact::kMaxTextLength + 1 : kReadLimit + 1)
    {
    }

    int Main()
    {
        if (isQuery_) {
            AppendQueryHeaderRow(output_.Buffer(), options_);
        } else {
            AppendHeaderRow(output_.Buffer(), options_);
        }
        unsigned jobs = options_.jobs == 0 ? ProcessorCount() : options_.jobs;
        jobs = std::clamp(jobs, 1U, kMaxJobs);
        int status = 0;
        if (jobs == 1) {
            SerialAnswers answers(options_, separator_, output_);
            AnswerAll(answers);
            status = answers.Status();
        } else {
            const auto makeAnswerer = [this]() -> std::unique_ptr<LineAnswerer> {
                return std::make_unique<Answerer>(options_, separator_);
            };
            ParallelAnswers answers(makeAnswerer, output_, jobs);
            AnswerAll(answers);
            status = answers.Finish();
        }
        output_.Flush();
        if (output_.Error() != 0) {
            Message(std::string("write error: ") + std::strerror(output_.Error()));
            return 1;
        }
        return status;
    }

private:
    void AnswerAll(LineConsumer& answers)
    {
        if (options_.numbers.empty()) {
            // Like bc, say what a terminal is read for rather than wait in
            // silence; a pipe or a file needs no word.
            if (::isatty(STDIN_FILENO) == 1) {
                Message(std::string("reading numbers from the terminal, one a line, until the end of input (") +
                        kEndOfInputKeys + "); --help tells more");
            }
            ReadStandardInput(answers);
            return;
        }
        for (const std::string& number : options_.numbers) {
            if (!answers.Going()) break;
            if (number == "-") {
                ReadStandardInput(answers);
            } else {
                InputText text;
                text.kept = number.substr(0, keep_);
                text.length = number.size();
                answers.Take(text);
            }
        }
    }

    void ReadStandardInput(LineConsumer& answers)
    {
        LineSplitter splitter(keep_);
        const auto onLine = [&](const InputText& text) {
            answers.Take(text);
            return answers.Going();
        };
        std::vector<char> chunk(kReadChunk);
        for (;;) {
            // Whatever is answered leaves before a read that would wait:
            // a program at the other end of a pipe gets every answer to
            // what it sent before it sends more.
            if (!InputReady() && !answers.BeforeWait()) return;
            const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                answers.InputFailed(std::string("standard input: ") + std::strerror(errno));
                return;
            }
            if (got == 0) break;
            if (!splitter.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)), onLine)) return;
        }
        splitter.Finish(onLine);
    }

    const Options& options_;
    const char separator_;
    const bool isQuery_;
    const std::size_t keep_;  // the bytes kept of each text
    Output output_;
};

int Main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const Command command = ParseArguments(arguments);

    if (const auto* usage = std::get_if<UsageError>(&command)) {
        Message(usage->message);
        static_cast<void>(
            WriteAll(STDERR_FILENO, std::string(kUsageLine) + "\nTry 'rationary-cli --help' for more information.\n"));
        return 2;
    }
    if (std::holds_alternative<ShowHelp>(command) || std::holds_alternative<ShowVersion>(command)) {
        const std::string text = std::holds_alternative<ShowHelp>(command) ? HelpText() : VersionText();
        if (const int error = WriteAll(STDOUT_FILENO, text); error != 0) {
            Message(std::string("write error: ") + std::strerror(error));
            return 1;
        }
        return 0;
    }

    const Options& options = std::get<Options>(command);
    // text follows the locale like the window; the machine formats keep '.'.
    char separator = '.';
    if (options.decimalSeparator) {
        separator = *options.decimalSeparator;
    } else if (options.format == Format::Text) {
        separator = LocaleDecimalSeparator();
    }
    return Run(options, separator).Main();
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        Message(error.what());
        return 1;
    }
}
