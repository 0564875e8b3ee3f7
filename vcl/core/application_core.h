// The toolkit-free parts of the application object, the same in both
// backends: the message-box request and the hooks that tests and scripted
// runs set, the pace of ProcessMessages, and the default handler's rule that
// no exception leaves an event handler.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "vcl/core/exception.h"

namespace vcl {

enum class TMessageKind {
    Information,  // ShowMessage
    Error,        // ShowException
};

struct TMessageBoxRequest {
    std::string Caption;
    std::string Text;
    TMessageKind Kind = TMessageKind::Information;
};

// Answers a message box in place of the modal box (tests, scripted runs).
using TMessageBoxHook = std::function<void(const TMessageBoxRequest&)>;
// Runs in place of the processing of pending events.
using TPumpHook = std::function<void()>;

// The pace of ProcessMessages: it dispatches at most once per millisecond;
// events are never dropped, only held until the next due call. A pass of the
// toolkit's event processing costs microseconds even when nothing is
// pending, and a search calls ProcessMessages for every denominator; a call
// that is not due costs a read of the clock and this comparison.
class DispatchThrottle {
public:
    // ticksPerSecond: the rate of the clock that Due is given readings of.
    explicit DispatchThrottle(std::int64_t ticksPerSecond) noexcept
        : interval_(ticksPerSecond / 1000 > 0 ? ticksPerSecond / 1000 : 1), last_(-interval_)
    {
    }

    // Whether a dispatch is due at the clock reading now; when it is, the
    // dispatch counts as made at now.
    bool Due(std::int64_t now) noexcept
    {
        if (now - last_ < interval_) return false;
        last_ = now;
        return true;
    }

private:
    std::int64_t interval_;  // ticks, a millisecond
    std::int64_t last_;      // the reading of the last dispatch
};

// Runs call; an exception that leaves it (vcl::Exception, any
// std::exception, anything else) goes to show and no further.
template <class Call, class Show>
void CallShowingExceptions(Call&& call, Show&& show) noexcept
{
    try {
        std::forward<Call>(call)();
    } catch (const std::exception& e) {
        show(e);
    } catch (...) {
        show(Exception("An unknown exception left an event handler"));
    }
}

}  // namespace vcl
