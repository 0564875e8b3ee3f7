/*
 * Runs the Win32 application object: it converts between UTF-8 and UTF-16, turns the last system
 * error into message text, registers the form window class, loads form descriptions from the
 * executable's RCDATA resources, and runs the message loop. Initialize must succeed before
 * CreateForm or Run, which both check it through RequireInitialized. Run shows the main form and
 * feeds every message to Dispatch until Terminate sets terminated_, then destroys the forms.
 * ProcessMessages drains the queue through the same Dispatch, paced by throttle_ unless a pump
 * hook replaces it. Dispatch maps a message to the owning form in forms_ and applies the keyboard
 * rules before the dialog manager.
 */
#include "vcl/win32/win32.h"

#include "vcl/win32/application.h"

#include <cstdio>
#include <utility>

#include "vcl/common/form_loader.h"
#include "vcl/core/exception.h"
#include "vcl/core/form_stream.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace vcl {

namespace win32 {

// The first call only measures the UTF-16 length and the second fills a string of that size; empty
// text skips both calls.
std::wstring Widen(std::string_view text)
{
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Uses the same measure-then-fill pattern as Widen, in the other direction.
std::string Narrow(std::wstring_view text)
{
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string LastErrorText(std::string_view what)
{
    // Read first, before any later call can overwrite the thread's last error.
    const DWORD error = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // For example, what "Registering the form window class" with error 5 gives "Registering the
    // form window class failed (error 5)", followed by ": " and the system's message when one
    // exists.
    std::string text = std::string(what) + " failed (error " + std::to_string(error) + ")";
    if (length != 0 && buffer != nullptr) {
        std::wstring message(buffer, length);
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
        text += ": " + Narrow(message);
    }
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the buffer, so it is released with
    // LocalFree.
    if (buffer != nullptr) LocalFree(buffer);
    return text;
}

}  // namespace win32

namespace {

// The window class of every form.
constexpr wchar_t kFormWindowClass[] = L"VclForm";

// Used when no message box could be shown, or when showing one threw.
void WriteToStandardError(const std::string& caption, const std::string& text) noexcept
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

// The program's file name without folder and extension.
std::string ProgramName()
{
    wchar_t path[MAX_PATH] = {};
    // The path is cut at MAX_PATH characters, and length is the count actually written.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    // For example, "C:\\dir\\prog.exe" becomes "prog.exe" here and "prog" after the extension is
    // dropped below.
    name = name.substr(name.find_last_of(L"\\/") == std::wstring::npos ? 0 : name.find_last_of(L"\\/") + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
    return win32::Narrow(name);
}

// The RCDATA resource of the executable, by name. Resources live as long as
// the module, which is the program itself.
std::span<const unsigned char> FindExecutableResource(const std::string& name)
{
    const std::wstring wideName = win32::Widen(name);
    // A null module means the executable itself.
    HRSRC resource = FindResourceW(nullptr, wideName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (resource == nullptr) throw Exception("Resource " + name + " not found");
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const DWORD size = SizeofResource(nullptr, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) throw Exception("Resource " + name + " cannot be read");
    // The span points into the module's resource memory and is not a copy.
    return {static_cast<const unsigned char*>(bytes), size};
}

// The performance counter's ticks per second.
std::int64_t CounterFrequency() noexcept
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // Falls back to 1 when the query reports a non-positive frequency.
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

std::int64_t CounterNow() noexcept
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Whether the key message is Enter or Escape, which press no button here.
bool IsEnterOrEscape(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) return false;
    // WM_CHAR carries the character (carriage return or escape); key messages carry virtual-key
    // codes.
    if (message.message == WM_CHAR) return message.wParam == L'\r' || message.wParam == 0x1B;
    return message.wParam == VK_RETURN || message.wParam == VK_ESCAPE;
}

}  // namespace

char SystemDecimalSeparator()
{
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // The length counts the terminating zero.
    if (length == 2 && separator[0] > 0x20 && separator[0] < 0x7F) return static_cast<char>(separator[0]);
    return '.';
}

TApplication::TApplication() : TComponent(nullptr), throttle_(CounterFrequency()) { SetName("Application"); }

TApplication::~TApplication()
{
    // Reached at process exit; forms still here (start-up failed before Run)
    // are destroyed with their windows.
    ReleaseForms();
}

void TApplication::Initialize()
{
    // Repeated calls do nothing once a call has succeeded.
    if (initialized_) return;
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // Every form window's messages go to TForm::WindowProcedure.
    windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&TForm::WindowProcedure);
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The application icon, when the executable has one (resource 1).
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    // Win32 takes a system colour index plus one in place of a brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormWindowClass;
    // A class that is already registered counts as success.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw Exception(win32::LastErrorText("Registering the form window class"));
    }
    // Set only after registration succeeded, so a failed Initialize can be called again.
    initialized_ = true;
    terminated_ = false;
}

void TApplication::RequireInitialized() const
{
    if (!initialized_) throw Exception("Application.Initialize has not been called");
}

void TApplication::LoadFormResource(TForm& form, const FormClass& formClass)
{
    LoadForm(form, formClass, FindExecutableResource(UpperCase(formClass.Name())));
}

void TApplication::Run()
{
    RequireInitialized();
    // With no main form, or after an early Terminate, no window is shown, but the forms are still
    // released below.
    if (mainForm_ != nullptr && !terminated_) {
        // Showing runs no event handler, so the loop starts unterminated.
        mainForm_->Show();
        MSG message{};
        do {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            // GetMessageW returns 0 for WM_QUIT and -1 on error; either one ends the loop.
            if (got == 0 || got == -1) break;  // WM_QUIT, or no queue
            Dispatch(message);
        } while (!terminated_);
    }
    ReleaseForms();
    // Cleared so the flag does not carry over into a later Run.
    terminated_ = false;
}

void TApplication::Terminate() noexcept
{
    terminated_ = true;
    // Wakes the loop of Run when it waits; nested loops go on.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void TApplication::ProcessMessages()
{
    if (pumpHook_) {
        pumpHook_();
        return;
    }
    // When a call is not due, messages stay queued for the next due call or for Run's loop.
    if (!throttle_.Due(CounterNow())) return;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave it for the loop of Run.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        Dispatch(message);
    }
}

void TApplication::Dispatch(MSG& message)
{
    // Messages aimed at child controls count for the top-level form that contains them.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    TForm* form = nullptr;
    for (const OwnedForm& owned : forms_) {
        if (owned.form->Handle() == root) form = owned.form.get();
    }
    if (form != nullptr) {
        // Alt+letter presses the button that marks the letter, at once.
        if (message.message == WM_SYSCHAR && message.wParam < 0x80) {
            char letter = static_cast<char>(message.wParam);
            if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
            for (const auto& control : form->Controls()) {
                auto* button = dynamic_cast<TButton*>(control.get());
                // Disabled or hidden buttons are skipped; the first match in creation order is
                // clicked, and the message goes no further.
                if (button != nullptr && button->Accelerator() == letter && IsWindowEnabled(button->Handle()) &&
                    IsWindowVisible(button->Handle())) {
                    button->Click();
                    return;
                }
            }
        }
        // Ctrl+A selects the whole text of an entry field or memo, which the
        // EDIT control itself does not do everywhere.
        if (message.message == WM_CHAR && message.wParam == 0x01) {
            if (auto* control = dynamic_cast<TWinControl*>(form->ControlOf(message.hwnd));
                control != nullptr &&
                (dynamic_cast<TEdit*>(control) != nullptr || dynamic_cast<TMemo*>(control) != nullptr)) {
                // Start 0 and end -1 select the whole text; the Ctrl+A character itself is
                // consumed.
                SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
                return;
            }
        }
        // Enter and Escape go to the focused control alone: the dialog
        // manager would press the focused button or send IDOK or IDCANCEL.
        if (!IsEnterOrEscape(message) && IsDialogMessageW(form->Handle(), &message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TApplication::MessageBox(const TMessageBoxRequest& boxRequest)
{
    // Copied so a missing caption can be filled with the program name without changing the
    // caller's request.
    TMessageBoxRequest request = boxRequest;
    if (request.Caption.empty()) request.Caption = ProgramName();
    if (messageBoxHook_) {
        const TMessageBoxHook hook = messageBoxHook_;  // the hook may replace itself
        hook(request);
        return;
    }
    HWND owner = GetActiveWindow();
    if (owner == nullptr && mainForm_ != nullptr && IsWindowVisible(mainForm_->Handle())) owner = mainForm_->Handle();
    // With no owner window, MB_TASKMODAL keeps the box modal to the thread's windows.
    const UINT type = MB_OK | (request.Kind == TMessageKind::Error ? MB_ICONERROR : 0u) | (owner ? 0u : MB_TASKMODAL);
    // MessageBoxW returns 0 when no box could be shown; the text then goes to standard error
    // instead.
    if (MessageBoxW(owner, win32::Widen(request.Text).c_str(), win32::Widen(request.Caption).c_str(), type) == 0) {
        WriteToStandardError(request.Caption, request.Text);
    }
}

void TApplication::ShowException(const std::exception& e) noexcept
{
    // MessageBox or the hook may throw, and the noexcept promise requires catching that here.
    try {
        MessageBox({Title, e.what(), TMessageKind::Error});
    } catch (...) {
        WriteToStandardError(Title, e.what());
    }
}

}  // namespace vcl
