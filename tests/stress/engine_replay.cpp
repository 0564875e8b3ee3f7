/*
 * Checks the window's result lists against the engine itself. A fresh search with a pump that does
 * nothing gives the reference answer for a target, and it is cached by the target's bits. A replay
 * runs the engine again and re-applies each recorded effect at the same 1-based pump call,
 * recursing into nested searches through the same three sinks. Every routine that changes
 * rationary::TargetValue or CancelRequested saves them first and puts them back before returning.
 * Disagreements go to the failure callback, which must not return.
 */
#include "engine_replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/render.h"
#include "engine/search.h"
#include "engine/target.h"
#include "vector_sink.h"

namespace stress {

bool SameBits(Extended a, Extended b)
{
    // Compares only the first 10 bytes, so any bytes past them in the object play no part. Unlike
    // ==, it tells +0 from -0 and treats two NaNs with the same bits as equal.
    return std::memcmp(&a, &b, 10) == 0;  // the 80 bits of the x87 format
}

std::string Describe(Extended x)
{
    char text[64];
    // 21 significant digits are enough to round-trip a 64-bit mantissa, so two values whose bits
    // differ print differently in a failure message.
    std::snprintf(text, sizeof text, "%.21Lg", x);
    return text;
}

Extended ParsedTarget(const std::string& text)
{
    // ParseTargetText delivers its result only through the global target, so that global is saved
    // and restored around the call.
    const Extended saved = rationary::TargetValue;
    rationary::ParseTargetText(text);
    const Extended parsed = rationary::TargetValue;
    rationary::TargetValue = saved;
    return parsed;
}

Lists FreshSearch(Extended target)
{
    // Both globals are restored at the end, so a reference search leaves the window's state as it
    // found it.
    const Extended savedTarget = rationary::TargetValue;
    const bool savedCancel = rationary::CancelRequested;
    rationary::TargetValue = target;
    VectorSink fractions, ratios, values;
    Lists result;
    // Only the overflow error is caught, and it is recorded as threw; the lines written before it
    // stay in the sinks and are kept.
    try {
        rationary::SearchFractions(fractions, ratios, values, [] {});
    } catch (const std::overflow_error&) {
        result.threw = true;
    }
    // The sinks are moved out after the search, so a search ended by the overflow error
    // contributes its partial lists.
    result.lines = {std::move(fractions.lines), std::move(ratios.lines), std::move(values.lines)};
    rationary::TargetValue = savedTarget;
    rationary::CancelRequested = savedCancel;
    return result;
}

void EngineReplay::Fail(const std::string& what) const
{
    fail_(what);
    // Keeps the [[noreturn]] promise even if the callback comes back.
    std::abort();  // fail_ does not return
}

void EngineReplay::CheckTriples(const Lists& lists) const
{
    const auto& [fractions, ratios, values] = lists.lines;
    if (fractions.size() != ratios.size() || fractions.size() != values.size()) {
        Fail("the lists have " + std::to_string(fractions.size()) + ", " + std::to_string(ratios.size()) + " and " +
             std::to_string(values.size()) + " lines");
    }
    // Each fraction line must be exactly "p / q". For "3 / 8", slash is 1, p is 3 and q is 8, and
    // both from_chars calls must stop exactly at the slash and at the end, so "3 / 8x" fails. q
    // must lie in 1..kLastDenominator.
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        long long p = 0, q = 0;
        const std::string& f = fractions[i];
        const auto slash = f.find(" / ");
        bool ok = slash != std::string::npos &&
                  std::from_chars(f.data(), f.data() + slash, p).ptr == f.data() + slash &&
                  std::from_chars(f.data() + slash + 3, f.data() + f.size(), q).ptr == f.data() + f.size() && q >= 1 &&
                  q <= kLastDenominator;
        // The ratio's number starts after the 4-character "E/M=" prefix. A NaN from a malformed
        // line fails both range comparisons, so it is reported as well.
        const double r = Number(ratios[i], 4);
        ok = ok && ratios[i].rfind("E/M=", 0) == 0 && r >= 0 && r < 1;
        const double v = Number(values[i], 0);
        const double c = static_cast<double>(p) / static_cast<double>(q);
        // The tolerance is absolute below magnitude 1 and relative above it. For c = 0.375 the
        // allowed gap is 1e-13; for c = 1000 it is 1e-10.
        ok = ok && std::fabs(v - c) <= 1e-13 * std::max(1.0, std::fabs(c));
        if (!ok)
            Fail("line " + std::to_string(i) + " is no fraction: \"" + f + "\" \"" + ratios[i] + "\" \"" + values[i] +
                 "\"");
    }
}

