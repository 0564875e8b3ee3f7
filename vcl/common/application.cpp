// The application object, on the backend of the build.
#include "vcl/common/application.h"

#include <cstdio>
#include <utility>

#include "vcl/core/exception.h"
#include "vcl/core/identifiers.h"

namespace vcl {

namespace {

void WriteToStandardError(const std::string& caption, const std::string& text) noexcept
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace

TApplication& ApplicationObject()
{
    static TApplication application;
    return application;
}

char SystemDecimalSeparator() { return ApplicationObject().Toolkit().DecimalSeparator(); }

TApplication::TApplication()
    : TComponent(nullptr), backend_(CreateBackend()), throttle_(backend_->ClockTicksPerSecond())
{
    SetName("Application");
}

TApplication::~TApplication()
{
    // Reached at process exit, with forms still here when start-up failed
    // before Run or Run was never called. Where the toolkit's own static
    // data may already be gone, the windows are left to the operating system.
    if (backend_->DestroysWindowsAtExit()) {
        ReleaseForms();
    } else {
        for (OwnedForm& owned : forms_) static_cast<void>(owned.form.release());
    }
}

bool TApplication::Initialized() const noexcept { return backend_->Started(); }

void TApplication::Initialize()
{
    if (Initialized()) return;
    backend_->Start();
    terminated_ = false;
}

void TApplication::RequireInitialized() const
{
    if (!Initialized()) throw Exception("Application.Initialize has not been called");
}

std::span<const unsigned char> TApplication::FormResource(const FormClass& formClass) const
{
    return backend_->FormResource(UpperCase(formClass.Name()));
}

void TApplication::AddForm(std::unique_ptr<TComponent> form, MainFormAccess access, std::function<void()> forget)
{
    forms_.push_back({std::move(form), std::move(forget)});
    if (mainForm_.form == nullptr) mainForm_ = std::move(access);
}

void TApplication::ReleaseForms() noexcept
{
    mainForm_ = {};
    while (!forms_.empty()) {
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        if (owned.forget) owned.forget();
        owned.form.reset();
    }
}

void TApplication::Run()
{
    RequireInitialized();
    // The forms go, and the toolkit stops, however the loop ends.
    struct End {
        TApplication& application;
        ~End()
        {
            application.ReleaseForms();
            application.terminated_ = false;
            application.backend_->Stop();
        }
    } end{*this};
    if (mainForm_.form != nullptr && !terminated_) {
        // Showing runs no event handler, so Terminate cannot come before the
        // loop exists; every later one quits it.
        mainForm_.show();
        backend_->RunLoop(terminated_);
    }
}

void TApplication::Terminate() noexcept
{
    terminated_ = true;
    // Only marks the loop of Run as finished: a nested ProcessMessages or
    // modal box goes on, and Run's loop ends once control is back in it.
    backend_->QuitLoop();
}

void TApplication::ProcessMessages()
{
    if (pumpHook_) {
        pumpHook_();
        return;
    }
    if (!throttle_.Due(backend_->Clock())) return;
    backend_->ProcessPending();
}

std::string TApplication::FallbackCaption() const { return backend_->ProgramName(); }

void TApplication::MessageBox(const TMessageBoxRequest& boxRequest)
{
    TMessageBoxRequest request = boxRequest;
    if (request.Caption.empty()) request.Caption = FallbackCaption();
    if (messageBoxHook_) {
        const TMessageBoxHook hook = messageBoxHook_;  // the hook may replace itself
        hook(request);
        return;
    }
    if (!backend_->ShowMessageBox(request, mainForm_.peer)) WriteToStandardError(request.Caption, request.Text);
}

void TApplication::ShowException(const std::exception& e) noexcept
{
    try {
        MessageBox({Title, e.what(), TMessageKind::Error});
    } catch (...) {
        WriteToStandardError(Title.empty() ? "Error" : Title, e.what());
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
