// rationary-cli: the fraction search of the Rationary window for scripts and
// terminals. Each NUMBER, or each line of standard input, gets the lines the
// window lists for it, in text, tsv, csv or json.
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "exact/parse.h"
#include "options.h"
#include "separator.h"
#include "text.h"

namespace {

using namespace rationary::cli;

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kBulkFlush = 64 * 1024;
constexpr const char* kProgram = "rationary-cli";

// Writes all of text to fd, or returns the errno of the failing write.
int WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void Message(const std::string& text)
{
    static_cast<void>(WriteAll(STDERR_FILENO, std::string(kProgram) + ": " + text + "\n"));
}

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

// Standard output, collected in one buffer: written when it holds kBulkFlush
// bytes, before a read of standard input that could block (so a program that
// sends a number and waits gets its answer at once), before a message on
// standard error and at the end. After the first failed write nothing more is
// written and the run stops.
class Output {
public:
    Output() { buffer_.reserve(2 * kBulkFlush); }
    std::string& Buffer() { return buffer_; }
    void Add(std::string_view text)
    {
        if (error_ == 0) buffer_ += text;
    }
    bool Flush()
    {
        if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(STDOUT_FILENO, buffer_);
        buffer_.clear();
        return error_ == 0;
    }
    // Written once the buffer is full.
    bool FlushIfFull() { return buffer_.size() < kBulkFlush || Flush(); }
    int Error() const { return error_; }

private:
    std::string buffer_;
    int error_ = 0;
};

class Run {
public:
    Run(const Options& options, char separator)
        : options_(options),
          separator_(separator),
          isQuery_(options.query.kind != QueryKind::None),
          keep_(isQuery_ ? rationary::exact::kMaxTextLength + 1 : kReadLimit + 1)
    {
        if (!isQuery_ && options.query.maxDenominator) {
            maxDenominator_ = static_cast<std::int32_t>(*options.query.maxDenominator);
        }
    }

    int Main()
    {
        if (isQuery_) {
            AppendQueryHeaderRow(output_.Buffer(), options_);
        } else {
            AppendHeaderRow(output_.Buffer(), options_);
        }
        if (options_.numbers.empty()) {
            ReadStandardInput();
        } else {
            for (const std::string& number : options_.numbers) {
                if (!Going()) break;
                if (number == "-") {
                    ReadStandardInput();
                } else {
                    InputText text;
                    text.kept = number.substr(0, keep_);
                    text.length = number.size();
                    AnswerOne(text);
                }
            }
        }
        output_.Flush();
        if (output_.Error() != 0) {
            Message(std::string("write error: ") + std::strerror(output_.Error()));
            return 1;
        }
        return status_;
    }

private:
    bool Going() const { return output_.Error() == 0 && !inputFailed_; }

    // Standard output first, so that a message follows the rows it concerns.
    void Report(std::string_view shown, const std::string& what)
    {
        output_.Flush();
        Message(QuoteForMessage(shown) + ": " + what);
        status_ = 1;
    }

    void AnswerQuery(const InputText& text)
    {
        SolveQuery(query_, text.kept, text.length, options_.query);
        if (output_.Error() == 0) AppendQueryRendering(output_.Buffer(), query_, options_, first_, separator_);
        if (query_.Read()) first_ = false;
        if (query_.error) Report(query_.input, *query_.error);
        output_.FlushIfFull();
    }

    void AnswerOne(const InputText& text)
    {
        if (isQuery_) {
            AnswerQuery(text);
            return;
        }
        const std::string_view shown = text.TooLong() ? (shownLong_ = ShownText(text)) : std::string_view(text.kept);
        if (!options_.lenient) {
            if (const auto refusal = StrictRefusal(text)) {
                const std::string what = "not a number: " + *refusal;
                if (options_.format == Format::Json && output_.Error() == 0) {
                    // Every line gets its object, so that a reader can pair
                    // questions and answers.
                    std::string& out = output_.Buffer();
                    out += "{\"input\":";
                    AppendJsonString(out, shown);
                    out += ",\"fractions\":[],\"error\":";
                    AppendJsonString(out, what);
                    out += "}\n";
                }
                Report(shown, what);
                return;
            }
        }
        Solve(answer_, shown, text.kept, separator_);
        if (maxDenominator_) {
            // --max-den ends the list early: the rows come by increasing q.
            std::erase_if(answer_.rows, [&](const Row& row) { return row.hit.q > *maxDenominator_; });
        }
        if (output_.Error() == 0) AppendRendering(output_.Buffer(), answer_, options_, first_, separator_);
        first_ = false;
        if (answer_.error) Report(shown, *answer_.error);
        output_.FlushIfFull();
    }

    void ReadStandardInput()
    {
        LineSplitter splitter(keep_);
        const auto onLine = [&](const InputText& text) {
            AnswerOne(text);
            return Going();
        };
        std::vector<char> chunk(kReadChunk);
        for (;;) {
            // Whatever is answered leaves before a read that would wait:
            // a program at the other end of a pipe gets every answer to
            // what it sent before it sends more.
            if (!InputReady() && !output_.Flush()) return;
            const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                output_.Flush();
                Message(std::string("standard input: ") + std::strerror(errno));
                status_ = 1;
                inputFailed_ = true;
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
    const std::size_t keep_;                      // the bytes kept of each text
    std::optional<std::int32_t> maxDenominator_;  // --max-den of the window's list
    QueryAnswer query_;
    Output output_;
    Answer answer_;
    std::string shownLong_;
    int status_ = 0;
    bool first_ = true;
    bool inputFailed_ = false;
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
