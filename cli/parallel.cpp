#include "parallel.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

namespace rationary::cli {

namespace {

// A batch: up to kBatchLines lines or kBatchBytes of text, and about
// kBatchOutput bytes of answers by the size of the last batch's, so that
// the batches in flight hold a bounded output even where each answer is
// long (a query with a large --max-den), and the buffers they are rendered
// into stay in the processor's cache. Until one is rendered, a batch is one
// line.
constexpr std::size_t kBatchLines = 512;
constexpr std::size_t kFirstBatchLines = 1;
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kBatchOutput = 32 * 1024;
// A rendering buffer that grew past this (one long answer) is let go once
// written rather than kept for the next batch.
constexpr std::size_t kKeptBuffer = 8 * kBatchOutput;

}  // namespace

ParallelAnswers::ParallelAnswers(AnswererFactory makeAnswerer, Output& output, unsigned jobs)
    : makeAnswerer_(std::move(makeAnswerer)),
      output_(output),
      jobs_(jobs),
      readAhead_(4 * static_cast<std::size_t>(jobs)),
      maxInFlight_(8 * static_cast<std::size_t>(jobs)),
      batchLines_(kFirstBatchLines)
{
    reader_.answerer = makeAnswerer_();
}

ParallelAnswers::~ParallelAnswers() { Close(); }

bool ParallelAnswers::Going() const { return !stopped_.load(std::memory_order_relaxed) && !inputFailed_; }

void ParallelAnswers::Take(const InputText& text)
{
    if (!current_) current_ = NewBatch();
    Batch& batch = *current_;
    batch.text += text.kept;
    batch.lines.emplace_back(batch.text.size(), text.length);
    if (batch.lines.size() >= batchLines_ || batch.text.size() >= kBatchBytes) Dispatch();
}

bool ParallelAnswers::BeforeWait()
{
    if (!current_) current_ = NewBatch();
    current_->flushAfter = true;
    Dispatch();
    std::unique_lock lock(mutex_);
    while (Waiting() > 0) AnswerNext(lock, reader_);
    drained_.wait(lock, [&] { return queue_.empty(); });
    return Going();
}

void ParallelAnswers::InputFailed(const std::string& message)
{
    if (!current_) current_ = NewBatch();
    current_->endMessage = message;
    Dispatch();
    inputFailed_ = true;
}

int ParallelAnswers::Finish()
{
    if (current_ && !current_->lines.empty()) Dispatch();
    {
        std::unique_lock lock(mutex_);
        while (Waiting() > 0) AnswerNext(lock, reader_);
    }
    Close();
    if (failure_) std::rethrow_exception(failure_);
    return status_;
}

std::unique_ptr<ParallelAnswers::Batch> ParallelAnswers::NewBatch()
{
    std::unique_ptr<Batch> batch = std::move(spare_);
    if (!batch) batch = std::make_unique<Batch>();
    batch->number = nextNumber_++;
    const std::size_t perLine = outputPerLine_.load(std::memory_order_relaxed);
    batchLines_ = perLine == 0 ? kFirstBatchLines : std::clamp<std::size_t>(kBatchOutput / perLine, 1, kBatchLines);
    batch->text.clear();
    batch->lines.clear();
    batch->flushAfter = false;
    batch->endMessage.reset();
    batch->messages.clear();
    batch->done = false;
    batch->failure = nullptr;
    return batch;
}

// Queues the batch being filled. Once readAhead_ batches wait for a thread,
// the reader answers the oldest of them itself; it waits only when the
// queue is full and every batch in it taken (one long answer holds up the
// writing of the ones after it).
void ParallelAnswers::Dispatch()
{
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(current_));
    if (!started_ && Waiting() >= 2) {
        started_ = true;
        lock.unlock();
        StartWorkers();
        lock.lock();
    }
    if (idle_ > 0) {
        // Woken outside the lock, so that it does not wait for it at once.
        lock.unlock();
        work_.notify_one();
        lock.lock();
    }
    for (;;) {
        if (Waiting() >= readAhead_ || (queue_.size() >= maxInFlight_ && Waiting() > 0)) {
            AnswerNext(lock, reader_);
        } else if (queue_.size() >= maxInFlight_) {
            // Woken once half the batches are written, not for each one.
            readerWaits_ = true;
            space_.wait(lock, [&] { return queue_.size() <= maxInFlight_ / 2; });
            readerWaits_ = false;
        } else {
            // The next batch to fill, taken while the lock is held anyway.
            if (!free_.empty()) {
                spare_ = std::move(free_.back());
                free_.pop_back();
            }
            return;
        }
    }
}

// The other threads, once the reader has more to answer than the batch at
// hand: not for one number, nor for a program that sends a line and waits
// for its answer. Where the system has no thread to give, the threads
// started (the reader at least) answer everything.
void ParallelAnswers::StartWorkers()
{
    while (workers_.size() + 1 < jobs_) {
        Helper& helper = *helpers_.emplace_back(std::make_unique<Helper>());
        try {
            workers_.emplace_back([this, &helper] { Work(helper); });
        } catch (const std::system_error&) {
            helpers_.pop_back();
            return;
        }
    }
}

