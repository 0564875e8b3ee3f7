#include "vcl/qt/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QEvent>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

#include "vcl/qt/forms.h"

namespace vcl {

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// --- TControl ---

TControl::TControl(TForm& form, QWidget* widget) : TComponent(&form), form_(form), widget_(widget) {}

int TControl::Left() const { return widget_->x(); }

int TControl::Top() const { return widget_->y(); }

int TControl::Width() const { return widget_->width(); }

int TControl::Height() const { return widget_->height(); }

void TControl::SetLeft(int left) { widget_->move(left, widget_->y()); }

void TControl::SetTop(int top) { widget_->move(widget_->x(), top); }

void TControl::SetWidth(int width) { widget_->resize(width, widget_->height()); }

void TControl::SetHeight(int height) { widget_->resize(widget_->width(), height); }

void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(ToQString(name)); }

void TControl::SetAccessibleDescription(const std::string& description)
{
    widget_->setAccessibleDescription(ToQString(description));
}

// --- TWinControl ---

bool TWinControl::Focused() const { return Widget()->hasFocus(); }

void TWinControl::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

// --- TLabel ---

TLabel::TLabel(TForm& form) : TControl(form, new QLabel(form.Window())), label_(static_cast<QLabel*>(Widget()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const { return ToStdString(label_->text()); }

void TLabel::SetCaption(const std::string& caption) { label_->setText(ToQString(caption)); }

void TLabel::SetFocusControl(TWinControl* control)
{
    focusControl_ = control;
    label_->setBuddy(control != nullptr ? control->Widget() : nullptr);
}

// --- TEdit ---

namespace {

// Alt with a printable key is a request for an accelerator, never text: when
// no button took it as its accelerator it reaches the entry, which would type
// the key; instead it beeps and types nothing. AltGr text is unaffected: on
// X11 AltGr is no Alt modifier, and where it is reported as Ctrl+Alt
// (Windows) the Ctrl excludes it here.
class AltKeysTypeNothing final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
        const QString text = key->text();
        if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) {
            return false;
        }
        QApplication::beep();
        return true;
    }
};

}  // namespace

TEdit::TEdit(TForm& form) : TWinControl(form, new QLineEdit(form.Window())), edit_(static_cast<QLineEdit*>(Widget()))
{
    edit_->installEventFilter(new AltKeysTypeNothing(edit_));
    // textChanged, unlike textEdited, also reports changes made by SetText.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { Fire(OnChange); });
}

std::string TEdit::Text() const { return ToStdString(edit_->text()); }

void TEdit::SetText(const std::string& text) { edit_->setText(ToQString(text)); }

// --- TMemo ---

TMemo::TMemo(TForm& form)
    : TWinControl(form, new QPlainTextEdit(form.Window())), text_(static_cast<QPlainTextEdit*>(Widget()))
{
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves the focus on, as in every other control.
    text_->setTabChangesFocus(true);
}

std::string TMemo::Text() const { return ToStdString(text_->toPlainText()); }

void TMemo::Clear() { text_->clear(); }

bool TMemo::ReadOnly() const { return text_->isReadOnly(); }

void TMemo::SetReadOnly(bool readOnly)
{
    text_->setReadOnly(readOnly);
    // Read-only still lets the user select with mouse and keyboard (Ctrl+A
    // included) and copy; setReadOnly alone would allow the mouse only.
    text_->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                            : Qt::TextEditorInteraction);
}

void TMemoLines::Add(const std::string& line) { memo_.text_->appendPlainText(ToQString(line)); }

void TMemoLines::Clear() { memo_.Clear(); }

int TMemoLines::Count() const
{
    const QTextDocument* document = memo_.text_->document();
    return document->isEmpty() ? 0 : document->blockCount();
}

std::string TMemoLines::operator[](int index) const
{
    return ToStdString(memo_.text_->document()->findBlockByNumber(index).text());
}

// --- TButton ---

namespace {

// A button's accelerator (Alt+letter) presses it at once, without moving the
// focus; Qt would otherwise take the focus and animate a 100 ms press first,
// which during a running search delays a Cancel by that much.
class ImmediateAccelerator final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut) return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled()) button->click();
        return true;
    }
};

}  // namespace

TButton::TButton(TForm& form)
    : TWinControl(form, new QPushButton(form.Window())), button_(static_cast<QPushButton*>(Widget()))
{
    button_->setAutoDefault(false);
    button_->setDefault(false);
    button_->installEventFilter(new ImmediateAccelerator(button_));
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Fire(OnClick); });
}

std::string TButton::Caption() const { return ToStdString(button_->text()); }

void TButton::SetCaption(const std::string& caption)
{
    // Qt reads '&' in a button's text as the accelerator mark, as captions do.
    button_->setText(ToQString(caption));
}

void TButton::Click() { button_->click(); }

}  // namespace vcl
