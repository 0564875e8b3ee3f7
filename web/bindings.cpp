// The page's entry points into the engine, beside the companion's own main()
// in the same WebAssembly module. The page's script calls them with a UTF-8
// text in the module's memory and a buffer of its own: each writes its answer,
// a UTF-8 text, into out when it fits in capacity bytes (a terminating NUL
// included) and returns the answer's length without the NUL either way, so
// that a caller whose buffer was too small calls again with a larger one.
//
//  - RationaryLists(text, separator): the window's three lists for the entry
//    text, as Find gives them after text was typed: the text read by the
//    entry's rule, the fast search, the lines rendered with separator as the
//    decimal separator. The answer's first line is empty, or the search's own
//    message when it ended with one (the lines listed before it stay, as in
//    the window); then one line per fraction: its fraction, ratio and value
//    texts separated by tabs.
//  - RationaryAbout(): the About message's two lines.
//
// The companion itself is main(), run by the script with the arguments of a
// question: the same program as rationary-cli, so the same bytes.
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fast_search.h"
#include "engine/render.h"
#include "engine/target.h"

#ifndef RATIONARY_ABOUT_NOTICE
#error "RATIONARY_ABOUT_NOTICE must be defined by the build"
#endif
#ifndef RATIONARY_ABOUT_ADDRESS
#error "RATIONARY_ABOUT_ADDRESS must be defined by the build"
#endif

namespace {

class ListSink final : public rationary::LineSink {
public:
    void Add(std::string_view line) override { lines.emplace_back(line); }
    void Clear() override { lines.clear(); }
    std::vector<std::string> lines;
};

// A message on the answer's first line: its line ends become blanks.
std::string OneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text.empty() ? std::string("error") : text;
}

int Deliver(const std::string& answer, char* out, int capacity)
{
    const std::size_t length = answer.size();
    if (out != nullptr && capacity > 0 && length < static_cast<std::size_t>(capacity)) {
        std::memcpy(out, answer.c_str(), length + 1);
    }
    return static_cast<int>(length);
}

}  // namespace

extern "C" {

int RationaryLists(const char* text, int separator, char* out, int capacity)
{
    std::string message;
    ListSink fractions, ratios, values;
    try {
        rationary::ScopedDecimalSeparator scoped(static_cast<char>(separator));
        rationary::ParseTargetText(text);
        try {
            rationary::FindFractions(fractions, ratios, values);
        } catch (const std::exception& error) {
            message = OneLine(error.what());
        }
    } catch (const std::exception& error) {
        message = OneLine(error.what());
    }
    std::string answer = message;
    answer += '\n';
    // The three lists always grow together; a row is the same line of each.
    for (std::size_t i = 0; i < fractions.lines.size() && i < ratios.lines.size() && i < values.lines.size(); ++i) {
        answer += fractions.lines[i];
        answer += '\t';
        answer += ratios.lines[i];
        answer += '\t';
        answer += values.lines[i];
        answer += '\n';
    }
    return Deliver(answer, out, capacity);
}

int RationaryAbout(char* out, int capacity)
{
    return Deliver(std::string(RATIONARY_ABOUT_NOTICE) + "\n" + RATIONARY_ABOUT_ADDRESS, out, capacity);
}

}  // extern "C"
