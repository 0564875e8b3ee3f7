// rationary-cli: the fraction search of the Rationary window for scripts and
// terminals. Each NUMBER, or each line of standard input, gets the lines the
// window lists for it, in text, tsv, csv or json.
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <sys/uio.h>
#endif

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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

// Writes first and then second, in one system call where it can.
int WriteBoth(int fd, std::string_view first, std::string_view second)
{
#ifndef _WIN32
    while (!first.empty() && !second.empty()) {
        iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                           {const_cast<char*>(second.data()), second.size()}};
        const ssize_t written = ::writev(fd, pieces, 2);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        const auto count = static_cast<std::size_t>(written);
        if (count < first.size()) {
            first.remove_prefix(count);
        } else {
            second.remove_prefix(count - first.size());
            first = {};
        }
    }
#endif
    if (const int error = WriteAll(fd, first); error != 0) return error;
    return WriteAll(fd, second);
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
    // Flush() with more added to the buffer first, without copying it.
    bool FlushWith(std::string_view more)
    {
        if (error_ == 0) error_ = WriteBoth(STDOUT_FILENO, buffer_, more);
        buffer_.clear();
        return error_ == 0;
    }
    std::size_t Size() const { return buffer_.size(); }
    int Error() const { return error_; }

private:
    std::string buffer_;
    int error_ = 0;
};

// One text's share of the output: what it appends to standard output and
// the message, if any, that follows it on standard error.
struct LineOutcome {
    std::optional<std::string> message;  // without the program's name
    bool answered = false;               // shown as a number: the next one is not the first
};

// Answers texts one at a time into the caller's buffer, reusing its storage
// from one text to the next. Each thread that answers has its own.
class Answerer {
public:
    Answerer(const Options& options, char separator)
        : options_(options), separator_(separator), isQuery_(options.query.kind != QueryKind::None)
    {
        if (!isQuery_ && options.query.maxDenominator) {
            maxDenominator_ = static_cast<std::int32_t>(*options.query.maxDenominator);
        }
    }

    // first: no number was shown before this one (text separates numbers
    // by a blank line).
    LineOutcome AnswerText(std::string& out, const InputText& text, bool first)
    {
        if (isQuery_) return AnswerQuery(out, text, first);
        LineOutcome outcome;
        const std::string_view shown = text.TooLong() ? (shownLong_ = ShownText(text)) : std::string_view(text.kept);
        if (!options_.lenient) {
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
                return outcome;
            }
        }
        Solve(answer_, shown, text.kept, separator_);
        if (maxDenominator_) {
            // --max-den ends the list early: the rows come by increasing q.
            std::erase_if(answer_.rows, [&](const Row& row) { return row.hit.q > *maxDenominator_; });
        }
        AppendRendering(out, answer_, options_, first, separator_);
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
        if (query_.error) outcome.message = QuoteForMessage(query_.input) + ": " + *query_.error;
        return outcome;
    }

    const Options& options_;
    const char separator_;
    const bool isQuery_;
    std::optional<std::int32_t> maxDenominator_;  // --max-den of the window's list
    QueryAnswer query_;
    Answer answer_;
    std::string shownLong_;
};

// Where the texts to answer go: answered at once on this thread, or handed
// to the threads of --jobs.
class LineConsumer {
public:
    virtual ~LineConsumer() = default;
    // Whether to go on: no write failed and no read.
    virtual bool Going() const = 0;
    virtual void Take(const InputText& text) = 0;
    // Before a read of standard input that could block: whatever was taken
    // leaves first. False when the run ends (a write failed).
    virtual bool BeforeWait() = 0;
    // A read of standard input failed with this message.
    virtual void InputFailed(const std::string& message) = 0;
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
        if (outcome.message) Report(*outcome.message);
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
    void Report(const std::string& message)
    {
        output_.Flush();
        Message(message);
        status_ = 1;
    }

    Answerer answerer_;
    Output& output_;
    int status_ = 0;
    bool first_ = true;
    bool inputFailed_ = false;
};

