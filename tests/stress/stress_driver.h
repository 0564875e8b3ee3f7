// The stress test's action driver: sessions of the real main window, each
// running the application's event loop, in which seeded random user actions
// arrive the way the window system delivers them, idle and inside searches;
// every search is checked against the engine as it ends.
#pragma once

#include <cstdint>

class Watchdog;

namespace stress {

struct Options {
    std::uint64_t seed = 0;
    long long actions = 0;        // random actions before the last Find
    long long walkBudget = 0;     // denominators walked before every search is cancelled early
    long long nativePercent = 0;  // share of sessions on the real pump
};

// What the test checks once every session has ended.
struct Outcome {
    long actionsDone = 0;
    bool finalChecked = false;  // the last, undisturbed Find ran and was compared
    long aboutClicks = 0;
    long aboutBoxes = 0;
    long bigPasteAttempts = 0;
    long bigPastes = 0;  // 1 MB pastes that reached the entry
};

// Runs sessions until the actions are done and the last Find is checked,
// then prints a summary. A failed check ends the process at once, with the
// action and the seed that repeats it.
Outcome RunStress(const Options& options, Watchdog& watchdog);

}  // namespace stress
