#include "vcl/qt/forms.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "vcl/qt/application.h"
#include "vcl/qt/controls.h"
#include "vcl/qt/form_loader.h"

namespace vcl {

const FormClass::FieldBinding* FormClass::FindField(std::string_view name) const noexcept
{
    for (const FieldBinding& field : fields_) {
        if (SameText(field.name, name)) return &field;
    }
    return nullptr;
}

const FormClass::HandlerBinding* FormClass::FindHandler(std::string_view name) const noexcept
{
    for (const HandlerBinding& handler : handlers_) {
        if (SameText(handler.name, name)) return &handler;
    }
    return nullptr;
}

// The form's top-level widget. Its close box closes the form the way Close
// does; the widget itself is never hidden or destroyed by closing.
class TForm::FormWindow final : public QWidget {
public:
    explicit FormWindow(TForm& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        form_.Close();
    }

private:
    TForm& form_;
};

TForm::TForm(TComponent* Owner) : TComponent(Owner), window_(std::make_unique<FormWindow>(*this)) {}

TForm::~TForm()
{
    // The window goes first: it takes the child widgets with it, and with
    // them every signal connection into the controls below.
    destroying_ = true;
    window_.reset();
    controls_.clear();
}

std::string_view TForm::ClassName() const
{
    return className_.empty() ? StaticClassName : std::string_view(className_);
}

std::string TForm::Caption() const
{
    return window_->windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption)
{
    window_->setWindowTitle(QString::fromStdString(caption));
}

int TForm::Left() const
{
    return window_->geometry().x() - BorderWidth;
}

int TForm::Top() const
{
    return window_->geometry().y() - CaptionHeight - BorderWidth;
}

int TForm::Width() const
{
    return window_->width() + FrameWidth;
}

int TForm::Height() const
{
    return window_->height() + FrameHeight;
}

int TForm::ClientWidth() const
{
    return window_->width();
}

int TForm::ClientHeight() const
{
    return window_->height();
}

void TForm::SetLeft(int left)
{
    QRect client = window_->geometry();
    client.moveLeft(left + BorderWidth);
    window_->setGeometry(client);
}

void TForm::SetTop(int top)
{
    QRect client = window_->geometry();
    client.moveTop(top + CaptionHeight + BorderWidth);
    window_->setGeometry(client);
}

void TForm::SetWidth(int width)
{
    window_->resize(std::max(width - FrameWidth, 0), window_->height());
}

void TForm::SetHeight(int height)
{
    window_->resize(window_->width(), std::max(height - FrameHeight, 0));
}

QFont TForm::Font() const
{
    return window_->font();
}

void TForm::SetFont(const QFont& font)
{
    window_->setFont(font);
}

bool TForm::Visible() const
{
    return window_->isVisible();
}

void TForm::PlaceOnScreenCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    SetLeft(area.x() + (area.width() - Width()) / 2);
    SetTop(area.y() + (area.height() - Height()) / 2);
}

void TForm::Show()
{
    if (position_ == TPosition::poScreenCenter) PlaceOnScreenCentre();
    window_->show();
    window_->activateWindow();
    if (window_->focusWidget() == nullptr) {
        for (TWinControl* control : TabOrderList()) {
            if (control->Widget()->focusPolicy() & Qt::TabFocus) {
                control->SetFocus();
                break;
            }
        }
    }
}

void TForm::Close() noexcept
{
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else {
        window_->hide();
    }
}

TWinControl* TForm::ActiveControl() const
{
    const QWidget* focus = window_->focusWidget();
    for (const auto& control : controls_) {
        if (control->Widget() == focus) return dynamic_cast<TWinControl*>(control.get());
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

void TForm::BeginLoading(std::string className)
{
    className_ = std::move(className);
    loading_ = true;
}

void TForm::EndLoading()
{
    for (const auto& control : controls_) {
        auto* label = dynamic_cast<TLabel*>(control.get());
        if (label == nullptr || label->FocusControlName().empty()) continue;
        auto* target = dynamic_cast<TWinControl*>(FindComponent(label->FocusControlName()));
        if (target == nullptr) {
            throw Exception(Name() + "." + label->Name() + ".FocusControl: the form has no control " +
                            label->FocusControlName() + " that can take the focus");
        }
        label->SetFocusControl(target);
    }
    const std::vector<TWinControl*> list = TabOrderList();
    for (std::size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
    loading_ = false;
}

TControl& TForm::InsertControl(std::unique_ptr<TControl> control)
{
    controls_.push_back(std::move(control));
    return *controls_.back();
}

bool TForm::ReadProperty(std::string_view name, const PropertyReader& value)
{
    if (SameText(name, "Left")) {
        SetLeft(value.Integer(-32768, 32767));
    } else if (SameText(name, "Top")) {
        SetTop(value.Integer(-32768, 32767));
    } else if (SameText(name, "Width")) {
        SetWidth(value.Integer(FrameWidth, 32767));
    } else if (SameText(name, "Height")) {
        SetHeight(value.Integer(FrameHeight, 32767));
    } else if (SameText(name, "Caption")) {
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
        QFont font = Font();
        font.setFamily(QString::fromStdString(value.String()));
        SetFont(font);
    } else if (SameText(name, "Font.Height")) {
        // Negative: the character height in pixels, without internal leading.
        QFont font = Font();
        font.setPixelSize(-value.Integer(-1000, -1));
        SetFont(font);
    } else if (SameText(name, "Font.Style")) {
        QFont font = Font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        for (const std::string& style : value.Set()) {
            if (SameText(style, "fsBold")) {
                font.setBold(true);
            } else if (SameText(style, "fsItalic")) {
                font.setItalic(true);
            } else if (SameText(style, "fsUnderline")) {
                font.setUnderline(true);
            } else if (SameText(style, "fsStrikeOut")) {
                font.setStrikeOut(true);
            } else {
                value.Unsupported();
            }
        }
        SetFont(font);
    } else if (SameText(name, "Font.Color")) {
        // The palette's text colour is the only one forms use.
        if (!SameText(value.Identifier(), "clWindowText")) value.Unsupported();
    } else if (SameText(name, "Font.Charset")) {
        // Text is UTF-8 whatever the character set asked for.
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