// Texts answered by several threads, a batch of lines at a time, each batch
// rendered into its own buffer; the batches are written in input order, by
// one thread at a time, with the same flushes and messages, at the same
// places, as SerialAnswers, so the bytes on both outputs are the same. A
// bounded number of batches is in flight; before a read that could block,
// the reader hands out what it has and waits until it is written.
class ParallelAnswers final : public LineConsumer {
public:
    ParallelAnswers(const Options& options, char separator, Output& output, unsigned jobs)
        : options_(options),
          separator_(separator),
          output_(output),
          maxInFlight_(2 * static_cast<std::size_t>(jobs) + 2)
    {
        try {
            for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { Work(); });
        } catch (...) {
            Close();
            throw;
        }
    }
    ~ParallelAnswers() override { Close(); }
    ParallelAnswers(const ParallelAnswers&) = delete;
    ParallelAnswers& operator=(const ParallelAnswers&) = delete;

    bool Going() const override { return !stopped_.load(std::memory_order_relaxed) && !inputFailed_; }

    void Take(const InputText& text) override
    {
        if (!current_) current_ = NewBatch();
        Batch& batch = *current_;
        if (batch.count == batch.lines.size()) batch.lines.emplace_back();
        InputText& line = batch.lines[batch.count++];
        line.kept.assign(text.kept);
        line.length = text.length;
        batch.keptBytes += text.kept.size();
        if (batch.count >= batchLines_ || batch.keptBytes >= kBatchBytes) Dispatch();
    }

    bool BeforeWait() override
    {
        if (!current_) current_ = NewBatch();
        current_->flushAfter = true;
        Dispatch();
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [&] { return queue_.empty(); });
        return Going();
    }

    void InputFailed(const std::string& message) override
    {
        if (!current_) current_ = NewBatch();
        current_->endMessage = message;
        Dispatch();
        inputFailed_ = true;
    }

    // Hands out the rest, waits for every thread; the exit status of the
    // answers (an exception of a thread is rethrown here).
    int Finish()
    {
        if (current_ && current_->count > 0) Dispatch();
        Close();
        if (failure_) std::rethrow_exception(failure_);
        return status_;
    }

