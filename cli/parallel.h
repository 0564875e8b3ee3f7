// Where rationary-cli's texts go to be answered, and the answers of --jobs:
// several threads, output in input order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "output.h"
#include "input.h"

namespace rationary::cli {

// One text's share of the output: what it appends to standard output and
// the message, if any, that follows it on standard error.
struct LineOutcome {
    std::optional<std::string> message;  // without the program's name
    bool failed = true;                  // the message makes the exit status 1 (not a mere note)
    bool answered = false;               // shown as a number: the next one is not the first
};

// Answers texts one at a time into the caller's buffer. Each thread that
// answers has its own.
class LineAnswerer {
public:
    virtual ~LineAnswerer() = default;
    // first: no number was shown before this one (text separates numbers
    // by a blank line).
    virtual LineOutcome AnswerText(std::string& out, const InputText& text, bool first) = 0;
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

// Texts answered by several threads, a batch of lines at a time, each batch
// rendered into a buffer of its own; the batches are written in input order,
// by one thread at a time, with the same flushes and messages, at the same
// places, as the answers on the reading thread (one LineAnswerer, Output
// flushed when full, before a wait and before a message), so the bytes on
// both outputs are the same. The reading thread is one of the threads that
// answer: once it has read enough ahead of the others it answers a batch
// itself, so that as many threads run as answer; the others start once
// there is more to answer than one batch. A bounded number of batches is in
// flight; before a read that could block, the reader answers or hands out
// what it has and waits until it is written.
class ParallelAnswers final : public LineConsumer {
public:
    // Each thread answers with an answerer of its own, made on that thread.
    using AnswererFactory = std::function<std::unique_ptr<LineAnswerer>()>;

    // jobs: the threads that answer, the reading thread among them (at
    // least 2).
    ParallelAnswers(AnswererFactory makeAnswerer, Output& output, unsigned jobs);
    ~ParallelAnswers() override;
    ParallelAnswers(const ParallelAnswers&) = delete;
    ParallelAnswers& operator=(const ParallelAnswers&) = delete;

    bool Going() const override;
    void Take(const InputText& text) override;
    bool BeforeWait() override;
    void InputFailed(const std::string& message) override;

    // Hands out the rest, waits for every thread; the exit status of the
    // answers (an exception of a thread is rethrown here).
    int Finish();

private:
    // What a thread answers with: its answerer, the line being answered
    // (its storage kept from one line to the next) and the buffers it
    // renders into (under the lock: the writer gives them back).
    struct Helper {
        std::unique_ptr<LineAnswerer> answerer;
        InputText line;
        std::vector<std::string> buffers;
    };

    struct LineMessage {
        std::size_t line = 0;  // of the batch
        std::string text;
        bool failed = true;
    };

    struct Batch {
        std::uint64_t number = 0;  // in input order
        // The lines, kept one after another in text: where each ends, and
        // its full length.
        std::string text;
        std::vector<std::pair<std::size_t, std::uint64_t>> lines;
        bool flushAfter = false;                // a read that could block follows it
        std::optional<std::string> endMessage;  // a read failed after it
        // The rendering, by the thread that took it:
        bool renderedFirst = false;     // the first it was rendered for
        bool answered = false;          // some line was shown as a number
        Helper* renderer = nullptr;     // the thread that took it
        std::string out;                // one of the renderer's buffers
        std::vector<std::size_t> ends;  // where each line's standard output ends in out
        std::vector<LineMessage> messages;
        std::exception_ptr failure;
        bool done = false;
    };

    std::unique_ptr<Batch> NewBatch();
    void Dispatch();
    std::size_t Waiting() const { return queue_.size() - taken_; }  // the batches not yet taken
    void AnswerNext(std::unique_lock<std::mutex>& lock, Helper& helper);
    static void Render(Batch& batch, Helper& helper, bool first);
    void StartWorkers();
    void Work(Helper& helper);
    void WriteDone(std::unique_lock<std::mutex>& lock, Helper& helper);
    void WriteBatch(Batch& batch, Helper& helper);
    void Report(const std::string& message);
    void Close();

    const AnswererFactory makeAnswerer_;
    Output& output_;  // the writer's (below) until the threads end
    const unsigned jobs_;
    const std::size_t readAhead_;     // batches waiting before the reader answers one
    const std::size_t maxInFlight_;   // batches in queue_
    Helper reader_;                   // the reading thread's
    std::unique_ptr<Batch> current_;  // the reader's batch being filled
    std::unique_ptr<Batch> spare_;    // the reader's next, from free_
    std::uint64_t nextNumber_ = 0;
    std::size_t batchLines_;                     // of the batch being filled
    std::atomic<std::size_t> outputPerLine_{0};  // in the last batch rendered
    bool inputFailed_ = false;                   // the reader's
    bool started_ = false;                       // the reader's: the other threads run
    // The writer's: the thread that sets writing_.
    bool first_ = true;
    int status_ = 0;
    std::exception_ptr failure_;
    std::atomic<bool> stopped_{false};  // a write failed: nothing more is written
    std::mutex mutex_;
    std::condition_variable work_, space_, drained_;
    std::deque<std::unique_ptr<Batch>> queue_;  // in input order, up to maxInFlight_
    std::size_t taken_ = 0;                     // the batches of queue_ taken to be answered
    std::vector<std::unique_ptr<Batch>> free_;  // written, kept for their storage
    std::size_t idle_ = 0;                      // threads waiting for a batch
    bool closing_ = false;
    bool writing_ = false;      // a thread has the writer's part
    bool readerWaits_ = false;  // for room in queue_
    // The other threads' helpers, kept until the last batch is written (a
    // thread may end while a batch it rendered waits for an earlier one).
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::vector<std::thread> workers_;
};

}  // namespace rationary::cli
