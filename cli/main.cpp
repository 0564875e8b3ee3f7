// rationary-cli: the fraction search of the Rationary window for scripts and
// terminals. Each NUMBER, or each line of standard input, gets the lines the
// window lists for it, in text, tsv, csv or json.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "engine/render.h"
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

// Standard output, written in whole answers. After the first failed write
// nothing more is written and the run stops.
class Output {
public:
    void Add(const std::string& text)
    {
        if (error_ == 0) buffer_ += text;
    }
    bool Flush()
    {
        if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(STDOUT_FILENO, buffer_);
        buffer_.clear();
        return error_ == 0;
    }
    std::size_t Pending() const { return buffer_.size(); }
    int Error() const { return error_; }

private:
    std::string buffer_;
    int error_ = 0;
};

class Run {
public:
    explicit Run(const Options& options) : options_(options) {}

    int Main()
    {
        output_.Add(HeaderRow(options_));
        if (options_.numbers.empty()) {
            ReadStandardInput();
        } else {
            for (const std::string& number : options_.numbers) {
                if (!Going()) break;
                if (number == "-") {
                    ReadStandardInput();
                } else {
                    InputText text;
                    text.kept = number.substr(0, kReadLimit + 1);
                    text.length = number.size();
                    AnswerOne(text);
                    if (output_.Pending() >= kBulkFlush) output_.Flush();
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
    void Report(const std::string& shown, const std::string& what)
    {
        output_.Flush();
        Message(QuoteForMessage(shown) + ": " + what);
        status_ = 1;
    }

    void AnswerOne(const InputText& text)
    {
        const std::string shown = ShownText(text);
        if (!options_.lenient) {
            if (const auto refusal = StrictRefusal(text)) {
                Report(shown, "not a number: " + *refusal);
                return;
            }
        }
        const Answer answer = Solve(shown, text.kept);
        output_.Add(Render(answer, options_, first_));
        first_ = false;
        if (answer.error) Report(shown, *answer.error);
    }

    void ReadStandardInput()
    {
        LineSplitter splitter;
        const auto onLine = [&](const InputText& text) {
            AnswerOne(text);
            // Every answer leaves at once: a program at the other end of
            // a pipe gets it before the next line is read.
            output_.Flush();
            return Going();
        };
        std::vector<char> chunk(kReadChunk);
        for (;;) {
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
    Output output_;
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
    if (options.decimalSeparator) {
        rationary::DecimalSeparator = *options.decimalSeparator;
    } else if (options.format == Format::Text) {
        rationary::DecimalSeparator = LocaleDecimalSeparator();
    } else {
        rationary::DecimalSeparator = '.';
    }
    return Run(options).Main();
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
