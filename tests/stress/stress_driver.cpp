/*
 * Drives the application through random sessions of simulated keyboard, mouse and clipboard input
 * and checks every search against the engine. Each session creates the form and runs its event
 * loop. Zero-delay timers call Tick, which performs one action; during a hooked search the pump
 * hook OnPump performs actions as well. Signal recorders build a tree of Frames for each outermost
 * search, which OnSearchEnd checks and hands to EngineReplay. Once enough actions have run, a
 * final undisturbed Find is compared with a fresh search, and the run ends.
 */
#include "stress_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "engine/target.h"
#include "engine_replay.h"
#include "watchdog.h"

using vcl::Application;

namespace stress {
namespace {

// Perform turns a Find into a Cancel once this many searches are running, so nesting never goes
// deeper than 4.
constexpr std::size_t kMaxSearchDepth = 4;  // nested Find beyond that becomes Cancel
// The hook processes events on pump calls 1, 33, 65 and so on (pumpCalls % 32 == 1), and also
// after any action.
constexpr int kHookEventInterval = 32;      // pump calls between two passes of event processing
// Mean numbers of denominators between two actions during a search.
constexpr std::array<long, 8> kMeanGaps = {1, 1, 2, 5, 30, 300, 3000, 30000};

// Processor time of the calling thread in milliseconds, with nanoseconds truncated; unlike the
// wall clock, a busy machine does not stretch it.
long ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// --- the driver ---

enum class Act {
    TypeChars,
    TypeTarget,
    ClickEntry,
    Backspace,
    DeleteKey,
    SelectAllDelete,
    Cut,
    MoveCursor,
    Undo,
    PasteBig,
    PasteClipboard,
    Find,
    Cancel,
    About,
    AltA,
    Memo,
    Tab,
    Wait,
    Exit,
    CloseBox,
    Count
};

// Indexed by Act, so the order must follow the enum.
constexpr std::array<const char*, static_cast<std::size_t>(Act::Count)> kActNames = {
    "type",   "type target", "click entry", "backspace",  "delete", "select all+delete",
    "cut",    "cursor",      "undo",        "paste 1 MB", "paste",  "Find",
    "Cancel", "About",       "Alt+A",       "list keys",  "tab",    "wait",
    "Exit",   "close box",
};

// Relative weights: outside a search and inside one.
constexpr std::array<int, static_cast<std::size_t>(Act::Count)> kIdleWeights = {
    16, 12, 4, 6, 3, 4, 2, 4, 2, 2, 1, 22, 3, 4, 1, 3, 3, 2, 3, 3,
};
// Indexed by Act. During a search Cancel weighs 14 against 3 while idle, so running searches are
// often interrupted.
constexpr std::array<int, static_cast<std::size_t>(Act::Count)> kSearchWeights = {
    12, 8, 3, 5, 2, 3, 1, 3, 2, 2, 1, 14, 14, 6, 1, 3, 2, 1, 4, 4,
};

// Targets a person types whole: mostly cheap exact ones, a few full walks,
// and some that the engine refuses with its overflow error.
const std::vector<std::string> kTargets = {
    "0",
    "0.5",
    "0.125",
    "0.001",
    "0.25",
    "2.5",
    "1.75",
    "0.2",
    "0.0625",
    "7",
    ".5",
    "5.",
    "0,5",
    "1,25",
    "1.2.3",
    "1e5",
    "abc",
    "99999.5",
    "3.1",
    "0.03125",
    "12.375",
    "98765432.1",
    "0.1",
    "42",
    "3.14159",
    "0.333333333333333333333",
    "2.71828",
    "0.00001",
    "",
    "12345678901234567890",
    "9999999999999.99",
    "92233720368547.75807",
};

// Each digit appears four times, so 40 of the 49 characters are digits and most typed text still
// parses.
constexpr std::string_view kTypedChars = "0123456789012345678901234567890123456789...,, -ex";

class StressDriver {
public:
    StressDriver(std::uint64_t seed, long long actions, long long walkBudget, long long nativePercent,
                 Watchdog& watchdog)
        : seed_(seed),
          sessionSeeds_(seed),
          actionsWanted_(actions),
          walkBudget_(walkBudget),
          nativePercent_(nativePercent),
          watchdog_(watchdog)
    {
        // The big texts take the first session seed, so their contents depend only on the run's
        // seed.
        MakeBigTexts();
    }

    void RunSessions()
    {
        // The previous hooks are kept and restored after the last session. The pump hook is
        // cleared here, and each session installs its own.
        previousPump_ = Application->SetPumpHook({});
        previousBox_ = Application->SetMessageBoxHook([this](const vcl::TMessageBoxRequest& r) { OnMessageBox(r); });
        // The 1 MB pastes only test something if the clipboard can hold such a text, so this is
        // checked before any session.
        CheckClipboard();
        const auto start = std::chrono::steady_clock::now();
        while (!done_) RunOneSession();
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Application->SetPumpHook(std::move(previousPump_));
        Application->SetMessageBoxHook(std::move(previousBox_));
    }

