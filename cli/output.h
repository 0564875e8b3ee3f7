// Standard output and standard error of rationary-cli: whole writes, one
// buffer for the answers, the program's messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rationary::cli {

inline constexpr std::size_t kBulkFlush = 64 * 1024;

// Writes all of text to fd, or returns the errno of the failing write.
int WriteAll(int fd, std::string_view text);

// Writes first and then second, in one system call where it can.
int WriteBoth(int fd, std::string_view first, std::string_view second);

// "rationary-cli: TEXT" on standard error.
void Message(const std::string& text);

// Standard output, collected in one buffer: written when it holds kBulkFlush
// bytes, before a read of standard input that could block (so a program that
// sends a number and waits gets its answer at once), before a message on
// standard error and at the end. After the first failed write nothing more is
// written and the run stops.
class Output {
public:
    Output() { buffer_.reserve(2 * kBulkFlush); }
    std::string& Buffer() { return buffer_; }
    void Add(std::string_view text)
    {
        if (error_ == 0) buffer_ += text;
    }
    bool Flush();
    // Written once the buffer is full.
    bool FlushIfFull() { return buffer_.size() < kBulkFlush || Flush(); }
    // Flush() with more added to the buffer first, without copying it.
    bool FlushWith(std::string_view more);
    std::size_t Size() const { return buffer_.size(); }
    int Error() const { return error_; }

private:
    std::string buffer_;
    int error_ = 0;
};

}  // namespace rationary::cli
