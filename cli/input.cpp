#include "input.h"

namespace rationary::cli {

std::string ShownText(const InputText& text)
{
    if (!text.TooLong()) return text.kept;
    return text.kept.substr(0, kReadLimit) + "...";
}

bool LineSplitter::EndLine(const LineHandler& onLine)
{
    if (lastWasCr_) {
        // "\r\n": the carriage return belongs to the line end. It is the
        // last kept byte unless the line was cut before it.
        if (current_.kept.size() == current_.length) current_.kept.pop_back();
        --current_.length;
    }
    const bool more = onLine(current_);
    current_.kept.clear();
    current_.length = 0;
    started_ = false;
    lastWasCr_ = false;
    return more;
}

bool LineSplitter::Feed(std::string_view chunk, const LineHandler& onLine)
{
    while (!chunk.empty()) {
        const std::size_t newline = chunk.find('\n');
        const std::string_view part = chunk.substr(0, newline);
        if (!part.empty()) {
            started_ = true;
            if (current_.kept.size() < keep_) {
                current_.kept.append(part.substr(0, keep_ - current_.kept.size()));
            }
            current_.length += part.size();
            lastWasCr_ = part.back() == '\r';
        }
        if (newline == std::string_view::npos) break;
        if (!EndLine(onLine)) return false;
        chunk.remove_prefix(newline + 1);
    }
    return true;
}

bool LineSplitter::Finish(const LineHandler& onLine)
{
    // A last line without '\n' is still a line; "\r" alone at the very end
    // is kept as it is, since no line end follows it.
    if (!started_) return true;
    lastWasCr_ = false;
    return EndLine(onLine);
}

}  // namespace rationary::cli
