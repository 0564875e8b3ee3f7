// Replays on the engine what a person did in the window during searches, and
// prints the three lists the window must show afterwards, one row per line,
// the three texts separated by tabs.
//
// Standard input: one action per line, in the order they happened,
//   DEPTH Q find | cancel | type [TEXT]
// DEPTH is how many searches were running when the action's handler ran
// and Q the denominator of the innermost one (its pump call ran the
// handler); 0 0 for an action while idle. find starts a search (nested in
// the running ones), cancel sets the cancel request, type is a change of the
// entry's text to TEXT (the rest of the line; empty when cleared).
// Exit status 2, with the reason, for actions that cannot have happened in
// that order.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/search.h"
#include "engine/target.h"
#include "vector_sink.h"

namespace {

struct Action {
    int depth = 0;
    long q = 0;
    std::string kind;
    std::string text;
    int line = 0;
};

class Replay {
public:
    explicit Replay(std::deque<Action> actions) : actions_(std::move(actions)) {}

    void Run()
    {
        while (!actions_.empty()) {
            const Action action = actions_.front();
            if (action.depth != 0) Fail(action, "runs inside a search that is not running");
            actions_.pop_front();
            Apply(action, 0);
        }
    }

    void Print() const
    {
        for (std::size_t i = 0; i < fractions_.lines.size(); ++i) {
            std::cout << fractions_.lines[i] << '\t' << ratios_.lines[i] << '\t' << values_.lines[i] << '\n';
        }
    }

private:
    [[noreturn]] static void Fail(const Action& action, const std::string& why)
    {
        std::cerr << "replay: line " << action.line << " (" << action.kind << " at depth " << action.depth
                  << ", q = " << action.q << ") " << why << '\n';
        std::exit(2);
    }

    void Apply(const Action& action, int depth)
    {
        if (action.kind == "find") {
            Search(depth + 1);
        } else if (action.kind == "cancel") {
            rationary::CancelRequested = true;
        } else if (action.kind == "type") {
            rationary::ParseTargetText(action.text);
        } else {
            Fail(action, "is no action");
        }
    }

    // One search at the given depth, running the actions logged in its pump
    // calls.
    void Search(int depth)
    {
        long q = 0;
        rationary::SearchFractions(fractions_, ratios_, values_, [&] {
            ++q;
            while (!actions_.empty() && actions_.front().depth == depth) {
                const Action action = actions_.front();
                if (action.q < q) Fail(action, "comes after denominator " + std::to_string(q) + " of its search");
                if (action.q > q) break;
                actions_.pop_front();
                Apply(action, depth);
            }
        });
        if (!actions_.empty() && actions_.front().depth >= depth) {
            Fail(actions_.front(), "comes after its search ended at denominator " + std::to_string(q));
        }
    }

    std::deque<Action> actions_;
    VectorSink fractions_, ratios_, values_;
};

}  // namespace

int main()
{
    std::deque<Action> actions;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        Action action;
        action.line = number;
        if (!(fields >> action.depth >> action.q >> action.kind)) {
            std::cerr << "replay: line " << number << " is not DEPTH Q ACTION: " << line << '\n';
            return 2;
        }
        if (action.kind == "type") {
            std::getline(fields, action.text);
            if (!action.text.empty() && action.text.front() == ' ') action.text.erase(0, 1);
        }
        actions.push_back(std::move(action));
    }
    Replay replay(std::move(actions));
    try {
        replay.Run();
    } catch (const std::exception& e) {
        std::cerr << "replay: the search failed: " << e.what() << '\n';
        return 2;
    }
    replay.Print();
    return 0;
}
