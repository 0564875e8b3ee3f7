// A stress test of the real main window: a seeded random sequence of user
// actions (typing, deleting, pasting a 1 MB text, Find, Cancel, nested Find,
// About, Exit and the close box, during searches and outside them), delivered
// the way the window system delivers a person's input: key and mouse events
// into the window, the clipboard, the window's close request.
//
// The program's life is modelled as sessions. Each session creates the main
// form and runs the application's event loop; a chain of zero timers performs
// the next action from inside that loop. During a search the actions run
// nested inside it, as a person's do:
//  - in most sessions the pump hook stands in for ProcessMessages: it counts
//    the search's denominators, performs an action at random ones and then
//    processes the pending events itself;
//  - in the others ProcessMessages is the real one, and the timers fire from
//    inside it whenever it dispatches.
// Exit and the close box end a session; its loop must end only once control
// is back in it, and a search that was running then must have run on.
//
// Checks:
//  - after every action: the three lists have the same number of lines, the
//    target is the one the entry's text gives, no real modal box is open;
//  - at the end of every search: each line triple is one fraction; when the
//    pump hook drove it, the three lists and the number of pump calls equal
//    those of the engine replaying what happened during it (typing, Cancel,
//    nested searches at the same denominators) with vector sinks; a search
//    during which nothing happened lists what a fresh search of its target
//    lists;
//  - on the real pump, a search that runs for more than two ticks of the
//    coarse clock lets the window process its events (our timers fire);
//  - every About box and every error box is the one expected;
//  - at the end, a last Find that runs undisturbed lists what a fresh engine
//    search of the final entry text lists;
//  - a watchdog thread ends the process when no action completes for a while.
//
// In parts: watchdog.h, the engine's replay model and its checks in
// engine_replay.h, the sessions and the actions in stress_driver.h.
//
// Environment (all optional):
//   RATIONARY_STRESS_SEED            seed of the sequence (printed at start);
//                                    each session draws its own seed from it,
//                                    so a session on the hook repeats exactly,
//                                    one on the real pump up to its timing
//   RATIONARY_STRESS_ACTIONS         number of random actions (2500)
//   RATIONARY_STRESS_WATCHDOG        seconds without a completed action before
//                                    the watchdog aborts (60, 240 under ASan)
//   RATIONARY_STRESS_WALK_BUDGET     denominators that searches may walk before
//                                    every search gets cancelled early (4000000)
//   RATIONARY_STRESS_NATIVE_PERCENT  share of sessions on the real pump (25)

#include <QtTest>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

#include "Unit1.h"
#include "engine/render.h"
#include "stress_driver.h"
#include "watchdog.h"

using vcl::Application;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long long kDefaultWatchdogSeconds = 240;
#else
constexpr long long kDefaultWatchdogSeconds = 60;
#endif
constexpr long long kDefaultActions = 2500;
constexpr long long kDefaultWalkBudget = 4'000'000;
constexpr long long kDefaultNativePercent = 25;

long long EnvInteger(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    long long value = 0;
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, value);
    if (error != std::errc() || last != end || value < 0) {
        std::fprintf(stderr, "stress: %s=%s is not a non-negative integer\n", name, text);
        std::exit(2);
    }
    return value;
}

}  // namespace

class WindowStressTest : public QObject {
    Q_OBJECT

    std::optional<rationary::ScopedDecimalSeparator> separator_;

private slots:
    void initTestCase()
    {
        // As the program's entry does.
        Application->Initialize();
        separator_.emplace(vcl::SystemDecimalSeparator());
        Application->Title = "Rationary";
    }

    void cleanupTestCase() { separator_.reset(); }

    void randomUserActions()
    {
        const std::uint64_t seed = std::getenv("RATIONARY_STRESS_SEED") != nullptr
                                       ? static_cast<std::uint64_t>(EnvInteger("RATIONARY_STRESS_SEED", 0))
                                       : std::random_device{}() * 65536ull + std::random_device{}() % 65536;
        const long long actions = EnvInteger("RATIONARY_STRESS_ACTIONS", kDefaultActions);
        const long long watchdogSeconds = EnvInteger("RATIONARY_STRESS_WATCHDOG", kDefaultWatchdogSeconds);
        std::printf(
            "stress: seed %llu, %lld actions, watchdog %lld s, decimal separator '%c' "
            "(RATIONARY_STRESS_SEED=%llu repeats it)\n",
            static_cast<unsigned long long>(seed), actions, watchdogSeconds, rationary::DecimalSeparator,
            static_cast<unsigned long long>(seed));
        std::fflush(stdout);

        Watchdog watchdog(watchdogSeconds, seed);
        const stress::Outcome outcome =
            stress::RunStress({seed, actions, EnvInteger("RATIONARY_STRESS_WALK_BUDGET", kDefaultWalkBudget),
                               std::min(EnvInteger("RATIONARY_STRESS_NATIVE_PERCENT", kDefaultNativePercent), 100LL)},
                              watchdog);

        QVERIFY(outcome.actionsDone >= actions);
        QVERIFY(outcome.finalChecked);
        QCOMPARE(outcome.aboutBoxes, outcome.aboutClicks);
        if (outcome.bigPasteAttempts > 5) QVERIFY(outcome.bigPastes > 0);
        QCOMPARE(Form1, nullptr);
        QCOMPARE(Application->MainForm(), nullptr);
    }
};

QTEST_MAIN(WindowStressTest)
#include "window_stress.moc"
