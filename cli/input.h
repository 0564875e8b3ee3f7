// The texts rationary-cli reads: lines of any length in bounded memory,
// each kept up to what a parser can read of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/plain_number.h"

namespace rationary::cli {

// The parser reads the first 999 characters of a text; nothing past them
// can change a value, so nothing past them is kept.
inline constexpr std::size_t kReadLimit = kEntryReadLimit;

// One input text: its first kReadLimit + 1 bytes (one more than the parser
// reads, which shows that the text is longer) and its full length.
struct InputText {
    std::string kept;
    std::uint64_t length = 0;
    bool TooLong() const { return length > kReadLimit; }
};

// The text as the answers show it: whole when it fits the parser's reading,
// else its first kReadLimit bytes followed by "...".
std::string ShownText(const InputText& text);

// Splits a byte stream into lines at '\n', keeping at most kReadLimit + 1
// bytes of each whatever its length. A "\r\n" line end counts as "\n". The
// last line needs no '\n'; an empty stream has no line.
class LineSplitter {
public:
    // keep: how many bytes of each line are kept (the exact queries read
    // longer texts than the window's entry).
    explicit LineSplitter(std::size_t keep = kReadLimit + 1) : keep_(keep) {}
    // Called with each complete line; returning false stops the splitting.
    using LineHandler = std::function<bool(const InputText&)>;
    // Both return false when a handler asked to stop.
    bool Feed(std::string_view chunk, const LineHandler& onLine);
    bool Finish(const LineHandler& onLine);  // at the end of the stream

private:
    bool EndLine(const LineHandler& onLine);
    std::size_t keep_;
    InputText current_;
    bool started_ = false;    // bytes seen since the last line end
    bool lastWasCr_ = false;  // the last byte of the current line is '\r'
};

}  // namespace rationary::cli
