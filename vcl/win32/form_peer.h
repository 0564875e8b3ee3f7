// The Win32 backend's form window: an overlapped window of the class
// "VclForm" that the backend registers, whose controls the dialog manager
// walks. Left, Top, Width and Height are its outer rectangle as Windows
// measures it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/common/backend.h"
#include "vcl/win32/control_peer.h"

struct HWND__;
struct HFONT__;
struct tagMSG;

namespace vcl::win32 {

class FormPeer final : public vcl::FormPeer {
public:
    // The window class of every form.
    static constexpr wchar_t WindowClassName[] = L"VclForm";

    // Creates the window; raises vcl::Exception when it cannot.
    explicit FormPeer(FormSite& site);
    ~FormPeer() override;

    vcl::ControlPeer& CreateControl(TControlKind kind) override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    TBounds Bounds() const override;
    void SetBounds(const TBounds& bounds) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    int MinWidth() const noexcept override { return 0; }
    int MinHeight() const noexcept override { return 0; }
    TMargins Frame() const override;
    bool FrameReported() const override;
    TFont Font() const override { return font_; }
    void SetFontName(const std::string& name) override;
    void SetFontHeight(int height) override;
    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override;
    bool Visible() const override;
    void Show(bool centre, const std::vector<vcl::ControlPeer*>& tabOrder) override;
    void Hide() override;
    void SetTabOrder(const std::vector<vcl::ControlPeer*>& tabOrder) override;
    vcl::ControlPeer* FocusedControl() const override;
    HWND__* Native() const noexcept override { return window_; }

    // The form of a top-level window, nullptr for any other window.
    static FormPeer* FromWindow(HWND__* window) noexcept;
    // The form's part of dispatching one message of its window or of a
    // control's: the keyboard rules and the dialog manager. True when the
    // message has been dealt with.
    bool PreTranslate(tagMSG& message);

    // The window procedure of the window class.
    static std::intptr_t __stdcall WindowProcedure(HWND__* window, unsigned message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) noexcept;

private:
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    ControlPeer* ControlOf(HWND__* window) const noexcept;
    void PlaceOnScreenCentre();
    void ApplyFont();

    struct FontDeleter {
        void operator()(HFONT__* font) const noexcept;
    };

    FormSite& site_;
    HWND__* window_ = nullptr;  // destroyed with its children in ~FormPeer
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    std::unique_ptr<HFONT__, FontDeleter> fontHandle_;
    TFont font_{"MS Sans Serif", -11};
    HWND__* lastFocus_ = nullptr;  // restored when the window is activated again
    // The identifier of the next child window; never IDOK or IDCANCEL, which
    // the dialog manager sends for Enter and Escape.
    int nextControlId_ = 100;
};

}  // namespace vcl::win32