// Takes the oldest batch no thread has taken, renders it into a buffer of
// the thread's own (the last one written: the one most likely still in its
// processor's cache; a buffer that passed from one processor to another
// would have to be fetched back line by line) and writes what is done.
void ParallelAnswers::AnswerNext(std::unique_lock<std::mutex>& lock, Helper& helper)
{
    Batch& batch = *queue_[taken_++];
    batch.renderer = &helper;
    if (!helper.buffers.empty()) {
        batch.out.swap(helper.buffers.back());
        helper.buffers.pop_back();
    }
    lock.unlock();
    try {
        if (!stopped_.load(std::memory_order_relaxed)) {
            Render(batch, helper, batch.number == 0);
            if (!batch.lines.empty()) {
                outputPerLine_.store(std::max<std::size_t>(batch.out.size() / batch.lines.size(), 1),
                                     std::memory_order_relaxed);
            }
        }
    } catch (...) {
        batch.failure = std::current_exception();
    }
    lock.lock();
    batch.done = true;
    WriteDone(lock, helper);
}

// Renders a batch as if first were the state before it: the batches after
// the first are rendered for a number already shown, and rendered again by
// the writer in the rare case that none was.
void ParallelAnswers::Render(Batch& batch, Helper& helper, bool first)
{
    batch.renderedFirst = first;
    batch.answered = false;
    batch.out.clear();
    // Room well past the size aimed at, so that the buffer is not moved as
    // it grows: only the pages written are touched.
    batch.out.reserve(4 * kBatchOutput);
    batch.ends.resize(batch.lines.size());
    batch.messages.clear();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
        const auto [end, length] = batch.lines[i];
        helper.line.kept.assign(batch.text, begin, end - begin);
        helper.line.length = length;
        begin = end;
        LineOutcome outcome = helper.answerer->AnswerText(batch.out, helper.line, first && !batch.answered);
        batch.answered = batch.answered || outcome.answered;
        batch.ends[i] = batch.out.size();
        if (outcome.message) batch.messages.push_back({i, std::move(*outcome.message), outcome.failed});
    }
}

void ParallelAnswers::Work(Helper& helper)
{
    helper.answerer = makeAnswerer_();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!closing_ && Waiting() == 0) {
            ++idle_;
            work_.wait(lock, [&] { return closing_ || Waiting() > 0; });
            --idle_;
        }
        if (Waiting() == 0) return;
        AnswerNext(lock, helper);
    }
}

// The thread that finds the first batch done and no one writing writes it,
// and the next ones as long as they are done: the writer's part passes from
// thread to thread under the lock, one at a time, without a thread of its
// own to wake for every batch.
void ParallelAnswers::WriteDone(std::unique_lock<std::mutex>& lock, Helper& helper)
{
    if (writing_) return;
    writing_ = true;
    while (!queue_.empty() && queue_.front()->done) {
        // It stays where it is until it is written: the reader only adds at
        // the back.
        Batch& front = *queue_.front();
        lock.unlock();
        if (!stopped_.load(std::memory_order_relaxed)) {
            try {
                WriteBatch(front, helper);
            } catch (...) {
                front.failure = std::current_exception();
            }
            if (front.failure) {
                failure_ = front.failure;
                stopped_.store(true, std::memory_order_relaxed);
            }
        }
        lock.lock();
        if (front.out.capacity() <= kKeptBuffer) front.renderer->buffers.push_back(std::move(front.out));
        std::string().swap(front.out);
        free_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        --taken_;
        if (readerWaits_ && queue_.size() <= maxInFlight_ / 2) space_.notify_one();
        if (queue_.empty()) drained_.notify_all();
    }
    writing_ = false;
}

// The writes and messages of the answers on one thread, line by line.
void ParallelAnswers::WriteBatch(Batch& batch, Helper& helper)
{
    if (batch.renderedFirst != first_) Render(batch, helper, first_);
    // The batch's output from start on is not yet in the buffer: what a
    // flush writes goes from there without a copy.
    const std::string_view out = batch.out;
    std::size_t start = 0;
    auto message = batch.messages.cbegin();
    for (std::size_t i = 0; i < batch.ends.size(); ++i) {
        const bool reported = message != batch.messages.cend() && message->line == i;
        const std::size_t end = batch.ends[i];
        if (!reported && output_.Size() + (end - start) < kBulkFlush) continue;
        output_.FlushWith(out.substr(start, end - start));
        start = end;
        if (reported) {
            Message(message->text);
            if (message->failed) status_ = 1;
            ++message;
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

void ParallelAnswers::Report(const std::string& message)
{
    output_.Flush();
    Message(message);
    status_ = 1;
}

// Lets every thread end and waits for it.
void ParallelAnswers::Close()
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

}  // namespace rationary::cli
