// The headless backend: the class library's controls and forms held in
// memory, with no toolkit and no display. It implements vcl/common/backend.h
// in full, so that the toolkit-free behaviour of the class library (loading,
// properties, events, tab order, the application's loop and message boxes)
// runs and is tested without Qt or Win32; and it is the model for a new
// backend.
//
// What it does in place of a toolkit:
//  - A window is a headless::Window: bounds, text, flags and lines as set.
//    A form has no frame, so its client area is its whole rectangle; the
//    screen is 1024 x 768.
//  - An edit's SetText reports its event when the text changes; a button's
//    Click reports its event.
//  - The focus is the form's own: SetFocus, Show (the first control of the
//    tab order) and PressTab move it.
//  - The event loop runs the calls posted with Post, in order, until it is
//    quit; a loop with nothing left to run and not quit raises
//    vcl::Exception, as it would wait for ever.
//  - Message boxes are recorded (MessageBoxes) and answered at once.
//  - Form resources are those embedded in the program (vcl/core/resources.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/common/backend.h"

namespace vcl::headless {

class Form;

// A native control or a form's window.
class Window {
public:
    explicit Window(TControlKind kind) : kind_(kind) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    TControlKind Kind() const noexcept { return kind_; }
    TBounds Bounds;
    std::string Text;
    std::string AccessibleName;
    std::string AccessibleDescription;
    bool ReadOnly = false;
    std::vector<std::string> Lines;  // a memo's
    Window* Buddy = nullptr;         // a label's

private:
    TControlKind kind_;
};

// The form's window: its controls, its tab order and its focus.
class FormWindow final : public Window {
public:
    FormWindow() : Window(TControlKind::Label) {}

    bool Shown = false;
    TFont Font;
    std::vector<Window*> TabOrder;  // as last set
    Window* Focus = nullptr;
    // Moves the focus to the next control of the tab order (the previous one
    // when backwards), round the end, as Tab and Shift+Tab do.
    void PressTab(bool backwards = false);
};

// The recorded message boxes and the posted calls.
class Backend final : public vcl::Backend {
public:
    // A call for the event loop to run.
    void Post(std::function<void()> call);
    const std::vector<TMessageBoxRequest>& MessageBoxes() const noexcept { return messageBoxes_; }

    void Start() override { started_ = true; }
    bool Started() const noexcept override { return started_; }
    void Stop() noexcept override {}
    bool DestroysWindowsAtExit() const noexcept override { return true; }
    std::unique_ptr<vcl::FormPeer> CreateForm(FormSite& site) override;
    std::span<const unsigned char> FormResource(const std::string& name) override;
    void RunLoop(const bool& terminated) override;
    void QuitLoop() noexcept override;
    void ProcessPending() override;
    std::int64_t Clock() const noexcept override;
    std::int64_t ClockTicksPerSecond() const noexcept override { return 1'000'000'000; }
    bool ShowMessageBox(const TMessageBoxRequest& request, vcl::FormPeer* mainForm) override;
    std::string ProgramName() const override { return "headless"; }
    char DecimalSeparator() const override { return '.'; }

private:
    bool RunOne();

    bool started_ = false;
    std::vector<std::function<void()>> posted_;
    std::vector<TMessageBoxRequest> messageBoxes_;
    int loopDepth_ = 0;
    bool quit_ = false;
};

}  // namespace vcl::headless