    void PrintSummary() const
    {
        std::printf(
            "stress: seed %llu: %ld actions (%ld inside searches) in %ld sessions (%ld on the real pump), %.1f s\n",
            static_cast<unsigned long long>(seed_), actionsDone_, actionsInSearch_, sessions_, nativeSessions_,
            seconds_);
        std::printf("stress: actions:");
        for (std::size_t i = 0; i < kActNames.size(); ++i) {
            std::printf(" %s %ld/%ld%s", kActNames[i], actCounts_[i][0], actCounts_[i][1],
                        i + 1 < kActNames.size() ? "," : "\n");
        }
        std::printf(
            "stress: searches %ld (nested %ld, deepest %zu), replayed %ld, compared with a fresh search %ld, "
            "full walks %ld, cancelled %ld, ended by the overflow error %ld, denominators walked %ld\n",
            searches_, nestedSearches_, deepest_, replayed_, freshCompared_, fullWalks_, cancelledSearches_,
            threwSearches_, pumpCalls_);
        std::printf(
            "stress: sessions ended by Exit %ld and by the close box %ld, %ld of them during a search; "
            "About boxes %ld, error boxes %ld, 1 MB pastes that reached the entry %ld\n",
            endedByExit_, endedByClose_, endedDuringSearch_, aboutBoxes_, errorBoxes_, bigPastes_);
        std::fflush(stdout);
    }

    long ActionsDone() const { return actionsDone_; }
    bool FinalChecked() const { return finalChecked_; }
    long AboutClicks() const { return aboutClicks_; }
    long AboutBoxes() const { return aboutBoxes_; }
    long BigPasteAttempts() const
    {
        // Counts attempts both while idle and during searches.
        return actCounts_[static_cast<std::size_t>(Act::PasteBig)][0] +
               actCounts_[static_cast<std::size_t>(Act::PasteBig)][1];
    }
    long BigPastes() const { return bigPastes_; }

private:
    // --- failure ---

    [[noreturn]] void Fail(const std::string& what) const
    {
        std::fprintf(stderr,
                     "stress: FAIL at action #%ld (%s) in session %ld, %zu search(es) running: %s\n"
                     "stress: seed %llu (RATIONARY_STRESS_SEED=%llu repeats the sequence)\n",
                     actionsDone_, current_.c_str(), sessions_, frames_.size(), what.c_str(),
                     static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_));
        std::fflush(stderr);
        // _Exit ends the process at once, with no unwinding and no further events, so stderr is
        // flushed by hand just before.
        std::_Exit(EXIT_FAILURE);
    }

    // --- random choices ---

    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    long Uniform(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random_); }
    // Spread evenly over the orders of magnitude between low and high.
    long LogUniform(long low, long high)
    {
        // With low 1 and high 100000, x is uniform in [0, ln 100001], so half the draws fall below
        // about 316. The clamp keeps rounding in exp inside the range.
        const double x = std::uniform_real_distribution<double>(std::log(low), std::log(high + 1.0))(random_);
        return std::clamp(static_cast<long>(std::exp(x)), low, high);
    }

    Act PickAct(bool inSearch)
    {
        const auto& weights = inSearch ? kSearchWeights : kIdleWeights;
        // Picks index i with probability weights[i] divided by the sum of the weights.
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        return static_cast<Act>(pick(random_));
    }

    // --- the 1 MB texts for the clipboard ---

