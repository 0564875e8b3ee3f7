// The application object: the one instance of TApplication, reached through
// vcl::Application.
//
//   Application->Initialize();
//   Application->Title = "Name";
//   Application->CreateForm<TForm1>(Form1);
//   Application->Run();
//
// Contract:
//  - Initialize starts the toolkit through the backend (on Qt a
//    QApplication, or the one that already exists, as under a Qt Test main;
//    on Win32 the common controls and the forms' window class). When it
//    cannot (on Qt: no display) it raises vcl::Exception saying why and how
//    to start the program instead.
//  - CreateForm<F>(ref) builds a form of class F from the form resource named
//    after the class in upper case ("TFORM1"), through F::Class() (see
//    form_class.h). The application owns the form; ref points at it until the
//    form is destroyed, then it is reset to nullptr. The first form created
//    becomes the main form. On failure the form is discarded, ref is left
//    alone and the vcl::Exception raised by the loader passes through.
//  - Run shows the main form and runs the event loop until Terminate has been
//    called (closing the main form calls it) and control is back in that
//    loop; a Terminate inside a handler, even inside a nested
//    ProcessMessages, only takes effect once the handler has returned. Run
//    then destroys the forms and shuts down what Initialize started. Run
//    returns at once when Terminate came before it or there is no main form.
//  - ProcessMessages dispatches the pending events and returns; it never
//    waits. It dispatches at most once per millisecond of the backend's clock
//    (on Linux the coarse monotonic one, whose tick is 1 to 4 ms, so a due
//    call comes at most once per tick; on Windows the performance counter);
//    events are never dropped, only held until the next due call (or the
//    event loop). A pump hook, when set, runs in place of the whole call, the
//    pace included.
//  - Every event handler is called through CallHandler: an exception that
//    leaves it (vcl::Exception, any std::exception, anything else) is shown by
//    ShowException and goes no further, so none ever crosses a toolkit frame.
//  - Message boxes (ShowMessage, ShowException) go through the message-box
//    hook when one is set, else a modal box captioned with Title (the
//    program's name when Title is empty) and one OK button; where none can be
//    shown (no toolkit yet) they are written to standard error.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/common/backend.h"
#include "vcl/core/application_core.h"
#include "vcl/core/classes.h"
#include "vcl/core/form_class.h"

namespace vcl {

class TForm;

class TApplication final : public TComponent {
public:
    // The application's name; it captions every message box.
    std::string Title;

    std::string_view ClassName() const override { return "TApplication"; }

    void Initialize();
    bool Initialized() const noexcept;

    template <class Form>
    void CreateForm(Form*& reference);

    void Run();
    void ProcessMessages();
    void Terminate() noexcept;
    bool Terminated() const noexcept { return terminated_; }
    TForm* MainForm() const noexcept { return mainForm_.form; }

    // Shows e.what() in an error message box.
    void ShowException(const std::exception& e) noexcept;
    // Shows a message box, through the hook when one is set.
    void MessageBox(const TMessageBoxRequest& request);
    // The event loop's default handler around one event handler.
    void CallHandler(const TNotifyEvent& handler, TObject* sender) noexcept;

    // For tests and scripted runs.
    //
    // Each setter returns the previous hook; an empty hook restores the toolkit's own behaviour.
    TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);
    TPumpHook SetPumpHook(TPumpHook hook);

    // The backend, for forms and controls and for tests.
    Backend& Toolkit() const noexcept { return *backend_; }

private:
    friend TApplication& ApplicationObject();

    TApplication();
    ~TApplication() override;

    // The main form as Run and message boxes use it. The form type is known
    // where CreateForm is instantiated, which records what is needed here.
    struct MainFormAccess {
        TForm* form = nullptr;
        std::function<void()> show;
        FormPeer* peer = nullptr;
    };
    struct OwnedForm {
        std::unique_ptr<TComponent> form;
        std::function<void()> forget;  // resets the caller's reference
    };

    void RequireInitialized() const;
    // The description of a form class, from the resources of the program.
    std::span<const unsigned char> FormResource(const FormClass& formClass) const;
    void AddForm(std::unique_ptr<TComponent> form, MainFormAccess access, std::function<void()> forget);
    void ReleaseForms() noexcept;
    std::string FallbackCaption() const;

    std::unique_ptr<Backend> backend_;
    std::vector<OwnedForm> forms_;
    MainFormAccess mainForm_;
    bool terminated_ = false;

    TMessageBoxHook messageBoxHook_;
    TPumpHook pumpHook_;
    DispatchThrottle throttle_;
};

// The decimal separator of the user's regional settings (on Linux the
// numeric locale of the environment), or '.' when it is not a single
// printable ASCII character.
char SystemDecimalSeparator();

// The one application object, created on first use.
TApplication& ApplicationObject();

// Pointer-like access to the application object: Application->Run().
struct ApplicationAccess {
    TApplication* operator->() const { return &ApplicationObject(); }
    TApplication& operator*() const { return ApplicationObject(); }
};
inline constexpr ApplicationAccess Application{};

// Form is a TForm, and LoadForm (form_loader.h) builds it: both come with
// vcl/vcl.h, and are looked up where CreateForm is used.
template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    static_assert(std::is_base_of_v<TForm, Form>, "CreateForm builds forms");
    RequireInitialized();
    auto form = std::make_unique<Form>(this);
    LoadForm(*form, Form::Class(), FormResource(Form::Class()));
    Form* raw = form.get();
    reference = raw;
    AddForm(std::move(form), {raw, [raw] { raw->Show(); }, &raw->Peer()}, [&reference] { reference = nullptr; });
}

}  // namespace vcl