private:
    // A batch: up to kBatchLines lines or kBatchBytes of text, and about
    // kBatchOutput bytes of answers by the size of the last batch's, so that
    // the batches in flight hold a bounded output even where each answer is
    // long (a query with a large --max-den). Until one is rendered, a batch
    // is one line.
    static constexpr std::size_t kBatchLines = 512;
    static constexpr std::size_t kFirstBatchLines = 1;
    static constexpr std::size_t kBatchBytes = 64 * 1024;
    static constexpr std::size_t kBatchOutput = 512 * 1024;

    struct LineResult {
        std::size_t end = 0;  // where its standard output ends in the batch's
        std::optional<std::string> message;
    };

    struct Batch {
        std::uint64_t number = 0;  // in input order
        std::vector<InputText> lines;
        std::size_t count = 0;  // the lines of lines used (the rest keep their storage)
        std::size_t keptBytes = 0;
        bool flushAfter = false;                // a read that could block follows it
        std::optional<std::string> endMessage;  // a read failed after it
        // The rendering, by a worker:
        bool renderedFirst = false;  // the first it was rendered for
        bool answered = false;       // some line was shown as a number
        std::string out;
        std::vector<LineResult> results;
        std::exception_ptr failure;
        bool done = false;
    };

    std::unique_ptr<Batch> NewBatch()
    {
        std::unique_ptr<Batch> batch;
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                batch = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!batch) batch = std::make_unique<Batch>();
        batch->number = nextNumber_++;
        const std::size_t perLine = outputPerLine_.load(std::memory_order_relaxed);
        batchLines_ = perLine == 0 ? kFirstBatchLines : std::clamp<std::size_t>(kBatchOutput / perLine, 1, kBatchLines);
        batch->count = 0;
        batch->keptBytes = 0;
        batch->flushAfter = false;
        batch->endMessage.reset();
        batch->done = false;
        batch->failure = nullptr;
        return batch;
    }

    void Dispatch()
    {
        std::unique_lock lock(mutex_);
        if (queue_.size() == maxInFlight_) {
            // Woken once half the batches are written, not for each one.
            readerWaits_ = true;
            space_.wait(lock, [&] { return queue_.size() <= maxInFlight_ / 2; });
            readerWaits_ = false;
        }
        queue_.push_back(std::move(current_));
        work_.notify_one();
    }

    // Renders a batch as if first were the state before it: the batches
    // after the first are rendered for a number already shown, and rendered
    // again by the writer in the rare case that none was.
    static void Render(Batch& batch, Answerer& answerer, bool first)
    {
        batch.renderedFirst = first;
        batch.answered = false;
        batch.out.clear();
        // Room for the usual answers at once: no copies as it grows (its
        // pages are only touched as they are written).
        batch.out.reserve(kBatchOutput);
        batch.results.resize(batch.count);
        for (std::size_t i = 0; i < batch.count; ++i) {
            LineOutcome outcome = answerer.AnswerText(batch.out, batch.lines[i], first && !batch.answered);
            batch.answered = batch.answered || outcome.answered;
            batch.results[i].end = batch.out.size();
            batch.results[i].message = std::move(outcome.message);
        }
    }

    void Work()
    {
        Answerer answerer(options_, separator_);
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return closing_ || taken_ < queue_.size(); });
            if (taken_ == queue_.size()) return;
            Batch& batch = *queue_[taken_++];
            lock.unlock();
            try {
                if (!stopped_.load(std::memory_order_relaxed)) {
                    Render(batch, answerer, batch.number == 0);
                    if (batch.count > 0) {
                        outputPerLine_.store(std::max<std::size_t>(batch.out.size() / batch.count, 1),
                                             std::memory_order_relaxed);
                    }
                }
            } catch (...) {
                batch.failure = std::current_exception();
            }
            lock.lock();
            batch.done = true;
            WriteDone(lock, answerer);
        }
    }

    // The thread that finds the first batch done and no one writing writes
    // it, and the next ones as long as they are done: the writer's part
    // passes from thread to thread under the lock, one at a time, without a
    // thread of its own to wake for every batch.
    void WriteDone(std::unique_lock<std::mutex>& lock, Answerer& answerer)
    {
        if (writing_) return;
        writing_ = true;
        while (!queue_.empty() && queue_.front()->done) {
            // It stays where it is until it is written: the reader only adds
            // at the back.
            Batch& front = *queue_.front();
            lock.unlock();
            if (!stopped_.load(std::memory_order_relaxed)) {
                try {
                    WriteBatch(front, answerer);
                } catch (...) {
                    front.failure = std::current_exception();
                }
                if (front.failure) {
                    failure_ = front.failure;
                    stopped_.store(true, std::memory_order_relaxed);
                }
            }
            lock.lock();
            free_.push_back(std::move(queue_.front()));
            queue_.pop_front();
            --taken_;
            if (readerWaits_ && queue_.size() <= maxInFlight_ / 2) space_.notify_one();
            if (queue_.empty()) drained_.notify_all();
        }
        writing_ = false;
    }

    // SerialAnswers's writes and messages, line by line.
    void WriteBatch(Batch& batch, Answerer& answerer)
    {
        if (batch.renderedFirst != first_) Render(batch, answerer, first_);
        // The batch's output from start on is not yet in the buffer: what
        // a flush writes goes from there without a copy.
        const std::string_view out = batch.out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < batch.count; ++i) {
            const LineResult& result = batch.results[i];
            if (!result.message && output_.Size() + (result.end - start) < kBulkFlush) continue;
            output_.FlushWith(out.substr(start, result.end - start));
            start = result.end;
            if (result.message) {
                Message(*result.message);
                status_ = 1;
            }
            if (output_.Error() != 0) {
                stopped_.store(true, std::memory_order_relaxed);
                return;
            }
        }
        output_.Add(out.substr(start));
        if (batch.answered) first_ = false;
        if (batch.flushAfter && !output_.Flush()) stopped_.store(true, std::memory_order_relaxed);
        if (batch.endMessage && !stopped_.load(std::memory_order_relaxed)) Report(*batch.endMessage);
    }

    void Report(const std::string& message)
    {
        output_.Flush();
        Message(message);
        status_ = 1;
    }

    // Lets every thread end and waits for it.
    void Close()
    {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& worker : workers_) {
            if (worker.joinable()) worker.join();
        }
    }

    const Options& options_;
    const char separator_;
    Output& output_;  // the writer's (below) until the threads end
    const std::size_t maxInFlight_;
    std::unique_ptr<Batch> current_;  // the reader's batch being filled
    std::uint64_t nextNumber_ = 0;
    std::size_t batchLines_ = kFirstBatchLines;  // of the batch being filled
    std::atomic<std::size_t> outputPerLine_{0};  // in the last batch rendered
    bool inputFailed_ = false;                   // the reader's
    // The writer's: the thread that sets writing_.
    bool first_ = true;
    int status_ = 0;
    std::exception_ptr failure_;
    std::atomic<bool> stopped_{false};  // a write failed: nothing more is written
    std::mutex mutex_;
    std::condition_variable work_, space_, drained_;
    std::deque<std::unique_ptr<Batch>> queue_;  // in input order, up to maxInFlight_
    std::size_t taken_ = 0;                     // the batches of queue_ handed to a worker
    std::vector<std::unique_ptr<Batch>> free_;  // written, kept for their storage
    bool closing_ = false;
    bool writing_ = false;      // a worker has the writer's part
    bool readerWaits_ = false;  // for room in queue_
    std::vector<std::thread> workers_;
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
            ParallelAnswers answers(options_, separator_, output_, jobs);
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
