// Helpers shared by the widget tests, beside the core tests' own (the
// exception message, the form value builders).
#pragma once

#include <utility>
#include <vector>

#include "core_test_support.h"
#include "vcl/vcl.h"

using vcl_test::MessageOf;

// Answers every message box by recording it, for as long as it lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
        : previous_(vcl::Application->SetMessageBoxHook(
              [this](const vcl::TMessageBoxRequest& request) { boxes.push_back(request); }))
    {
    }
    ~MessageBoxRecorder() { vcl::Application->SetMessageBoxHook(std::move(previous_)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<vcl::TMessageBoxRequest> boxes;

private:
    vcl::TMessageBoxHook previous_;
};
