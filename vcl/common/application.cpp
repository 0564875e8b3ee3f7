// The application object's toolkit-free part: the one instance, the list of
// forms it owns, the hooks for tests and scripted runs, and the default
// handler around event handlers. Written against the application object that
// both backends declare alike; compiled into each backend's library.
#include "vcl/vcl.h"

#include <utility>

namespace vcl {

TApplication& ApplicationObject()
{
    static TApplication application;
    return application;
}

void TApplication::AddForm(std::unique_ptr<TForm> form, std::function<void()> forget)
{
    TForm* raw = form.get();
    forms_.push_back({std::move(form), std::move(forget)});
    if (mainForm_ == nullptr) mainForm_ = raw;
}

void TApplication::ReleaseForms() noexcept
{
    mainForm_ = nullptr;
    while (!forms_.empty()) {
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        if (owned.forget) owned.forget();
        owned.form.reset();
    }
}

TMessageBoxHook TApplication::SetMessageBoxHook(TMessageBoxHook hook)
{
    return std::exchange(messageBoxHook_, std::move(hook));
}

TPumpHook TApplication::SetPumpHook(TPumpHook hook) { return std::exchange(pumpHook_, std::move(hook)); }

void TApplication::CallHandler(const TNotifyEvent& handler, TObject* sender) noexcept
{
    if (!handler) return;
    CallShowingExceptions([&] { handler(sender); }, [this](const std::exception& e) { ShowException(e); });
}

}  // namespace vcl
