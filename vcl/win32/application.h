// The application object on the Win32 API: the one instance of
// TApplication, reached through vcl::Application.
//
//   Application->Initialize();
//   Application->Title = "Name";
//   Application->CreateForm<TForm1>(Form1);
//   Application->Run();
//
// Contract (the same as the Qt backend's, on the Win32 message queue):
//  - Initialize registers the common controls and the forms' window class.
//  - CreateForm<F>(ref) builds a form of class F from the RCDATA resource of
//    the executable named after the class in upper case ("TFORM1"), through
//    F::Class() (see forms.h). The application owns the form; ref points at
//    it until the form is destroyed, then it is reset to nullptr. The first
//    form created becomes the main form. On failure the form is discarded,
//    ref is left alone and the loader's vcl::Exception passes through.
//  - Run shows the main form and runs the message loop until Terminate has
//    been called (closing the main form calls it) and control is back in
//    that loop; a Terminate inside a handler, even inside a nested
//    ProcessMessages, only takes effect once the handler has returned. Run
//    then destroys the forms. Run returns at once when Terminate came before
//    it or there is no main form.
//  - ProcessMessages removes and dispatches every pending message
//    (PeekMessage) and returns; it never waits. It dispatches at most once
//    per millisecond; events are never dropped, only held until the next due
//    call (or the message loop). The clock is the performance counter. A
//    pump hook, when set, runs in place of the whole call, the pace included.
//  - Messages go through the dialog manager (Tab and Shift+Tab move the
//    focus in tab order), except Enter and Escape, which press no button,
//    and Alt+letter, which presses the button whose caption marks that
//    letter with '&' at once, without moving the focus. Ctrl+A selects all
//    of an entry field or memo.
//  - Every event handler is called through CallHandler: an exception that
//    leaves it (vcl::Exception, any std::exception, anything else) is shown by
//    ShowException and goes no further, so none ever crosses a window
//    procedure.
//  - Message boxes (ShowMessage, ShowException) go through the message-box
//    hook when one is set, else a modal MessageBox captioned with Title and
//    one OK button.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vcl/core/application_core.h"
#include "vcl/core/classes.h"

struct tagMSG;

namespace vcl {

class TForm;
class FormClass;

class TApplication final : public TComponent {
public:
    // The application's name; it captions every message box.
    std::string Title;

    std::string_view ClassName() const override { return "TApplication"; }

    void Initialize();
    bool Initialized() const noexcept { return initialized_; }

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
    // The message loop's default handler around one event handler.
    void CallHandler(const TNotifyEvent& handler, TObject* sender) noexcept;

    // For tests and scripted runs.
    //
    // Each setter returns the previous hook; an empty hook restores the platform's own behaviour.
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

    // One message: keyboard rules, dialog manager, window procedure.
    void Dispatch(tagMSG& message);

    void RequireInitialized() const;
    static void LoadFormResource(TForm& form, const FormClass& formClass);
    void AddForm(std::unique_ptr<TForm> form, std::function<void()> forget);
    void ReleaseForms() noexcept;

    bool initialized_ = false;
    std::vector<OwnedForm> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;

    TMessageBoxHook messageBoxHook_;
    TPumpHook pumpHook_;
    DispatchThrottle throttle_;  // on the performance counter
};

// The decimal separator of the user's regional settings, or '.' when it is
// not a single printable ASCII character.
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
