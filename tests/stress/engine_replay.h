// The stress test's model of the engine: what happened during each search
// the window ran (typing, Cancel, nested searches, at which pump call), and
// the engine run again with the same events at the same pump calls, for
// lists that the window's must equal.
#pragma once

#include <array>
#include <chrono>
#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/extended.h"

class VectorSink;

namespace stress {

using rationary::Extended;

constexpr long kLastDenominator = 99'999;

// The three lists as the search leaves them.
struct Lists {
    std::array<std::vector<std::string>, 3> lines;
    bool threw = false;
};

struct Frame;

struct Effect {
    enum class Kind { SetText, Cancel, Child };
    Kind kind;
    long at;  // the pump call of the search that it ran in (1-based)
    std::string text;
    std::unique_ptr<Frame> child;
};

// One search as the window ran it, with what the driver decided for it.
struct Frame {
    Extended startTarget = 0;
    std::size_t depth = 1;
    bool hooked = true;  // the pump hook counted its denominators
    bool final = false;  // the last Find: nothing may disturb it
    long pumpCalls = 0;
    long replayCalls = -1;
    bool threw = false;  // its search ended with the engine's overflow error
    bool replayThrew = false;
    bool cancelled = false;    // a Cancel ran inside it
    long patience = LONG_MAX;  // pump calls before it is cancelled
    long nextInjection = LONG_MAX;
    long meanGap = 1;  // mean number of pump calls between two actions
    int injectionsLeft = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::milliseconds nativePatience{0};
    long ticksInside = 0;  // timer events the window processed during it
    long startedCpu = 0;   // the thread's processor time at its start, ms
    long actionCpu = 0;    // processor time of the actions run inside it, ms
    std::vector<Effect> effects;
};

// The same 80 bits of the x87 format.
bool SameBits(Extended a, Extended b);
std::string Describe(Extended x);
// What Edit1Change makes of a text, without disturbing the current target.
Extended ParsedTarget(const std::string& text);
// The engine's own answer for a target, with a pump that does nothing.
Lists FreshSearch(Extended target);

// The checks against the engine. fail reports a disagreement and must not
// return.
class EngineReplay {
public:
    using Failure = std::function<void(const std::string&)>;
    explicit EngineReplay(Failure fail) : fail_(std::move(fail)) {}

    // Line i of the three lists belongs to one fraction: "p / q", the error
    // ratio below 1, and the value p/q.
    void CheckTriples(const Lists& lists) const;
    // The lists and the overflow error as the engine gives them.
    void Compare(const Lists& shown, const Lists& expected, bool threw, const std::string& what) const;
    // FreshSearch, once per target.
    const Lists& CachedFreshSearch(Extended target);
    // Runs the engine again with what happened during the search root
    // replayed at the same pump calls; it must give the lists the window
    // shows, and leave the target and the cancel flag as the window did.
    void Replay(Frame& root, const Lists& shown) const;

private:
    [[noreturn]] void Fail(const std::string& what) const;
    void ReplayFrame(Frame& frame, VectorSink& fractions, VectorSink& ratios, VectorSink& values) const;
    // The number at position from of a result line, up to its first blank.
    static double Number(const std::string& line, std::size_t from);

    Failure fail_;
    std::map<std::array<unsigned char, 10>, Lists> freshCache_;
};

}  // namespace stress
