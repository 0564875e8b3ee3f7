#include "vcl/qt/control_peer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

#include "vcl/qt/text.h"

namespace vcl::qt {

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

QWidget* CreateWidget(TControlKind kind, QWidget* window)
{
    switch (kind) {
        case TControlKind::Label: {
            auto* label = new QLabel(window);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case TControlKind::Edit: {
            auto* edit = new QLineEdit(window);
            edit->installEventFilter(new AltKeysTypeNothing(edit));
            return edit;
        }
        case TControlKind::Memo: {
            auto* text = new QPlainTextEdit(window);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Tab moves the focus on, as in every other control.
            text->setTabChangesFocus(true);
            return text;
        }
        case TControlKind::Button: {
            auto* button = new QPushButton(window);
            button->setAutoDefault(false);
            button->setDefault(false);
            button->installEventFilter(new ImmediateAccelerator(button));
            return button;
        }
    }
    return nullptr;
}

}  // namespace

ControlPeer::ControlPeer(FormSite& site, TControlKind kind, QWidget* window)
    : site_(site), kind_(kind), widget_(CreateWidget(kind, window))
{
    if (kind_ == TControlKind::Edit) {
        // textChanged, unlike textEdited, also reports changes made by SetText.
        QObject::connect(static_cast<QLineEdit*>(widget_), &QLineEdit::textChanged, widget_,
                         [this] { site_.ControlEvent(*this); });
    } else if (kind_ == TControlKind::Button) {
        QObject::connect(static_cast<QPushButton*>(widget_), &QPushButton::clicked, widget_,
                         [this] { site_.ControlEvent(*this); });
    }
}

TBounds ControlPeer::Bounds() const { return {widget_->x(), widget_->y(), widget_->width(), widget_->height()}; }

void ControlPeer::SetBounds(const TBounds& bounds)
{
    if (bounds.Left != widget_->x() || bounds.Top != widget_->y()) widget_->move(bounds.Left, bounds.Top);
    if (bounds.Width != widget_->width() || bounds.Height != widget_->height()) {
        widget_->resize(bounds.Width, bounds.Height);
    }
}

std::string ControlPeer::Text() const
{
    switch (kind_) {
        case TControlKind::Label: return ToStdString(static_cast<const QLabel*>(widget_)->text());
        case TControlKind::Edit: return ToStdString(static_cast<const QLineEdit*>(widget_)->text());
        case TControlKind::Memo: return ToStdString(static_cast<const QPlainTextEdit*>(widget_)->toPlainText());
        case TControlKind::Button: return ToStdString(static_cast<const QPushButton*>(widget_)->text());
    }
    return {};
}

void ControlPeer::SetText(const std::string& text)
{
    switch (kind_) {
        case TControlKind::Label: static_cast<QLabel*>(widget_)->setText(ToQString(text)); break;
        case TControlKind::Edit: static_cast<QLineEdit*>(widget_)->setText(ToQString(text)); break;
        case TControlKind::Memo: {
            auto* memo = static_cast<QPlainTextEdit*>(widget_);
            if (text.empty()) {
                memo->clear();
            } else {
                memo->setPlainText(ToQString(text));
            }
            break;
        }
        case TControlKind::Button:
            // Qt reads '&' in a button's text as the accelerator mark, as captions do.
            static_cast<QPushButton*>(widget_)->setText(ToQString(text));
            break;
    }
}

void ControlPeer::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(ToQString(name)); }

void ControlPeer::SetAccessibleDescription(const std::string& description)
{
    widget_->setAccessibleDescription(ToQString(description));
}

bool ControlPeer::Focused() const { return widget_->hasFocus(); }

void ControlPeer::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

bool ControlPeer::TakesTabFocus() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

bool ControlPeer::ReadOnly() const
{
    return kind_ == TControlKind::Memo && static_cast<const QPlainTextEdit*>(widget_)->isReadOnly();
}

void ControlPeer::SetReadOnly(bool readOnly)
{
    if (kind_ != TControlKind::Memo) return;
    auto* memo = static_cast<QPlainTextEdit*>(widget_);
    memo->setReadOnly(readOnly);
    // Read-only still lets the user select with mouse and keyboard (Ctrl+A
    // included) and copy; setReadOnly alone would allow the mouse only.
    memo->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           : Qt::TextEditorInteraction);
}

void ControlPeer::AddLine(const std::string& line)
{
    if (kind_ == TControlKind::Memo) static_cast<QPlainTextEdit*>(widget_)->appendPlainText(ToQString(line));
}

int ControlPeer::LineCount() const
{
    if (kind_ != TControlKind::Memo) return 0;
    const QTextDocument* document = static_cast<const QPlainTextEdit*>(widget_)->document();
    return document->isEmpty() ? 0 : document->blockCount();
}

std::string ControlPeer::Line(int index) const
{
    if (kind_ != TControlKind::Memo) return {};
    return ToStdString(static_cast<const QPlainTextEdit*>(widget_)->document()->findBlockByNumber(index).text());
}

void ControlPeer::SetBuddy(vcl::ControlPeer* control)
{
    if (kind_ != TControlKind::Label) return;
    static_cast<QLabel*>(widget_)->setBuddy(control != nullptr ? control->Native() : nullptr);
}

void ControlPeer::Click()
{
    if (kind_ == TControlKind::Button) static_cast<QPushButton*>(widget_)->click();
}

}  // namespace vcl::qt
