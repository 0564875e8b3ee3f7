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
#include <memory>
#include <string>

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

// One widget; what a kind does not have is never asked of it (the
// classes of controls.h ask each kind only its own).
class Peer final : public ControlPeer {
public:
    Peer(FormSite& site, TControlKind kind, QWidget* window)
        : site_(site), kind_(kind), widget_(CreateWidget(kind, window))
    {
        if (kind_ == TControlKind::Edit) {
            // textChanged, unlike textEdited, also reports changes made by SetText.
            QObject::connect(As<QLineEdit>(), &QLineEdit::textChanged, widget_, [this] { site_.ControlEvent(*this); });
        } else if (kind_ == TControlKind::Button) {
            QObject::connect(As<QPushButton>(), &QPushButton::clicked, widget_, [this] { site_.ControlEvent(*this); });
        }
    }

    TControlKind Kind() const noexcept override { return kind_; }
    QWidget* Native() const noexcept override { return widget_; }

    TBounds Bounds() const override { return {widget_->x(), widget_->y(), widget_->width(), widget_->height()}; }

    void SetBounds(const TBounds& bounds) override
    {
        if (bounds.Left != widget_->x() || bounds.Top != widget_->y()) widget_->move(bounds.Left, bounds.Top);
        if (bounds.Width != widget_->width() || bounds.Height != widget_->height()) {
            widget_->resize(bounds.Width, bounds.Height);
        }
    }

    std::string Text() const override
    {
        switch (kind_) {
            case TControlKind::Label: return ToStdString(As<QLabel>()->text());
            case TControlKind::Edit: return ToStdString(As<QLineEdit>()->text());
            case TControlKind::Memo: return ToStdString(As<QPlainTextEdit>()->toPlainText());
            case TControlKind::Button: return ToStdString(As<QPushButton>()->text());
        }
        return {};
    }

    void SetText(const std::string& text) override
    {
        switch (kind_) {
            case TControlKind::Label: As<QLabel>()->setText(ToQString(text)); break;
            case TControlKind::Edit: As<QLineEdit>()->setText(ToQString(text)); break;
            case TControlKind::Memo:
                if (text.empty()) {
                    As<QPlainTextEdit>()->clear();
                } else {
                    As<QPlainTextEdit>()->setPlainText(ToQString(text));
                }
                break;
            // Qt reads '&' in a button's text as the accelerator mark, as captions do.
            case TControlKind::Button: As<QPushButton>()->setText(ToQString(text)); break;
        }
    }

    void SetAccessibleName(const std::string& name) override { widget_->setAccessibleName(ToQString(name)); }

    void SetAccessibleDescription(const std::string& description) override
    {
        widget_->setAccessibleDescription(ToQString(description));
    }

    bool Focused() const override { return widget_->hasFocus(); }
    void SetFocus() override { widget_->setFocus(Qt::OtherFocusReason); }

    bool ReadOnly() const override { return As<QPlainTextEdit>()->isReadOnly(); }

    void SetReadOnly(bool readOnly) override
    {
        auto* memo = As<QPlainTextEdit>();
        memo->setReadOnly(readOnly);
        // Read-only still lets the user select with mouse and keyboard (Ctrl+A
        // included) and copy; setReadOnly alone would allow the mouse only.
        memo->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                               : Qt::TextEditorInteraction);
    }

    void AddLine(const std::string& line) override { As<QPlainTextEdit>()->appendPlainText(ToQString(line)); }

    int LineCount() const override
    {
        const QTextDocument* document = As<QPlainTextEdit>()->document();
        return document->isEmpty() ? 0 : document->blockCount();
    }

    std::string Line(int index) const override
    {
        return ToStdString(As<QPlainTextEdit>()->document()->findBlockByNumber(index).text());
    }

    void SetBuddy(ControlPeer* control) override
    {
        As<QLabel>()->setBuddy(control != nullptr ? control->Native() : nullptr);
    }

    void Click() override { As<QPushButton>()->click(); }

private:
    // The widget as the class its kind makes (CreateWidget).
    template <class Widget>
    Widget* As() const noexcept
    {
        return static_cast<Widget*>(widget_);
    }

    FormSite& site_;
    TControlKind kind_;
    QWidget* widget_;  // owned by the form's window
};

}  // namespace

std::unique_ptr<ControlPeer> CreateControlPeer(FormSite& site, TControlKind kind, QWidget* window)
{
    return std::make_unique<Peer>(site, kind, window);
}

}  // namespace vcl::qt
