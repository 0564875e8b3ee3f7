/*
 * Keeps each control and form in memory as a headless::Window. A FormPeer owns its ControlPeers
 * and gives each one its FormSite and FormWindow, so edits and buttons report events to the site,
 * and focus is the form's Focus pointer. The Backend runs posted calls from a first-in, first-out
 * queue. RunLoop drains that queue until QuitLoop or the terminated flag stops it, and raises if
 * the queue empties first. Message boxes are only recorded, and form resources come from the
 * embedded table.
 */
#include "vcl/headless/backend.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "vcl/core/exception.h"
#include "vcl/core/resources.h"

namespace vcl::headless {

namespace {

// site_ and form_ are references, so the FormPeer that owns this control through controls_ must
// outlive it.
class ControlPeer final : public vcl::ControlPeer {
public:
    ControlPeer(FormSite& site, FormWindow& form, TControlKind kind) : site_(site), form_(form), window_(kind) {}

    TControlKind Kind() const noexcept override { return window_.Kind(); }
    TBounds Bounds() const override { return window_.Bounds; }
    void SetBounds(const TBounds& bounds) override { window_.Bounds = bounds; }
    std::string Text() const override
    {
        // A memo's text is its lines joined by "\n": lines {"a","b"} give "a\nb", and no lines
        // give "".
        if (Kind() != TControlKind::Memo) return window_.Text;
        std::string text;
        for (std::size_t i = 0; i < window_.Lines.size(); ++i) text += (i == 0 ? "" : "\n") + window_.Lines[i];
        return text;
    }
    void SetText(const std::string& text) override
    {
        // For a memo, all lines are replaced by one line that holds the whole text, newlines
        // included; empty text leaves LineCount at 0.
        if (Kind() == TControlKind::Memo) {
            window_.Lines.clear();
            if (!text.empty()) window_.Lines.push_back(text);
            return;
        }
        // The comparison is made before the assignment, so only an edit whose text really changes
        // reports an event; setting the same text again reports nothing.
        const bool changed = text != window_.Text;
        window_.Text = text;
        if (changed && Kind() == TControlKind::Edit) site_.ControlEvent(*this);
    }
    void SetAccessibleName(const std::string& name) override { window_.AccessibleName = name; }
    void SetAccessibleDescription(const std::string& description) override
    {
        window_.AccessibleDescription = description;
    }
    // SetFocus before Show records the focus, but this reports false until the form is shown.
    bool Focused() const override { return form_.Shown && form_.Focus == &window_; }
    void SetFocus() override { form_.Focus = &window_; }
    bool ReadOnly() const override { return window_.ReadOnly; }
    void SetReadOnly(bool readOnly) override { window_.ReadOnly = readOnly; }
    void AddLine(const std::string& line) override { window_.Lines.push_back(line); }
    int LineCount() const override { return static_cast<int>(window_.Lines.size()); }
    // at() throws std::out_of_range for an index outside 0..LineCount()-1; a negative index
    // becomes a huge size_t and also throws.
    std::string Line(int index) const override { return window_.Lines.at(static_cast<std::size_t>(index)); }
    void SetBuddy(vcl::ControlPeer* control) override
    {
        window_.Buddy = control != nullptr ? control->Native() : nullptr;
    }
    void Click() override
    {
        if (Kind() == TControlKind::Button) site_.ControlEvent(*this);
    }
    Window* Native() const noexcept override { return &window_; }

private:
    FormSite& site_;
    FormWindow& form_;
    // mutable lets the const Native() hand out a non-const pointer.
    mutable Window window_;
};

class FormPeer final : public vcl::FormPeer {
public:
    explicit FormPeer(FormSite& site) : site_(site) {}