double EngineReplay::Number(const std::string& line, std::size_t from)
{
    // Yields NaN when the start lies at or past the end, so a line that is too short fails the
    // checks.
    if (from >= line.size()) return std::nan("");
    // Without a blank, find returns npos and the length wraps to a huge value, so substr takes the
    // rest of the line.
    std::string text = line.substr(from, line.find(' ', from) - from);
    // from_chars only accepts '.', so the engine's decimal separator is mapped to it first.
    std::replace(text.begin(), text.end(), rationary::DecimalSeparator, '.');
    double value = std::nan("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partial parse such as "0.5x" counts as NaN, just like a failed one.
    return error == std::errc() && end == text.data() + text.size() ? value : std::nan("");
}

void EngineReplay::Compare(const Lists& shown, const Lists& expected, bool threw, const std::string& what) const
{
    static constexpr std::array<const char*, 3> kNames = {"fractions", "ratios", "values"};
    for (std::size_t m = 0; m < 3; ++m) {
        if (shown.lines[m] != expected.lines[m]) {
            std::string detail = what + ": the " + kNames[m] + " list shows " + std::to_string(shown.lines[m].size()) +
                                 " lines, the engine gives " + std::to_string(expected.lines[m].size());
            // Shows at most the first 8 lines side by side, with "-" where one list has run out.
            for (std::size_t i = 0; i < std::max(shown.lines[m].size(), expected.lines[m].size()) && i < 8; ++i) {
                detail += "\n   " + (i < shown.lines[m].size() ? shown.lines[m][i] : "-") + "   |   " +
                          (i < expected.lines[m].size() ? expected.lines[m][i] : "-");
            }
            Fail(detail);
        }
    }
    // The window's overflow flag comes in as an argument, because lists read back from the window
    // do not carry it.
    if (threw != expected.threw)
        Fail(what + (threw ? " ended with an error the engine does not raise"
                           : " did not end with the engine's overflow error"));
}

const Lists& EngineReplay::CachedFreshSearch(Extended target)
{
    // The key is the 10 value bytes, so targets equal in bits share one entry. Entries of a
    // std::map do not move on later inserts, so returned references stay valid.
    std::array<unsigned char, 10> key{};
    std::memcpy(key.data(), &target, key.size());
    auto found = freshCache_.find(key);
    if (found == freshCache_.end()) found = freshCache_.emplace(key, FreshSearch(target)).first;
    return found->second;
}

void EngineReplay::Replay(Frame& root, const Lists& shown) const
{
    const Extended savedTarget = rationary::TargetValue;
    const bool savedCancel = rationary::CancelRequested;
    // The replay begins from the target the outermost search started on, not from whatever the
    // window holds now.
    rationary::TargetValue = root.startTarget;
    VectorSink fractions, ratios, values;
    ReplayFrame(root, fractions, ratios, values);
    Lists replayed;
    // replayed.threw holds the replay's overflow result and root.threw the window's; Compare
    // requires the two to agree.
    replayed.threw = root.replayThrew;
    replayed.lines = {fractions.lines, ratios.lines, values.lines};
    Compare(shown, replayed, root.threw, "a search replayed on the engine");
    // After the replay the globals must equal what the window left, because each recorded text
    // change and Cancel was re-applied.
    if (!SameBits(rationary::TargetValue, savedTarget)) {
        Fail("the replay ends with the target " + Describe(rationary::TargetValue) + ", the window with " +
             Describe(savedTarget));
    }
    if (rationary::CancelRequested != savedCancel) Fail("the replay and the window disagree on the cancel flag");
    rationary::TargetValue = savedTarget;
    rationary::CancelRequested = savedCancel;
}

void EngineReplay::ReplayFrame(Frame& frame, VectorSink& fractions, VectorSink& ratios, VectorSink& values) const
{
    // A nested frame starts from inside its parent's pump at the recorded call, so the effects
    // applied before it must have reproduced its starting target.
    if (!SameBits(rationary::TargetValue, frame.startTarget)) {
        Fail("a nested search started on " + Describe(frame.startTarget) + " in the window and on " +
             Describe(rationary::TargetValue) + " in the replay");
    }
    long calls = 0;
    std::size_t next = 0;
    // Each call raises calls first, which matches the 1-based Effect::at, and then applies every
    // effect recorded at that call in recorded order. With effects at 3, 3 and 7, the third call
    // applies the first two and the seventh call applies the last. A Child runs its whole search
    // inside this call, writing to the same sinks, just as the window writes to the same memos.
    const auto pump = [&] {
        ++calls;
        for (; next < frame.effects.size() && frame.effects[next].at == calls; ++next) {
            Effect& effect = frame.effects[next];
            switch (effect.kind) {
                case Effect::Kind::SetText: rationary::ParseTargetText(effect.text); break;
                case Effect::Kind::Cancel: rationary::CancelRequested = true; break;
                case Effect::Kind::Child: ReplayFrame(*effect.child, fractions, ratios, values); break;
            }
        }
    };
    try {
        rationary::SearchFractions(fractions, ratios, values, pump);
    } catch (const std::overflow_error&) {
        frame.replayThrew = true;
    }
    // replayCalls is stored in the frame, where the recorded pumpCalls can be set beside it.
    frame.replayCalls = calls;
    // next falling short of the effects' count means some effects were recorded at pump calls the
    // replay never reached.
    if (calls != frame.pumpCalls || next != frame.effects.size()) {
        Fail("a search at depth " + std::to_string(frame.depth) + " pumped " + std::to_string(frame.pumpCalls) +
             " times in the window and " + std::to_string(calls) + " times in the replay");
    }
    if (frame.replayThrew != frame.threw) Fail("a nested search and its replay disagree on the overflow error");
}

}  // namespace stress
