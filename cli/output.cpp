/*
 * Handles the low-level writes: whole writes to a descriptor that retry after EINTR, a two-piece
 * write through writev where it exists, messages on standard error with the program's name, and
 * the flushes of Output's buffer, which record the first write error and write nothing after it.
 */
#include "output.h"

#include <unistd.h>
#ifndef _WIN32
#include <sys/uio.h>
#endif

#include <cerrno>

namespace rationary::cli {

namespace {

constexpr const char* kProgram = "rationary-cli";

}  // namespace

// Partial writes move the view forward until it is empty; an empty text returns 0 without any
// call.
int WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int WriteBoth(int fd, std::string_view first, std::string_view second)
{
#ifndef _WIN32
    while (!first.empty() && !second.empty()) {
        iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                           {const_cast<char*>(second.data()), second.size()}};
        const ssize_t written = ::writev(fd, pieces, 2);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        const auto count = static_cast<std::size_t>(written);
        // With first at 10 bytes, second at 20 and 15 written, first is emptied and second loses 5
        // bytes; the loop then ends and WriteAll finishes second.
        if (count < first.size()) {
            first.remove_prefix(count);
        } else {
            second.remove_prefix(count - first.size());
            first = {};
        }
    }
#endif
    if (const int error = WriteAll(fd, first); error != 0) return error;
    return WriteAll(fd, second);
}

void Message(const std::string& text)
{
    static_cast<void>(WriteAll(STDERR_FILENO, std::string(kProgram) + ": " + text + "\n"));
}

bool Output::Flush()
{
    // Cleared even when nothing was written, so the answers held after a failed write are dropped.
    if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(STDOUT_FILENO, buffer_);
    buffer_.clear();
    return error_ == 0;
}

bool Output::FlushWith(std::string_view more)
{
    if (error_ == 0) error_ = WriteBoth(STDOUT_FILENO, buffer_, more);
    buffer_.clear();
    return error_ == 0;
}

}  // namespace rationary::cli
