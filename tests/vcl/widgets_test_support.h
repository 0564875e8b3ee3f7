// Helpers shared by the widget tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/qt/vcl.h"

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

// The message of the vcl::Exception that action raises; "(nothing raised)"
// when it raises none.
inline std::string ExceptionMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}
