// Looks at a running program from outside, through the window manager's own
// functions, for the tests under Wine:
//   window_probe box CAPTION     the message box captioned CAPTION: its caption,
//                                its text, its buttons, whether its owner is
//                                disabled (a modal box)
//   window_probe x87 CAPTION     the x87 control word of the thread that owns
//                                the top-level window captioned CAPTION, read
//                                from the suspended thread's context
//   window_probe x87-console EXE the same for the main (first created) thread
//                                of the running process whose executable is
//                                named EXE
// Prints "key: value" lines; exits 1 with the reason on standard error when
// there is nothing to look at.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text)
{
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring Widen(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

std::wstring Text(HWND window)
{
    wchar_t buffer[4096] = {};
    GetWindowTextW(window, buffer, 4096);
    return buffer;
}

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

struct Search {
    std::wstring caption;
    bool dialog = false;  // only dialog boxes (class #32770)
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || Text(window) != search.caption) return TRUE;
    if ((ClassOf(window) == L"#32770") != search.dialog) return TRUE;
    search.found = window;
    return FALSE;
}

// The visible top-level window captioned caption, a dialog box or not; where
// there is none, says so on standard error.
HWND FindTopLevel(const std::wstring& caption, bool dialog)
{
    Search search{caption, dialog, nullptr};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::fprintf(stderr, "no visible %s captioned %s\n", dialog ? "message box" : "window",
                     Narrow(caption).c_str());
    }
    return search.found;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM)
{
    const std::wstring kind = ClassOf(child);
    if (!IsWindowVisible(child)) return TRUE;
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        std::printf("button: %s\n", Narrow(Text(child)).c_str());
    } else if (_wcsicmp(kind.c_str(), L"Static") == 0 && !Text(child).empty()) {
        std::printf("text: %s\n", Narrow(Text(child)).c_str());
    }
    return TRUE;
}

int Box(const std::wstring& caption)
{
    HWND box = FindTopLevel(caption, true);
    if (box == nullptr) return 1;
    std::printf("caption: %s\n", Narrow(Text(box)).c_str());
    EnumChildWindows(box, &PrintChild, 0);
    HWND owner = GetWindow(box, GW_OWNER);
    std::printf("owner: %s\n", owner == nullptr ? "none" : IsWindowEnabled(owner) ? "enabled" : "disabled");
    return 0;
}

int ControlWordOfThread(DWORD threadId)
{
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) {
        std::fprintf(stderr, "cannot open thread %lu (error %lu)\n", threadId, GetLastError());
        return 1;
    }
    int status = 1;
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
        CONTEXT context{};
        context.ContextFlags = CONTEXT_FLOATING_POINT;
        if (GetThreadContext(thread, &context)) {
            std::printf("x87 control word: 0x%04X\n", static_cast<unsigned>(context.FltSave.ControlWord));
            status = 0;
        } else {
            std::fprintf(stderr, "GetThreadContext failed (error %lu)\n", GetLastError());
        }
        ResumeThread(thread);
    } else {
        std::fprintf(stderr, "SuspendThread failed (error %lu)\n", GetLastError());
    }
    CloseHandle(thread);
    return status;
}

int WindowX87(const std::wstring& caption)
{
    HWND window = FindTopLevel(caption, false);
    if (window == nullptr) return 1;
    return ControlWordOfThread(GetWindowThreadProcessId(window, nullptr));
}

int ConsoleX87(const std::wstring& exe)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "no process snapshot (error %lu)\n", GetLastError());
        return 1;
    }
    DWORD processId = 0;
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (BOOL more = Process32FirstW(snapshot, &process); more; more = Process32NextW(snapshot, &process)) {
        if (_wcsicmp(process.szExeFile, exe.c_str()) == 0) {
            processId = process.th32ProcessID;
            break;
        }
    }
    // The main thread is the one created first; the runtime and Wine may
    // have started others since, with the control word of a new thread.
    DWORD threadId = 0;
    ULONGLONG earliest = ~0ull;
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot, &thread); processId != 0 && more; more = Thread32Next(snapshot, &thread)) {
        if (thread.th32OwnerProcessID != processId) continue;
        HANDLE handle = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread.th32ThreadID);
        if (handle == nullptr) continue;
        FILETIME created{}, exited{}, kernel{}, user{};
        if (GetThreadTimes(handle, &created, &exited, &kernel, &user)) {
            const ULONGLONG time = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
            if (time < earliest) {
                earliest = time;
                threadId = thread.th32ThreadID;
            }
        }
        CloseHandle(handle);
    }
    CloseHandle(snapshot);
    if (threadId == 0) {
        std::fprintf(stderr, "no running process %s\n", Narrow(exe).c_str());
        return 1;
    }
    return ControlWordOfThread(threadId);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        const std::string command = argv[1];
        const std::wstring name = Widen(argv[2]);
        if (command == "box") return Box(name);
        if (command == "x87") return WindowX87(name);
        if (command == "x87-console") return ConsoleX87(name);
    }
    std::fprintf(stderr, "usage: window_probe box|x87 CAPTION, or window_probe x87-console EXE\n");
    return 2;
}
