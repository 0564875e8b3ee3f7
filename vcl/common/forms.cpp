// The forms' toolkit-free part: their class name, finding their controls, the
// tab order, the end of loading and reading their properties from a form
// description. Written against the forms that both backends declare alike;
// compiled into each backend's library.
#include "vcl/vcl.h"

#include <algorithm>

#include "vcl/common/bounds.h"
#include "vcl/common/form_loader.h"

namespace vcl {

std::string_view TForm::ClassName() const
{
    return className_.empty() ? StaticClassName : std::string_view(className_);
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

void TForm::BeginLoading(std::string className)
{
    className_ = std::move(className);
    loading_ = true;
}

void TForm::EndLoading()
{
    for (const auto& control : controls_) control->Loaded();
    ApplyTabOrder();
    loading_ = false;
}

bool TForm::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (ReadBounds(*this, name, value, MinWidth, MinHeight)) return true;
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
        SetFontName(value.String());
    } else if (SameText(name, "Font.Height")) {
        // Negative: the character height in pixels, without internal leading.
        SetFontHeight(value.Integer(-1000, -1));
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
        SetFontStyle(bold, italic, underline, strikeOut);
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
