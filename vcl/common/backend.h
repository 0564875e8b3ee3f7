// What a backend implements: the toolkit's side of the class library, and
// nothing else. The classes (TControl and its descendants, TForm,
// TApplication) are declared once in vcl/common and call into a backend
// only through the three interfaces below; a backend includes this header
// (and vcl/common/geometry.h, vcl/core) and no other of the class library.
//
//   Backend      the toolkit as a whole: start and stop it, create a form's
//                window, run and quit the event loop, dispatch pending
//                events, read the form resources, show a message box.
//   FormPeer     one form's top-level window: create its controls, caption,
//                bounds, font, show, hide, tab order, focus.
//   ControlPeer  one control's native control: bounds, text, read-only,
//                lines, focus, accelerator buddy, click.
// (FormPeer and ControlPeer are WindowPeers: bounds and the native window.)
//
// The other way, a backend tells a form what happened through the FormSite
// the form handed it: the close box, a control's event (an edit's text
// changed, a button was pressed), an exception its window procedure caught.
//
// Contract for every backend:
//  - Text is UTF-8 both ways. Bounds are logical pixels: a control's in the
//    client coordinates of its form, a form's the outer rectangle (frame
//    included) on the screen.
//  - A form peer owns the control peers it creates; they live until it is
//    destroyed, and it is destroyed before the objects that use them, so
//    neither it nor they call back into a form once its destruction has
//    begun (the form's FormSite is gone by then).
//  - A control peer is asked only what its kind has: ReadOnly and the lines
//    of a memo, SetBuddy of a label, Click of a button.
//  - Nothing here lets an exception leave a toolkit frame: FormSite's calls
//    are noexcept, and a window procedure that catches one hands it to
//    FormSite::ReportException.
//  - Errors of the toolkit (a window that cannot be created, no display)
//    raise vcl::Exception with a message that says what failed.
// vcl/headless is the smallest complete backend, and the model for a new one.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vcl/common/geometry.h"
#include "vcl/core/application_core.h"
#include "vcl/native.h"

namespace vcl {

// The native controls a form's description can hold.
enum class TControlKind {
    Label,   // static text; '&' marks the accelerator of its buddy
    Edit,    // one-line entry field; its event: the text changed (typed, pasted or set)
    Memo,    // multi-line text without scroll bars whose lines wrap
    Button,  // push button; '&' marks its Alt accelerator; its event: pressed
};

// What every object of a backend is: neither copied nor moved, destroyed
// through the interface.
class Peer {
public:
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    virtual ~Peer() = default;

protected:
    Peer() = default;
};

// A native window: a control, or a form's top-level window.
class WindowPeer : public Peer {
public:
    // A control's rectangle in the client coordinates of its form; a form's
    // outer rectangle, frame included, on the screen.
    virtual TBounds Bounds() const = 0;
    virtual void SetBounds(const TBounds& bounds) = 0;
    // The native window, for the backend and for tests.
    virtual NativeWidget Native() const noexcept = 0;
};

class ControlPeer : public WindowPeer {
public:
    virtual TControlKind Kind() const noexcept = 0;
    // A label's or button's caption, an edit's text, a memo's lines joined
    // by line feeds.
    virtual std::string Text() const = 0;
    // A memo is only ever set empty (its lines are cleared).
    virtual void SetText(const std::string& text) = 0;
    // What assistive technology announces for the control.
    virtual void SetAccessibleName(const std::string& name) = 0;
    virtual void SetAccessibleDescription(const std::string& description) = 0;
    // Whether the control has the keyboard focus (its window is active).
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;

    // A memo's.
    virtual bool ReadOnly() const = 0;
    // Read-only, the user can still select the text and copy it.
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void AddLine(const std::string& line) = 0;
    virtual int LineCount() const = 0;
    // 0 <= index < LineCount(), which the caller has checked.
    virtual std::string Line(int index) const = 0;

    // A label's: the control that its accelerator focuses and that screen
    // readers announce its caption for; nullptr for none.
    virtual void SetBuddy(ControlPeer* control) = 0;

