// The stress test's watchdog: a thread that ends the process when no action
// has completed for too long (a hang in a handler, a modal box nobody
// answers, a loop that does not end), saying what was being done and with
// which seed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(long long seconds, std::uint64_t seed);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // What is being done now, for the report.
    void Doing(std::string what);
    // Something completed: the time without progress starts again.
    void Completed() { last_.store(Now()); }

private:
    static std::int64_t Now();
    void Loop();

    const long long seconds_;
    const std::uint64_t seed_;
    std::atomic<std::int64_t> last_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string current_ = "starting";
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};
