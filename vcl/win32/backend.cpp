// The Win32 backend: the toolkit as a whole, on the thread's message queue.
#include "vcl/win32/win32.h"

#include "vcl/common/backend.h"

#include <memory>
#include <span>
#include <string>

#include "vcl/core/exception.h"
#include "vcl/win32/form_peer.h"

namespace vcl::win32 {

namespace {

// The program's file name without folder and extension.
std::string ProgramFileName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") == std::wstring::npos ? 0 : name.find_last_of(L"\\/") + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
    return Narrow(name);
}

// The performance counter's ticks per second.
std::int64_t CounterFrequency() noexcept
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

// One message: the form's keyboard rules and dialog manager, then the
// window procedure.
void Dispatch(MSG& message)
{
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (FormPeer* form = FormPeer::FromWindow(root); form != nullptr && form->PreTranslate(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

class Backend final : public vcl::Backend {
public:
    void Start() override
    {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = reinterpret_cast<WNDPROC>(&FormPeer::WindowProcedure);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The application icon, when the executable has one (resource 1).
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = FormPeer::WindowClassName;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            throw Exception(LastErrorText("Registering the form window class"));
        }
        started_ = true;
    }

    bool Started() const noexcept override { return started_; }
    void Stop() noexcept override {}
    // Forms still here at process exit (start-up failed before Run) are
    // destroyed with their windows.
    bool DestroysWindowsAtExit() const noexcept override { return true; }

    std::unique_ptr<vcl::FormPeer> CreateForm(FormSite& site) override { return std::make_unique<FormPeer>(site); }

    // The RCDATA resource of the executable, by name. Resources live as long
    // as the module, which is the program itself.
    std::span<const unsigned char> FormResource(const std::string& name) override
    {
        const std::wstring wideName = Widen(name);
        HRSRC resource = FindResourceW(nullptr, wideName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
        if (resource == nullptr) throw Exception("Resource " + name + " not found");
        HGLOBAL loaded = LoadResource(nullptr, resource);
        const DWORD size = SizeofResource(nullptr, resource);
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (bytes == nullptr || size == 0) throw Exception("Resource " + name + " cannot be read");
        return {static_cast<const unsigned char*>(bytes), size};
    }

    void RunLoop(const bool& terminated) override
    {
        MSG message{};
        do {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0 || got == -1) break;  // WM_QUIT, or no queue
            Dispatch(message);
        } while (!terminated);
    }

    void QuitLoop() noexcept override
    {
        // Wakes the loop of Run when it waits; nested loops go on.
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    void ProcessPending() override
    {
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

    std::int64_t Clock() const noexcept override
    {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }

    std::int64_t ClockTicksPerSecond() const noexcept override { return frequency_; }

    bool ShowMessageBox(const TMessageBoxRequest& request, vcl::FormPeer* mainForm) override
    {
        HWND owner = GetActiveWindow();
        if (owner == nullptr && mainForm != nullptr && mainForm->Visible()) owner = mainForm->Native();
        const UINT type =
            MB_OK | (request.Kind == TMessageKind::Error ? MB_ICONERROR : 0u) | (owner ? 0u : MB_TASKMODAL);
        return MessageBoxW(owner, Widen(request.Text).c_str(), Widen(request.Caption).c_str(), type) != 0;
    }

    std::string ProgramName() const override { return ProgramFileName(); }

    char DecimalSeparator() const override
    {
        wchar_t separator[8] = {};
        const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
        // The length counts the terminating zero.
        if (length == 2 && separator[0] > 0x20 && separator[0] < 0x7F) return static_cast<char>(separator[0]);
        return '.';
    }

private:
    bool started_ = false;
    std::int64_t frequency_ = CounterFrequency();
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::Backend> vcl::CreateBackend() { return std::make_unique<win32::Backend>(); }