    // A button's: presses it as a click by the user would (its event follows).
    virtual void Click() = 0;
};

// What a form's window tells the form. Implemented by TForm.
class FormSite {
public:
    // The window's close box was used: the form closes as by Close.
    virtual void CloseRequested() noexcept = 0;
    // The control's one event happened (see TControlKind).
    virtual void ControlEvent(ControlPeer& control) noexcept = 0;
    // An exception that a window procedure caught: shown, and no further.
    virtual void ReportException(const std::exception& e) noexcept = 0;

protected:
    ~FormSite() = default;
};

class FormPeer : public WindowPeer {
public:
    // A new native control in the window, owned by this peer; its events go
    // to the form's FormSite.
    virtual ControlPeer& CreateControl(TControlKind kind) = 0;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The smallest Width and Height a form description may give a form.
    virtual int MinWidth() const noexcept = 0;
    virtual int MinHeight() const noexcept = 0;
    // The frame that Bounds includes, and whether the window system has
    // reported it for the shown window (else it is the backend's model).
    virtual NativeMargins Frame() const = 0;
    virtual bool FrameReported() const = 0;

    virtual TFont Font() const = 0;
    // Each changes that part of the font of the window and its controls.
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontHeight(int height) = 0;
    virtual void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) = 0;

    virtual bool Visible() const = 0;
    // Places the window (centred on the primary screen when asked, else
    // where its bounds say), shows and activates it, and when none of its
    // controls has had the focus yet gives it to the first of tabOrder that
    // can take it.
    virtual void Show(bool centre, const std::vector<ControlPeer*>& tabOrder) = 0;
    virtual void Hide() = 0;
    // Makes Tab and Shift+Tab move the focus in this order.
    virtual void SetTabOrder(const std::vector<ControlPeer*>& tabOrder) = 0;
    // The control that has, or will get when the window is active, the
    // focus; nullptr for none.
    virtual ControlPeer* FocusedControl() const = 0;
};

class Backend : public Peer {
public:
    // Starts the toolkit (or adopts one already running); raises
    // vcl::Exception, saying why and what to do, when it cannot.
    virtual void Start() = 0;
    virtual bool Started() const noexcept = 0;
    // After the forms are destroyed: shuts down what Start started itself.
    virtual void Stop() noexcept = 0;
    // Whether windows may still be destroyed at process exit, from a static
    // destructor; when not, they are left to the operating system.
    virtual bool DestroysWindowsAtExit() const noexcept = 0;

    virtual std::unique_ptr<FormPeer> CreateForm(FormSite& site) = 0;
    // The embedded form description of that name; raises vcl::Exception
    // when there is none.
    virtual std::span<const unsigned char> FormResource(const std::string& name) = 0;

    // Runs the event loop until QuitLoop is called or, checked after each
    // event, terminated is set; nested loops (a modal box, a ProcessPending
    // inside a handler) go on after a QuitLoop until control is back here.
    virtual void RunLoop(const bool& terminated) = 0;
    virtual void QuitLoop() noexcept = 0;
    // Dispatches the pending events and returns; never waits.
    virtual void ProcessPending() = 0;
    // A monotonic clock, cheap to read, and its rate.
    virtual std::int64_t Clock() const noexcept = 0;
    virtual std::int64_t ClockTicksPerSecond() const noexcept = 0;

    // A modal box with the request's caption, text and kind and one OK
    // button, owned by the active window, else by mainForm when given;
    // false when no box could be shown (the caller then writes it to
    // standard error).
    virtual bool ShowMessageBox(const TMessageBoxRequest& request, FormPeer* mainForm) = 0;
    // The program's file name without folder (and, where it has one, extension).
    virtual std::string ProgramName() const = 0;
    // The decimal separator of the user's regional settings, or '.' when it
    // is not a single printable ASCII character.
    virtual char DecimalSeparator() const = 0;
};

// The backend of this build. Defined by the backend library.
std::unique_ptr<Backend> CreateBackend();

}  // namespace vcl