    vcl::ControlPeer& CreateControl(TControlKind kind) override
    {
        // Each peer sits behind a unique_ptr so its address, and the reference returned, stay
        // valid as the vector grows.
        controls_.push_back(std::make_unique<ControlPeer>(site_, window_, kind));
        return *controls_.back();
    }
    std::string Caption() const override { return window_.Text; }
    void SetCaption(const std::string& caption) override { window_.Text = caption; }
    TBounds Bounds() const override { return window_.Bounds; }
    void SetBounds(const TBounds& bounds) override { window_.Bounds = bounds; }
    int ClientWidth() const override { return window_.Bounds.Width; }
    int ClientHeight() const override { return window_.Bounds.Height; }
    int MinWidth() const noexcept override { return 0; }
    int MinHeight() const noexcept override { return 0; }
    TMargins Frame() const override { return {}; }
    bool FrameReported() const override { return false; }
    TFont Font() const override { return window_.Font; }
    void SetFontName(const std::string& name) override { window_.Font.Name = name; }
    void SetFontHeight(int height) override { window_.Font.Height = height; }
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override
    {
        window_.Font.Bold = bold;
        window_.Font.Italic = italic;
        window_.Font.Underline = underline;
        window_.Font.StrikeOut = strikeOut;
    }
    bool Visible() const override { return window_.Shown; }
    void Show(bool centre, const std::vector<vcl::ControlPeer*>& tabOrder) override
    {
        if (centre) {
            // For a 400 x 300 form, Left = (1024 - 400) / 2 = 312 and Top = (768 - 300) / 2 = 234;
            // a form larger than the screen gets negative coordinates.
            window_.Bounds.Left = (kScreenWidth - window_.Bounds.Width) / 2;
            window_.Bounds.Top = (kScreenHeight - window_.Bounds.Height) / 2;
        }
        window_.Shown = true;
        // Only a form with no focus yet gets the first control of the tab order, so showing it
        // again keeps the current focus.
        if (window_.Focus == nullptr && !tabOrder.empty()) tabOrder.front()->SetFocus();
    }
    void Hide() override { window_.Shown = false; }
    void SetTabOrder(const std::vector<vcl::ControlPeer*>& tabOrder) override
    {
        window_.TabOrder.clear();
        for (vcl::ControlPeer* control : tabOrder) window_.TabOrder.push_back(control->Native());
    }
    vcl::ControlPeer* FocusedControl() const override
    {
        // Maps the focused window back to its peer by a linear search; the result is nullptr when
        // nothing is focused.
        for (const auto& control : controls_) {
            if (control->Native() == window_.Focus) return control.get();
        }
        return nullptr;
    }
    Window* Native() const noexcept override { return &window_; }

private:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    FormSite& site_;
    mutable FormWindow window_;
    std::vector<std::unique_ptr<ControlPeer>> controls_;
};

}  // namespace

void FormWindow::PressTab(bool backwards)
{
    if (TabOrder.empty()) return;
    const auto at = std::find(TabOrder.begin(), TabOrder.end(), Focus);
    const std::size_t count = TabOrder.size();
    // When the focus is not in the tab order, it goes to the first control (the last when
    // backwards). Adding count - 1 steps back without unsigned underflow: with count 3 at index 0,
    // (0 + 3 - 1) % 3 = 2.
    std::size_t index = at == TabOrder.end() ? (backwards ? count - 1 : 0)
                        : backwards          ? (static_cast<std::size_t>(at - TabOrder.begin()) + count - 1) % count
                                             : (static_cast<std::size_t>(at - TabOrder.begin()) + 1) % count;
    Focus = TabOrder[index];
}

void Backend::Post(std::function<void()> call) { posted_.push_back(std::move(call)); }

std::unique_ptr<vcl::FormPeer> Backend::CreateForm(FormSite& site) { return std::make_unique<FormPeer>(site); }

std::span<const unsigned char> Backend::FormResource(const std::string& name) { return FindResource(name); }

bool Backend::RunOne()
{
    if (posted_.empty()) return false;
    // The call is moved out and erased before it runs, so it can Post or run the queue again
    // without invalidating itself.
    std::function<void()> call = std::move(posted_.front());
    posted_.erase(posted_.begin());
    call();
    return true;
}

void Backend::RunLoop(const bool& terminated)
{
    // loopDepth_ counts nested loops. Leave undoes the depth and clears quit_ even when a call
    // throws, so quitting an inner loop does not also end the outer one.
    ++loopDepth_;
    quit_ = false;
    struct Leave {
        Backend& backend;
        ~Leave()
        {
            --backend.loopDepth_;
            backend.quit_ = false;
        }
    } leave{*this};
    while (!quit_ && !terminated) {
        if (!RunOne()) throw Exception("The event loop has nothing left to run and was not quit");
    }
}

void Backend::QuitLoop() noexcept
{
    // Outside any loop this does nothing, so it cannot quit a loop that starts later.
    if (loopDepth_ > 0) quit_ = true;
}

void Backend::ProcessPending()
{
    // What is pending now; calls posted meanwhile wait for the next time.
    std::size_t count = posted_.size();
    while (count-- > 0 && RunOne()) {
    }
}

std::int64_t Backend::Clock() const noexcept
{
    // Steady-clock nanoseconds, matching the 1'000'000'000 of ClockTicksPerSecond.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Backend::ShowMessageBox(const TMessageBoxRequest& request, vcl::FormPeer* /*mainForm*/)
{
    // The request is stored as given, and true reports the box as shown and answered.
    messageBoxes_.push_back(request);
    return true;
}

}  // namespace vcl::headless

// Linking this file makes CreateBackend return the headless backend.
std::unique_ptr<vcl::Backend> vcl::CreateBackend() { return std::make_unique<headless::Backend>(); }