    void MakeBigTexts()
    {
        random_.seed(sessionSeeds_());
        constexpr int kSize = 1 << 20;
        auto digits = [this](std::string& text) {
            while (text.size() < static_cast<std::size_t>(kSize)) text += static_cast<char>('0' + Uniform(0, 9));
        };
        std::string fraction = "0.";  // inexact: a full walk unless cancelled
        digits(fraction);
        std::string exact = "0.125 ";  // the parser stops at the blank: 1/8
        while (exact.size() < static_cast<std::size_t>(kSize)) exact += static_cast<char>(Uniform(' ', '~'));
        std::string huge = "9";  // a thousand-digit number: the overflow error at once
        digits(huge);
        std::string lines = "12.5\n";  // several lines, as copied from a document
        while (lines.size() < static_cast<std::size_t>(kSize)) {
            lines += std::to_string(Uniform(0, 1'000'000)) + (Chance(0.2) ? "\n" : Chance(0.5) ? "\t" : " ");
        }
        // Trims the last appended number, so the text is exactly 1 << 20 characters.
        lines.resize(kSize);
        std::string pi = "3.14159265358979323846";
        digits(pi);
        for (const std::string* text : {&fraction, &exact, &huge, &lines, &pi}) {
            // All these characters are ASCII, so Latin-1 conversion keeps them unchanged.
            bigTexts_.push_back(QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
        }
    }

    void CheckClipboard()
    {
        QGuiApplication::clipboard()->setText(bigTexts_[0]);
        if (QGuiApplication::clipboard()->text() != bigTexts_[0]) Fail("the platform's clipboard does not keep a text");
    }

    // --- sessions ---

    void RunOneSession()
    {
        ++sessions_;
        // Reseeding from sessionSeeds_ means the number of draws one session makes cannot shift
        // the choices of the next.
        random_.seed(sessionSeeds_());
        // nativePercent_ percent of sessions use the real pump: no hook is installed, and actions
        // during searches come only from timers.
        hooked_ = !Chance(static_cast<double>(nativePercent_) / 100.0);
        if (!hooked_) ++nativeSessions_;
        Application->SetPumpHook(hooked_ ? vcl::TPumpHook([this] { OnPump(); }) : vcl::TPumpHook());
        sessionTextChanges_ = 0;
        sessionEndAsked_ = false;
        terminatedIdleTicks_ = 0;
        activated_ = false;
        // A new generation makes timers left over from the previous session return at once in
        // Tick.
        ++generation_;

        Application->CreateForm<TForm1>(Form1);
        if (Form1 == nullptr) Fail("CreateForm left no form");
        ConnectRecorders();
        ScheduleTick(0);
        // Run returns only after Exit or the close box has ended the session; the checks below
        // require that the form is gone and no search is still running.
        Application->Run();

        if (Form1 != nullptr) Fail("Run returned and the form is still there");
        if (!frames_.empty()) Fail("Run returned inside a search");
        if (!sessionEndAsked_) Fail("Run returned although neither Exit nor the close box was used");
        if (Application->Terminated()) Fail("Run left the application terminated");
        // done_ is set only after the final Find was checked, so a session ended early by a random
        // Exit is followed by another.
        if (finalChecked_) done_ = true;
        watchdog_.Completed();
    }

    void ConnectRecorders()
    {
        QObject::connect(Line(), &QLineEdit::textChanged, Line(), [this] { OnTextChanged(); });
        auto* find = Push(Form1->Button1);
        // released is emitted before clicked, so the frame is recorded before the click handler
        // starts the search.
        QObject::connect(find, &QAbstractButton::released, find, [this] { OnSearchStart(); });
        // After the form's own connection: runs once Button1Click has returned.
        QObject::connect(find, &QAbstractButton::clicked, find, [this] { OnSearchEnd(); });
        QObject::connect(Push(Form1->Button2), &QAbstractButton::clicked, Push(Form1->Button2), [this] { OnCancel(); });
        // Exit can also come from a Space typed while the button has the focus.
        QObject::connect(Push(Form1->Button3), &QAbstractButton::clicked, Push(Form1->Button3), [this] {
            sessionEndAsked_ = true;
            NoteSessionEnd(true);
        });
        QObject::connect(Push(Form1->Button4), &QAbstractButton::clicked, Push(Form1->Button4),
                         [this] { ++aboutClicks_; });
    }

    // A zero timer performs the next action from inside the event loop. It
    // is scheduled before the action runs, so that during a search it fires
    // from inside the search's event processing.
    void ScheduleTick(int milliseconds)
    {
        // The generation is captured, so this timer can tell whether its session is still the
        // current one.
        const long generation = generation_;
        QTimer::singleShot(milliseconds, &context_, [this, generation] { Tick(generation); });
    }

    void Tick(long generation)
    {
        if (generation != generation_ || Form1 == nullptr) return;  // left over from an ended session
        // Every running search counts this tick; OnSearchEnd uses the count to check event
        // processing on the real pump.
        for (Frame* frame : frames_) ++frame->ticksInside;
        // Inside an action's own event processing (and not inside a search
        // that action started): that action is not finished yet.
        if (!actionFrames_.empty() && frames_.size() <= actionFrames_.back()) {
            ScheduleTick(1);
            return;
        }
        if (!activated_) {
            // Only on the first tick of a session: waits up to 10 s for the window and requires
            // the entry to have the focus.
            if (!QTest::qWaitForWindowActive(Form1->Window(), 10'000)) Fail("the main window did not become active");
            if (!Form1->Edit1->Focused()) Fail("the entry field has not got the focus at start");
            activated_ = true;
        }
        if (!frames_.empty()) {
            // Inside a search's pump.
            if (hooked_ || finalPhase_) {  // the hook acts, or nothing may
                ScheduleTick(1);
                return;
            }
            // The next tick is scheduled with a 0 to 2 ms delay before acting, so one stays
            // pending even if the action starts a nested search.
            ScheduleTick(static_cast<int>(Uniform(0, 2)));
            Frame& frame = *frames_.back();
            // On the real pump, patience is wall time. Once it has passed, Cancel is pressed;
            // otherwise each tick acts with a 35% chance.
            if (std::chrono::steady_clock::now() - frame.started > frame.nativePatience) {
                Perform(Act::Cancel, true);
            } else if (Chance(0.35)) {
                Perform(PickAct(true), true);
            }
            return;
        }
        // After Exit or close while idle, the loop must stop within 100 ticks.
        if (Application->Terminated()) {
            // Exit or close came; the loop must end before the next tick.
            if (++terminatedIdleTicks_ > 100) Fail("the event loop goes on after Exit");
            ScheduleTick(1);
            return;
        }
        // Scheduled before the action, so that if the action starts a search the tick fires from
        // within that search.
        ScheduleTick(0);
        if (finalPhase_) {
            FinalStep();
        } else {
            Perform(PickAct(false), false);
        }
    }

    // The end: a last Find that nothing disturbs, compared with the engine's
    // own answer for the final entry text, then Exit.
    void FinalStep()
    {
        // Each idle tick advances the final phase by one step: prepare the entry, run the final
        // Find, then end the session.
        switch (finalStep_++) {
            case 0:
                // A new session's entry starts empty while the target stays what
                // the last one left: type, so that the two agree again.
                if (sessionTextChanges_ == 0) Perform(Act::TypeTarget, false);
                break;
            case 1:
                // OnSearchStart turns this flag into frame->final, which stops the hook and the
                // ticks from disturbing that search.
                finalFindPending_ = true;
                Perform(Act::Find, false);
                if (!finalChecked_) Fail("the last Find did not run");
                break;
            default:
                Perform(Chance(0.5) ? Act::Exit : Act::CloseBox, false);
                // If the session did not end, the step is stepped back, so the next tick tries
                // again.
                if (!Application->Terminated()) --finalStep_;  // try again
                break;
        }
    }

    // --- the pump hook ---

    void OnPump()
    {
        if (frames_.empty()) Fail("the pump ran outside any search");
        Frame& frame = *frames_.back();
        // One pump call per denominator, so a search can pump at most kLastDenominator times.
        ++frame.pumpCalls;
        ++pumpCalls_;
        if (frame.pumpCalls > kLastDenominator) Fail("a search pumped more than once per denominator");
        bool acted = false;
        if (!frame.final) {
            // Cancels when patience is reached and then every 1000 calls until a Cancel is
            // recorded. With patience 250, Cancel is pressed at 250, 1000, 2000 and so on.
            if (frame.pumpCalls >= frame.patience && !frame.cancelled &&
                (frame.pumpCalls == frame.patience || frame.pumpCalls % 1000 == 0)) {
                Perform(Act::Cancel, true);
                acted = true;
            } else if (!finalPhase_ && frame.pumpCalls >= frame.nextInjection && frame.injectionsLeft > 0) {
                --frame.injectionsLeft;
                Perform(PickAct(true), true);
                frame.nextInjection = frame.pumpCalls + 1 + Geometric(frame);
                acted = true;
            }
        }
        // Events are processed after an action, so its effects land, and periodically, so timers
        // can fire.
        if (acted || frame.pumpCalls % kHookEventInterval == 1) QCoreApplication::processEvents();
    }

    long Geometric(const Frame& frame)
    {
        // std::geometric_distribution counts failures before the first success, with mean meanGap
        // - 1. Adding 1 makes the mean gap meanGap; for meanGap 1, p is 1 and the draw is always
        // 0.
        return std::geometric_distribution<long>(1.0 / static_cast<double>(frame.meanGap))(random_);
    }

    // --- recorders ---

    void OnTextChanged()
    {
        ++sessionTextChanges_;
        // Only changes made during a search are recorded. A change made while idle is captured by
        // the next search's startTarget.
        if (!frames_.empty()) {
            Frame& frame = *frames_.back();
            // Recorded at the current pump call with the entry's full text, which the replay feeds
            // back through ParseTargetText.
            frame.effects.push_back({Effect::Kind::SetText, frame.pumpCalls, Form1->Edit1->Text(), nullptr});
        }
    }

    void OnCancel()
    {
        // Ignored while idle.
        if (frames_.empty()) return;                           // while idle: the next Find clears it
        // Every running frame is marked, which stops their patience retries; the effect itself
        // goes only to the innermost frame, whose pump it ran in.
        for (Frame* frame : frames_) frame->cancelled = true;  // every running search sees it
        Frame& frame = *frames_.back();
        frame.effects.push_back({Effect::Kind::Cancel, frame.pumpCalls, {}, nullptr});
    }

    void OnSearchStart()
    {
        auto frame = std::make_unique<Frame>();
        frame->startTarget = rationary::TargetValue;
        frame->depth = frames_.size() + 1;
        frame->hooked = hooked_;
        frame->started = std::chrono::steady_clock::now();
        frame->startedCpu = ThreadMilliseconds();
        // The budget counts hooked pump calls plus the estimate for native searches. Once it is
        // spent, hooked patience is capped at 5000 calls and native patience at 100 ms, so
        // searches end sooner.
        const bool budgetLeft = pumpCalls_ + nativeWalkEstimate_ < walkBudget_;
        if (finalFindPending_) {
            finalFindPending_ = false;
            frame->final = true;
        } else {
            // While budget remains, 35% of searches have no pump-call patience and can walk every
            // denominator.
            frame->patience = budgetLeft && Chance(0.35) ? LONG_MAX : LogUniform(1, budgetLeft ? 100'000 : 5'000);
            frame->nativePatience = std::chrono::milliseconds(
                budgetLeft && Chance(0.3) ? 1'000'000 : LogUniform(1, budgetLeft ? 2'000 : 100));
            frame->injectionsLeft = Chance(0.25) ? 0 : static_cast<int>(Uniform(1, 25));
            frame->meanGap = kMeanGaps[Uniform(0, kMeanGaps.size() - 1)];
            frame->nextInjection = 1 + Geometric(*frame);
        }
        ++searches_;
        if (!frames_.empty()) ++nestedSearches_;
        deepest_ = std::max(deepest_, frame->depth);
        // frames_ keeps a raw pointer. Ownership goes to root_ or to the parent's Child effect, so
        // root_.reset() frees the whole tree.
        Frame* raw = frame.get();
        if (frames_.empty()) {
            root_ = std::move(frame);
        } else {
            Frame& parent = *frames_.back();
            // The child is recorded at the parent's current pump call, which is where the replay
            // must start it.
            parent.effects.push_back({Effect::Kind::Child, parent.pumpCalls, {}, std::move(frame)});
        }
        frames_.push_back(raw);
    }

    void OnSearchEnd()
    {
        if (frames_.empty()) Fail("Find's click ended a search that never started");
        Frame& frame = *frames_.back();
        frames_.pop_back();
        if (frame.cancelled) ++cancelledSearches_;
        if (frame.threw) ++threwSearches_;
        // Only a hooked search pumps through OnPump, so only hooked searches can reach this count.
        if (frame.pumpCalls == kLastDenominator) ++fullWalks_;
        if (!frame.hooked) {
            // Elapsed microseconds stand in for walked denominators in the budget.
            nativeWalkEstimate_ += static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - frame.started)
                    .count());  // about a denominator per microsecond
        }
        if (!frame.hooked) {
            // ProcessMessages dispatches once per tick of the coarse clock (at
            // most 4 ms) while the search calls it, and a timer of ours is
            // always due by the next tick: after two ticks one must have fired,
            // and then one for every few ticks. Counted in the thread's
            // processor time, which a busy machine does not stretch, less that
            // of the actions run inside (a 1 MB paste is one long call of the
            // toolkit's).
            const long spent = ThreadMilliseconds() - frame.startedCpu - frame.actionCpu;
            // With spent = 30 ms, 1 + 22 / 12 = 2 timer events are required; under 8 ms none are.
            if (frame.ticksInside < (spent < 8 ? 0 : 1 + (spent - 8) / 12)) {
                Fail("a search spent " + std::to_string(spent) + " ms of processor time outside actions and the " +
                     "window processed " + std::to_string(frame.ticksInside) + " timer events meanwhile");
            }
        }
        const Lists shown = ShownLists();
        replay_.CheckTriples(shown);
        // No effect was recorded, so the lists must equal the cached answer for the starting
        // target.
        if (frame.effects.empty()) {
            // Nothing happened during it: the engine's own answer.
            replay_.Compare(shown, replay_.CachedFreshSearch(frame.startTarget), frame.threw, "an undisturbed search");
            ++freshCompared_;
        }
        if (frame.final) {
            // The target must be what the entry text parses to, and the lists must equal an
            // uncached fresh search for it.
            const Extended target = ParsedTarget(Form1->Edit1->Text());
            if (!SameBits(target, rationary::TargetValue)) Fail("the target is not the final entry text's");
            replay_.Compare(shown, FreshSearch(target), frame.threw, "the last Find");
            finalChecked_ = true;
        }
        if (frames_.empty()) {
            // Without the hook, pumpCalls stays 0 and effects carry no pump call, so only hooked
            // trees are replayed.
            if (frame.hooked) {
                replay_.Replay(*root_, shown);
                ++replayed_;
            }
            if (Application->Terminated()) ++endedDuringSearch_;
            root_.reset();
        }
        watchdog_.Completed();
    }

    void OnMessageBox(const vcl::TMessageBoxRequest& request)
    {
        // An Information box must carry the caption "Rationary" and exactly two nonempty lines,
        // separated by one newline.
        if (request.Kind == vcl::TMessageKind::Information) {
            const std::size_t feed = request.Text.find('\n');
            if (request.Caption != "Rationary" || feed == std::string::npos || feed == 0 ||
                feed + 1 == request.Text.size() || request.Text.find('\n', feed + 1) != std::string::npos) {
                Fail("unexpected message box \"" + request.Caption + "\": " + request.Text);
            }
            ++aboutBoxes_;
            return;
        }
        // Any other box is accepted only during a search, as the engine's overflow error, and
        // marks the innermost frame as ended by it.
        if (frames_.empty() || request.Caption != "Rationary" ||
            request.Text.rfind("The number is too large for the remaining denominators", 0) != 0) {
            Fail("unexpected error box \"" + request.Caption + "\": " + request.Text);
        }
        frames_.back()->threw = true;
        ++errorBoxes_;
    }

    // --- checks ---

    Lists ShownLists() const
    {
        Lists lists;
        const std::array<vcl::TMemo*, 3> memos = {Form1->Memo1, Form1->Memo2, Form1->Memo3};
        for (std::size_t m = 0; m < memos.size(); ++m) {
            for (int i = 0; i < memos[m]->Lines.Count(); ++i) lists.lines[m].push_back(memos[m]->Lines[i]);
        }
        return lists;
    }

    // Cheap checks after every action.
    void CheckAfterAction()
    {
        if (Form1 == nullptr) Fail("the form is gone while its session runs");
        const int lines = Form1->Memo1->Lines.Count();
        if (Form1->Memo2->Lines.Count() != lines || Form1->Memo3->Lines.Count() != lines) {
            Fail("the lists have " + std::to_string(lines) + ", " + std::to_string(Form1->Memo2->Lines.Count()) +
                 " and " + std::to_string(Form1->Memo3->Lines.Count()) + " lines");
        }
        // Skipped until the entry text changes: a new session's entry starts empty while the
        // target carries over.
        if (sessionTextChanges_ > 0 && !SameBits(ParsedTarget(Form1->Edit1->Text()), rationary::TargetValue)) {
            Fail("the target " + Describe(rationary::TargetValue) + " is not what the entry's text gives");
        }
        // Message boxes go through the hook, so no modal window may remain open after an action.
        if (QApplication::activeModalWidget() != nullptr) Fail("a modal window is open");
    }

    // --- input, as the window system delivers it ---

    QWindow* Window() const
    {
        QWindow* window = Form1->Window()->windowHandle();
        if (window == nullptr) Fail("the main form has no native window");
        return window;
    }
    static QPushButton* Push(vcl::TButton* button) { return static_cast<QPushButton*>(button->Widget()); }
    static QLineEdit* Line() { return static_cast<QLineEdit*>(Form1->Edit1->Widget()); }

    QPoint PointIn(vcl::TControl* control)
    {
        const QWidget* widget = control->Widget();
        // Picks a point at least 2 pixels inside the control's edges.
        const QPoint local(static_cast<int>(Uniform(2, widget->width() - 3)),
                           static_cast<int>(Uniform(2, widget->height() - 3)));
        // Events go to the form's native window, so the point is mapped into its coordinates.
        return widget->mapTo(Form1->Window(), local);
    }
    void Click(vcl::TControl* control) { QTest::mouseClick(Window(), Qt::LeftButton, {}, PointIn(control)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window(), key, modifiers);
    }
    void Type(std::string_view text)
    {
        for (char c : text) QTest::keyClick(Window(), c);
    }
    bool EntryFocused() const { return QApplication::focusWidget() == Line(); }

    // Presses a button by mouse, by its accelerator or by Tab to it and Space.
    void Press(vcl::TButton* button, Qt::Key accelerator)
    {
        // way 0 clicks, 1 uses Tab and Space, 2 uses Alt with the accelerator. Key_unknown means
        // no accelerator, so only 0 or 1 is drawn.
        const long way = Uniform(0, accelerator == Qt::Key_unknown ? 1 : 2);
        if (way == 0) {
            Click(button);
        } else if (way == 2) {
            Key(accelerator, Qt::AltModifier);
        } else {
            // At most 10 Tabs are pressed before the button must have the focus.
            for (int i = 0; i < 10 && QApplication::focusWidget() != button->Widget(); ++i) Key(Qt::Key_Tab);
            if (QApplication::focusWidget() != button->Widget()) Fail("Tab does not reach " + button->Name());
            Key(Qt::Key_Space);
        }
    }

    // --- actions ---

    void Perform(Act act, bool inSearch)
    {
        // The depth cap applies to every source of actions.
        if (act == Act::Find && frames_.size() >= kMaxSearchDepth) act = Act::Cancel;
        const std::size_t index = static_cast<std::size_t>(act);
        ++actionsDone_;
        if (inSearch) ++actionsInSearch_;
        ++actCounts_[index][inSearch ? 1 : 0];
        // The final phase begins once actionsWanted_ actions have been counted.
        if (!finalPhase_ && actionsDone_ >= actionsWanted_) finalPhase_ = true;
        current_ = std::string(kActNames[index]) + (inSearch ? " during a search" : "");
        watchdog_.Doing("action #" + std::to_string(actionsDone_) + " (" + current_ + ") in session " +
                        std::to_string(sessions_));
        // The number of running searches is recorded; afterwards it must be the same, because a
        // search the action started must have ended within it.
        actionFrames_.push_back(frames_.size());
        const long cpuBefore = ThreadMilliseconds();

        switch (act) {
            case Act::TypeChars: TypeChars(); break;
            case Act::TypeTarget: TypeTarget(); break;
            case Act::ClickEntry: ClickEntry(); break;
            case Act::Backspace: Backspace(); break;
            case Act::DeleteKey: DeleteKey(); break;
            case Act::SelectAllDelete: SelectAllDelete(); break;
            case Act::Cut: Cut(); break;
            case Act::MoveCursor: MoveCursor(); break;
            case Act::Undo: Undo(); break;
            case Act::PasteBig: PasteBig(); break;
            case Act::PasteClipboard: PasteClipboard(); break;
            case Act::Find: Press(Form1->Button1, Qt::Key_F); break;
            case Act::Cancel: Press(Form1->Button2, Qt::Key_C); break;
            case Act::About: About(); break;
            case Act::AltA: AltA(); break;
            case Act::Memo: Memo(); break;
            case Act::Tab: Tab(); break;
            case Act::Wait: Wait(inSearch); break;
            case Act::Exit: Exit(); break;
            case Act::CloseBox: CloseBox(); break;
            case Act::Count: break;
        }

        if (frames_.size() != actionFrames_.back()) Fail("a search outlived the action that started it");
        actionFrames_.pop_back();
        // The action's processor time is charged to the innermost search, and OnSearchEnd
        // subtracts it from that search's time.
        if (!frames_.empty()) frames_.back()->actionCpu += ThreadMilliseconds() - cpuBefore;
        CheckAfterAction();
        watchdog_.Completed();
    }

    // --- the actions, one each ---

    void TypeChars()
    {
        if (!EntryFocused() && Chance(0.75)) Click(Form1->Edit1);
        std::string text;
        for (long n = Uniform(1, 6); n > 0; --n) text += kTypedChars[Uniform(0, kTypedChars.size() - 1)];
        Type(text);
    }

    void TypeTarget()
    {
        Click(Form1->Edit1);
        Key(Qt::Key_A, Qt::ControlModifier);
        // An empty target is entered by deleting the selected text.
        if (const std::string& target = kTargets[Uniform(0, kTargets.size() - 1)]; target.empty()) {
            Key(Qt::Key_Delete);
        } else {
            Type(target);
        }
    }

    void ClickEntry()
    {
        if (Chance(0.2)) {
            QTest::mouseDClick(Window(), Qt::LeftButton, {}, PointIn(Form1->Edit1));
        } else {
            Click(Form1->Edit1);
        }
    }

    void Backspace()
    {
        for (long n = Uniform(1, 5); n > 0; --n) Key(Qt::Key_Backspace);
    }

    void DeleteKey()
    {
        for (long n = Uniform(1, 3); n > 0; --n) Key(Qt::Key_Delete);
    }

    void SelectAllDelete()
    {
        if (!EntryFocused()) Click(Form1->Edit1);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Chance(0.5) ? Qt::Key_Delete : Qt::Key_Backspace);
    }

    void Cut()
    {
        if (Chance(0.5)) Key(Qt::Key_Home, Qt::ShiftModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
    }

    void MoveCursor()
    {
        static constexpr std::array<Qt::Key, 4> kKeys = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
        for (long n = Uniform(1, 3); n > 0; --n) {
            Key(kKeys[Uniform(0, 3)], Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

    void Undo()
    {
        if (Chance(0.7)) {
            Key(Qt::Key_Z, Qt::ControlModifier);
        } else {
            Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
    }

    void PasteBig()
    {
        QGuiApplication::clipboard()->setText(bigTexts_[Uniform(0, static_cast<long>(bigTexts_.size()) - 1)]);
        if (!EntryFocused() && Chance(0.8)) Click(Form1->Edit1);
        // Whether the paste lands in the entry is decided by the focus just before the keys.
        const bool intoEntry = EntryFocused();
        if (Chance(0.8)) {
            Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            Key(Qt::Key_Insert, Qt::ShiftModifier);
        }
        if (intoEntry) {
            // The paste counts only when at least 10000 characters reached the entry.
            if (Line()->text().size() < 10'000)
                Fail("a 1 MB paste left the entry with " + std::to_string(Line()->text().size()) + " characters");
            ++bigPastes_;
        }
    }

    void PasteClipboard() { Key(Qt::Key_V, Qt::ControlModifier); }

    void About()
    {
        const long boxes = aboutBoxes_;
        Press(Form1->Button4, Qt::Key_unknown);
        // Each About press must show exactly one box.
        if (aboutBoxes_ != boxes + 1) Fail("About showed " + std::to_string(aboutBoxes_ - boxes) + " boxes");
    }

    void AltA()
    {
        // About has no accelerator: nothing happens.
        const long boxes = aboutBoxes_;
        Key(Qt::Key_A, Qt::AltModifier);
        if (aboutBoxes_ != boxes) Fail("Alt+A showed the About box");
    }

    void Memo()
    {
        const long searchesBefore = searches_;
        vcl::TMemo* memo = std::array{Form1->Memo1, Form1->Memo2, Form1->Memo3}[Uniform(0, 2)];
        const std::string before = memo->Text();
        Click(memo);
        Key(Qt::Key_A, Qt::ControlModifier);
        switch (Uniform(0, 4)) {
            case 0: Key(Qt::Key_C, Qt::ControlModifier); break;
            case 1: Key(Qt::Key_V, Qt::ControlModifier); break;
            case 2: Key(Qt::Key_X, Qt::ControlModifier); break;
            case 3: Key(Qt::Key_Backspace); break;
            default: Type("12.5"); break;
        }
        // A search started during the action may rewrite the lists; otherwise the keys must leave
        // them unchanged.
        if (searches_ == searchesBefore && memo->Text() != before) Fail("a read-only list changed under the keyboard");
    }

    void Tab()
    {
        for (long n = Uniform(1, 3); n > 0; --n) Key(Chance(0.8) ? Qt::Key_Tab : Qt::Key_Backtab);
    }

    void Wait(bool inSearch)
    {
        if (inSearch) {
            // Inside a search only events are processed, one to five times; outside one, 1 to 15
            // ms are waited.
            for (long n = Uniform(1, 5); n > 0; --n) QCoreApplication::processEvents();
        } else {
            QTest::qWait(static_cast<int>(Uniform(1, 15)));
        }
    }

    void Exit()
    {
        Press(Form1->Button3, Qt::Key_E);
        if (!Application->Terminated()) Fail("Exit did not end the application");
    }

    void CloseBox()
    {
        // The window system's close request, or the widget's own close.
        if (Chance(0.5)) {
            // Window() closes the native window as the window system would; Form1->Window() closes
            // the widget.
            Window()->close();
        } else {
            Form1->Window()->close();
        }
        if (!Application->Terminated()) Fail("the close box did not end the application");
        // The window must stay visible until the event loop has ended.
        if (!Form1->Window()->isVisible()) Fail("the close box hid the window before the loop ended");
        sessionEndAsked_ = true;
        NoteSessionEnd(false);
    }

    void NoteSessionEnd(bool byExit)
    {
        // Both Exit and close may report one session's end; only the first is counted.
        if (sessionEndNoted_ == generation_) return;  // the first one ends it
        sessionEndNoted_ = generation_;
        ++(byExit ? endedByExit_ : endedByClose_);
    }

    // --- state ---

    const std::uint64_t seed_;
    std::mt19937_64 sessionSeeds_;  // one seed per session: its timing does not shift the others
    // Reseeded from sessionSeeds_ at each session and for the big texts.
    std::mt19937_64 random_;
    const long actionsWanted_;
    const long walkBudget_;
    const long long nativePercent_;
    Watchdog& watchdog_;
    // Timers are tied to this object.
    QObject context_;
    std::vector<QString> bigTexts_;
    vcl::TPumpHook previousPump_;
    vcl::TMessageBoxHook previousBox_;

    long generation_ = 0;
    long sessionEndNoted_ = 0;
    bool hooked_ = true;
    bool activated_ = false;
    bool done_ = false;
    bool finalPhase_ = false;
    bool finalFindPending_ = false;
    bool finalChecked_ = false;
    int finalStep_ = 0;
    long sessionTextChanges_ = 0;
    bool sessionEndAsked_ = false;
    int terminatedIdleTicks_ = 0;
    std::string current_ = "start";

    std::vector<Frame*> frames_;             // the running searches, innermost last
    std::unique_ptr<Frame> root_;            // the outermost one, owning the rest
    std::vector<std::size_t> actionFrames_;  // searches running when each running action began
    // Engine disagreements are reported through the driver's Fail, with the same context and seed.
    EngineReplay replay_{[this](const std::string& what) { Fail(what); }};

    long actionsDone_ = 0, actionsInSearch_ = 0, sessions_ = 0, nativeSessions_ = 0;
    // Per action: [0] counts runs while idle, [1] runs during a search.
    std::array<std::array<long, 2>, static_cast<std::size_t>(Act::Count)> actCounts_{};
    long searches_ = 0, nestedSearches_ = 0, replayed_ = 0, freshCompared_ = 0, fullWalks_ = 0;
    long cancelledSearches_ = 0, threwSearches_ = 0, pumpCalls_ = 0, nativeWalkEstimate_ = 0;
    std::size_t deepest_ = 0;
    long endedByExit_ = 0, endedByClose_ = 0, endedDuringSearch_ = 0;
    long aboutClicks_ = 0, aboutBoxes_ = 0, errorBoxes_ = 0, bigPastes_ = 0;
    double seconds_ = 0;
};

}  // namespace

// Builds the driver for one run, executes all sessions, prints the summary and returns the counts
// the caller checks.
Outcome RunStress(const Options& options, Watchdog& watchdog)
{
    StressDriver driver(options.seed, options.actions, options.walkBudget, options.nativePercent, watchdog);
    driver.RunSessions();
    driver.PrintSummary();
    return {driver.ActionsDone(), driver.FinalChecked(),     driver.AboutClicks(),
            driver.AboutBoxes(),  driver.BigPasteAttempts(), driver.BigPastes()};
}

}  // namespace stress
