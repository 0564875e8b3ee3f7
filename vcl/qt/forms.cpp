#include "vcl/qt/forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "vcl/qt/application.h"
#include "vcl/qt/controls.h"

namespace vcl {

namespace {

// The classic frame the forms were designed in.
constexpr QMargins kModelFrame(TForm::BorderWidth, TForm::CaptionHeight + TForm::BorderWidth, TForm::BorderWidth,
                               TForm::BorderWidth);

// How long after Show a window manager's frame may still arrive, and how
// often it is looked for in that time besides the window's own events.
constexpr int kPlacingMilliseconds = 2000;
constexpr int kFramePollMilliseconds = 50;

}  // namespace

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

    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        form_.WindowEvent(*event);
        return handled;
    }

private:
    TForm& form_;
};

TForm::TForm(TComponent* Owner)
    : TComponent(Owner),
      window_(std::make_unique<FormWindow>(*this)),
      outer_(window_->geometry().marginsAdded(kModelFrame))
{
}

TForm::~TForm()
{
    // The window goes first: it takes the child widgets with it, and with
    // them every signal connection into the controls below.
    destroying_ = true;
    window_.reset();
    controls_.clear();
}

std::string TForm::Caption() const { return window_->windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }

namespace {

// A form's window is a plain QWidget, which assistive technology would see
// as a mere filler; announce it as a window (on AT-SPI a frame), named by
// its caption, as screen readers expect of an application's window.
QAccessibleInterface* FormAccessibility(const QString&, QObject* object)
{
    auto* window = dynamic_cast<TForm::FormWindow*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallFormAccessibility()
{
    QAccessible::removeFactory(FormAccessibility);
    QAccessible::installFactory(FormAccessibility);
}

bool TForm::FrameReported() const
{
    const QWindow* handle = window_->windowHandle();
    return handle != nullptr && window_->isVisible() && !handle->frameMargins().isNull();
}

QMargins TForm::Frame() const { return FrameReported() ? window_->windowHandle()->frameMargins() : kModelFrame; }

int TForm::Left() const { return window_->geometry().x() - Frame().left(); }

int TForm::Top() const { return window_->geometry().y() - Frame().top(); }

int TForm::Width() const
{
    const QMargins frame = Frame();
    return window_->width() + frame.left() + frame.right();
}

int TForm::Height() const
{
    const QMargins frame = Frame();
    return window_->height() + frame.top() + frame.bottom();
}

int TForm::ClientWidth() const { return window_->width(); }

int TForm::ClientHeight() const { return window_->height(); }

void TForm::ApplyOuter()
{
    const QMargins frame = Frame();
    const QRect client(outer_.x() + frame.left(), outer_.y() + frame.top(),
                       std::max(outer_.width() - frame.left() - frame.right(), 0),
                       std::max(outer_.height() - frame.top() - frame.bottom(), 0));
    window_->setGeometry(client);
}

void TForm::SetLeft(int left)
{
    outer_.moveLeft(left);
    ApplyOuter();
}

void TForm::SetTop(int top)
{
    outer_.moveTop(top);
    ApplyOuter();
}

void TForm::SetWidth(int width)
{
    outer_.setWidth(width);
    ApplyOuter();
}

void TForm::SetHeight(int height)
{
    outer_.setHeight(height);
    ApplyOuter();
}

QFont TForm::Font() const { return window_->font(); }

void TForm::SetFont(const QFont& font) { window_->setFont(font); }

void TForm::SetFontName(const std::string& name)
{
    QFont font = Font();
    font.setFamily(QString::fromStdString(name));
    SetFont(font);
}

void TForm::SetFontHeight(int height)
{
    QFont font = Font();
    font.setPixelSize(-height);
    SetFont(font);
}

void TForm::SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font = Font();
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    SetFont(font);
}

bool TForm::Visible() const { return window_->isVisible(); }

void TForm::PlaceOnScreenCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    // The rectangle that is seen: the outer one in a real frame, else the
    // client area alone.
    QRect seen = outer_;
    const QMargins frame = Frame();
    if (!FrameReported()) seen = outer_.marginsRemoved(frame);
    const int x = area.x() + (area.width() - seen.width()) / 2;
    const int y = area.y() + (area.height() - seen.height()) / 2;
    outer_.moveTopLeft(FrameReported() ? QPoint(x, y) : QPoint(x - frame.left(), y - frame.top()));
    ApplyOuter();
}

void TForm::AdoptReportedFrame()
{
    if (!placing_ || !FrameReported()) return;
    const QMargins frame = window_->windowHandle()->frameMargins();
    if (frame == adoptedFrame_) return;
    adoptedFrame_ = frame;
    if (position_ == TPosition::poScreenCenter) {
        PlaceOnScreenCentre();
    } else {
        ApplyOuter();
    }
}

void TForm::WindowEvent(const QEvent& event)
{
    switch (event.type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::WindowActivate: AdoptReportedFrame(); break;
        default: break;
    }
}

void TForm::Show()
{
    if (position_ == TPosition::poScreenCenter) PlaceOnScreenCentre();
    if (!window_->isVisible()) {
        // A window manager frames the window after it is mapped and reports
        // the frame some time later; until then the window keeps the model.
        placing_ = true;
        adoptedFrame_ = QMargins();
        auto* poll = new QTimer(window_.get());
        QObject::connect(poll, &QTimer::timeout, window_.get(), [this] { AdoptReportedFrame(); });
        poll->start(kFramePollMilliseconds);
        QTimer::singleShot(kPlacingMilliseconds, poll, [this, poll] {
            AdoptReportedFrame();
            placing_ = false;
            poll->deleteLater();
        });
    }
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

void TForm::ApplyTabOrder()
{
    const std::vector<TWinControl*> list = TabOrderList();
    for (std::size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
}

TControl& TForm::InsertControl(std::unique_ptr<TControl> control)
{
    controls_.push_back(std::move(control));
    return *controls_.back();
}

}  // namespace vcl
