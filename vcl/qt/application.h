// The application object: the one instance of TApplication, reached through
// vcl::Application.
//
//   Application->Initialize();
//   Application->Title = "Name";
//   Application->CreateForm<TForm1>(Form1);
//   Application->Run();
//
// Contract:
//  - Initialize starts the toolkit (a QApplication, or adopts the one that
//    already exists, as under a Qt Test main). Without a display it raises
//    vcl::Exception saying so and how to start the program under xvfb-run.
//  - CreateForm<F>(ref) builds a form of class F from the resource named after
//    the class in upper case ("TFORM1"), through F::Class() (see forms.h).
//    The application owns the form; ref points at it until the form is
//    destroyed, then it is reset to nullptr. The first form created becomes
//    the main form. On failure the form is discarded, ref is left alone and
//    the vcl::Exception raised by the loader passes through.
//  - Run shows the main form and runs the event loop until Terminate has been
//    called (closing the main form calls it) and control is back in that
//    loop; a Terminate inside a handler, even inside a nested
//    ProcessMessages, only takes effect once the handler has returned. Run
//    then destroys the forms and shuts down the toolkit it started itself.
//    Run returns at once when Terminate came before it or there is no main
//    form.
//  - ProcessMessages dispatches the pending events and returns; it never
//    waits. It dispatches at most once per millisecond; events are never
//    dropped, only held until the next due call (or the event loop). The
//    clock is the coarse monotonic one, whose tick is 1 to 4 ms on Linux, so
//    a due call comes at most once per tick. A pump hook, when set, runs in
//    place of the whole call, the pace included.
//  - Every event handler is called through CallHandler: an exception that
//    leaves it (vcl::Exception, any std::exception, anything else) is shown by
//    ShowException and goes no further, so none ever crosses a Qt frame.
//  - Message boxes (ShowMessage, ShowException) go through the message-box
//    hook when one is set, else a modal box captioned with Title and one OK
//    button; without a toolkit they are written to standard error.
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vcl/core/application_core.h"
#include "vcl/core/classes.h"

class QApplication;
class QEventLoop;

namespace vcl {

class TForm;
class FormClass;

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
    TForm* MainForm() const noexcept { return mainForm_; }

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

private:
    friend TApplication& ApplicationObject();

    TApplication();
    ~TApplication() override;

    struct OwnedForm {
        std::unique_ptr<TForm> form;
        std::function<void()> forget;  // resets the caller's reference
    };

    void RequireInitialized() const;
    static void LoadFormResource(TForm& form, const FormClass& formClass);
    void AddForm(std::unique_ptr<TForm> form, std::function<void()> forget);
    void ReleaseForms() noexcept;
    void ShutDown() noexcept;

    // QApplication keeps references to its argument vector for its lifetime.
    std::string programName_;
    int argc_ = 1;
    std::array<char*, 2> argv_{};
    std::unique_ptr<QApplication> ownQt_;  // only when Initialize created it
    bool initialized_ = false;

    std::vector<OwnedForm> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    QEventLoop* runLoop_ = nullptr;  // the loop of Run, while it runs

    TMessageBoxHook messageBoxHook_;
    TPumpHook pumpHook_;
    DispatchThrottle throttle_{1'000'000'000};  // on the coarse clock, in ns
};

// The decimal separator of the user's regional settings (the numeric
// locale of the environment), or '.' when it is not a single character.
char SystemDecimalSeparator();

// The one application object, created on first use.
TApplication& ApplicationObject();

// Pointer-like access to the application object: Application->Run().
struct ApplicationAccess {
    TApplication* operator->() const { return &ApplicationObject(); }
    TApplication& operator*() const { return ApplicationObject(); }
};
inline constexpr ApplicationAccess Application{};

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    static_assert(std::is_base_of_v<TForm, Form>, "CreateForm builds forms");
    RequireInitialized();
    auto form = std::make_unique<Form>(this);
    LoadFormResource(*form, Form::Class());
    reference = form.get();
    AddForm(std::move(form), [&reference] { reference = nullptr; });
}

}  // namespace vcl
