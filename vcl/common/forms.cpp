// The forms: their properties, read from a form description or set by the
// program, their controls and tab order, closing, on the backend's window.
#include "vcl/common/forms.h"

#include <algorithm>

#include "vcl/common/application.h"
#include "vcl/core/property_reader.h"

namespace vcl {

TForm::TForm(TComponent* Owner) : TControlParent(Owner), peer_(Application->Toolkit().CreateForm(*this)) {}

TForm::~TForm()
{
    // The window goes first: it takes the native controls with it, and with
    // them every way for an event to reach the controls below.
    destroying_ = true;
    peer_.reset();
    controls_.clear();
}

std::string_view TForm::ClassName() const
{
    return className_.empty() ? StaticClassName : std::string_view(className_);
}

std::string TForm::Caption() const { return peer_->Caption(); }

void TForm::SetCaption(const std::string& caption) { peer_->SetCaption(caption); }

int TForm::ClientWidth() const { return peer_->ClientWidth(); }

int TForm::ClientHeight() const { return peer_->ClientHeight(); }

NativeMargins TForm::Frame() const { return peer_->Frame(); }

bool TForm::FrameReported() const { return peer_->FrameReported(); }

TFont TForm::Font() const { return peer_->Font(); }

void TForm::SetFont(const TFont& font)
{
    peer_->SetFontName(font.Name);
    peer_->SetFontHeight(font.Height);
    peer_->SetFontStyle(font.Bold, font.Italic, font.Underline, font.StrikeOut);
}

bool TForm::Visible() const { return peer_->Visible(); }

void TForm::Show() { peer_->Show(position_ == TPosition::poScreenCenter, TabOrderPeers()); }

void TForm::Close() noexcept
{
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else {
        peer_->Hide();
    }
}

TWinControl* TForm::ActiveControl() const
{
    const ControlPeer* focus = peer_->FocusedControl();
    if (focus == nullptr) return nullptr;
    for (const auto& control : controls_) {
        if (&control->Peer() == focus) return dynamic_cast<TWinControl*>(control.get());
    }
    return nullptr;
}

TControl* TForm::FindComponent(std::string_view name) const noexcept
{
    for (const auto& control : controls_) {
        if (SameText(control->Name(), name)) return control.get();
    }
    return nullptr;
}

std::vector<TWinControl*> TForm::TabOrderList() const
{
    std::vector<TWinControl*> list;
    for (const auto& control : controls_) {
        if (auto* winControl = dynamic_cast<TWinControl*>(control.get())) list.push_back(winControl);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

std::vector<ControlPeer*> TForm::TabOrderPeers() const
{
    std::vector<ControlPeer*> peers;
    for (TWinControl* control : TabOrderList()) peers.push_back(&control->Peer());
    return peers;
}

void TForm::BeginLoading(std::string className)
{
    className_ = std::move(className);
    loading_ = true;
}

void TForm::EndLoading()
{
    for (const auto& control : controls_) control->Loaded();
    peer_->SetTabOrder(TabOrderPeers());
    loading_ = false;
}

TControl& TForm::InsertControl(std::unique_ptr<TControl> control)
{
    controls_.push_back(std::move(control));
    return *controls_.back();
}

void TForm::ControlEvent(ControlPeer& peer) noexcept
{
    if (!EventsEnabled()) return;
    for (const auto& control : controls_) {
        if (&control->Peer() == &peer) {
            control->Notify();
            return;
        }
    }
}

void TForm::ReportException(const std::exception& e) noexcept { Application->ShowException(e); }

bool TForm::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (ReadBounds(name, value, peer_->MinWidth(), peer_->MinHeight())) return true;
    if (SameText(name, "Caption")) {
        SetCaption(value.String());
    } else if (SameText(name, "Position")) {
        const std::string position = value.Identifier();
        if (SameText(position, "poDesigned")) {
            SetPosition(TPosition::poDesigned);
        } else if (SameText(position, "poScreenCenter")) {
            SetPosition(TPosition::poScreenCenter);
        } else {
            value.Unsupported();
        }
    } else if (SameText(name, "Font.Name")) {
        peer_->SetFontName(value.String());
    } else if (SameText(name, "Font.Height")) {
        // Negative: the character height in pixels, without internal leading.
        peer_->SetFontHeight(value.Integer(-1000, -1));
    } else if (SameText(name, "Font.Style")) {
        bool bold = false, italic = false, underline = false, strikeOut = false;
        for (const std::string& style : value.Set()) {
            if (SameText(style, "fsBold")) {
                bold = true;
            } else if (SameText(style, "fsItalic")) {
                italic = true;
            } else if (SameText(style, "fsUnderline")) {
                underline = true;
            } else if (SameText(style, "fsStrikeOut")) {
                strikeOut = true;
            } else {
                value.Unsupported();
            }
        }
        peer_->SetFontStyle(bold, italic, underline, strikeOut);
    } else if (SameText(name, "Font.Color")) {
        // The toolkit's window text colour is the only one forms use.
        if (!SameText(value.Identifier(), "clWindowText")) value.Unsupported();
    } else if (SameText(name, "Font.Charset")) {
        // Text is UTF-8, and Unicode to the toolkit, whatever the character
        // set asked for.
        const std::string charset = value.Identifier();
        if (!SameText(charset, "DEFAULT_CHARSET") && !SameText(charset, "ANSI_CHARSET")) value.Unsupported();
    } else if (SameText(name, "PixelsPerInch")) {
        // Positions are logical pixels, which are 1/96 inch: a form designed at
        // 96 pixels per inch needs no scaling, and none other is supported.
        if (value.Integer(1, 10000) != 96) value.Unsupported();
    } else if (SameText(name, "TextHeight")) {
        // The designer's text height, which scaling would compare against;
        // with 96 pixels per inch there is nothing to scale.
        value.Integer(1, 1000);
    } else {
        return false;
    }
    return true;
}

}  // namespace vcl
