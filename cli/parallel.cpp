#include "parallel.h"

#include <algorithm>
#include <utility>

namespace rationary::cli {

namespace {

// A batch: up to kBatchLines lines or kBatchBytes of text, and about
// kBatchOutput bytes of answers by the size of the last batch's, so that
// the batches in flight hold a bounded output even where each answer is
// long (a query with a large --max-den). Until one is rendered, a batch
// is one line.
constexpr std::size_t kBatchLines = 512;
constexpr std::size_t kFirstBatchLines = 1;
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kBatchOutput = 512 * 1024;

}  // namespace

ParallelAnswers::ParallelAnswers(AnswererFactory makeAnswerer, Output& output, unsigned jobs)
    : makeAnswerer_(std::move(makeAnswerer)),
      output_(output),
      maxInFlight_(2 * static_cast<std::size_t>(jobs) + 2),
      batchLines_(kFirstBatchLines)
{
    try {
        for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { Work(); });
    } catch (...) {
        Close();
        throw;
    }
}

ParallelAnswers::~ParallelAnswers() { Close(); }

bool ParallelAnswers::Going() const { return !stopped_.load(std::memory_order_relaxed) && !inputFailed_; }

void ParallelAnswers::Take(const InputText& text)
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

bool ParallelAnswers::BeforeWait()
{
    if (!current_) current_ = NewBatch();
    current_->flushAfter = true;
    Dispatch();
    std::unique_lock lock(mutex_);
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
    if (current_ && current_->count > 0) Dispatch();
    Close();
    if (failure_) std::rethrow_exception(failure_);
    return status_;
}

std::unique_ptr<ParallelAnswers::Batch> ParallelAnswers::NewBatch()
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

void ParallelAnswers::Dispatch()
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

// Renders a batch as if first were the state before it: the batches after
// the first are rendered for a number already shown, and rendered again by
// the writer in the rare case that none was.
void ParallelAnswers::Render(Batch& batch, LineAnswerer& answerer, bool first)
{
    batch.renderedFirst = first;
    batch.answered = false;
    batch.out.clear();
    // Room for the usual answers at once: no copies as it grows (its pages
    // are only touched as they are written).
    batch.out.reserve(kBatchOutput);
    batch.results.resize(batch.count);
    for (std::size_t i = 0; i < batch.count; ++i) {
        LineOutcome outcome = answerer.AnswerText(batch.out, batch.lines[i], first && !batch.answered);
        batch.answered = batch.answered || outcome.answered;
        batch.results[i].end = batch.out.size();
        batch.results[i].message = std::move(outcome.message);
    }
}

void ParallelAnswers::Work()
{
    const std::unique_ptr<LineAnswerer> answerer = makeAnswerer_();
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return closing_ || taken_ < queue_.size(); });
        if (taken_ == queue_.size()) return;
        Batch& batch = *queue_[taken_++];
        lock.unlock();
        try {
            if (!stopped_.load(std::memory_order_relaxed)) {
                Render(batch, *answerer, batch.number == 0);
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
        WriteDone(lock, *answerer);
    }
}

// The thread that finds the first batch done and no one writing writes it,
// and the next ones as long as they are done: the writer's part passes from
// thread to thread under the lock, one at a time, without a thread of its
// own to wake for every batch.
void ParallelAnswers::WriteDone(std::unique_lock<std::mutex>& lock, LineAnswerer& answerer)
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

// The writes and messages of the answers on one thread, line by line.
void ParallelAnswers::WriteBatch(Batch& batch, LineAnswerer& answerer)
{
    if (batch.renderedFirst != first_) Render(batch, answerer, first_);
    // The batch's output from start on is not yet in the buffer: what a
    // flush writes goes from there without a copy.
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
