/*
 * A background thread wakes each second and aborts the process, naming the current activity and
 * seed, once the time since the last completion exceeds the limit. The loop reads current_ and
 * stop_ under mutex_; last_ is atomic so Completed takes no lock.
 */
#include "watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

// Members initialize in declaration order, so the thread starts only after last_, mutex_ and stop_
// are set.
Watchdog::Watchdog(long long seconds, std::uint64_t seed)
    : seconds_(seconds), seed_(seed), last_(Now()), thread_([this] { Loop(); })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Notifying wakes the loop at once instead of after up to a second.
    wake_.notify_all();
    thread_.join();
}

void Watchdog::Doing(std::string what)
{
    std::lock_guard lock(mutex_);
    current_ = std::move(what);
}

std::int64_t Watchdog::Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Watchdog::Loop()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::seconds(1));
        if (stop_) break;
        const std::int64_t idle = Now() - last_.load();
        // With seconds_ 60, an idle time of 60001 ms aborts and 60000 ms does not.
        if (idle > seconds_ * 1000) {
            std::fprintf(stderr,
                         "stress: WATCHDOG: no action completed for %lld s; busy with: %s; seed %llu "
                         "(RATIONARY_STRESS_SEED=%llu repeats the sequence)\n",
                         static_cast<long long>(idle / 1000), current_.c_str(), static_cast<unsigned long long>(seed_),
                         static_cast<unsigned long long>(seed_));
            std::fflush(stderr);
            std::abort();
        }
    }
}
