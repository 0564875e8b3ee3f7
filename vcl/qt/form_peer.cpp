#include "vcl/qt/form_peer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "vcl/qt/text.h"

namespace vcl::qt {

namespace {

// The classic frame the forms were designed in.
constexpr QMargins kModelFrame(FormPeer::BorderWidth, FormPeer::CaptionHeight + FormPeer::BorderWidth,
                               FormPeer::BorderWidth, FormPeer::BorderWidth);

// How long after Show a window manager's frame may still arrive, and how
// often it is looked for in that time besides the window's own events.
constexpr int kPlacingMilliseconds = 2000;
constexpr int kFramePollMilliseconds = 50;

}  // namespace

// The form's top-level widget. Its close box closes the form the way Close
// does; the widget itself is never hidden or destroyed by closing.
class FormPeer::Window final : public QWidget {
public:
    Window(FormPeer& peer, FormSite& site) : peer_(peer), site_(site) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        site_.CloseRequested();
    }

    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        peer_.WindowEvent(*event);
        return handled;
    }

private:
    FormPeer& peer_;
    FormSite& site_;
};

FormPeer::FormPeer(FormSite& site)
    : site_(site),
      window_(std::make_unique<Window>(*this, site)),
      outer_(window_->geometry().marginsAdded(kModelFrame))
{
}

FormPeer::~FormPeer()
{
    // The window takes the child widgets with it, and with them every signal
    // connection into the control peers.
    window_.reset();
}

vcl::ControlPeer& FormPeer::CreateControl(TControlKind kind)
{
    controls_.push_back(std::make_unique<ControlPeer>(site_, kind, window_.get()));
    return *controls_.back();
}

QWidget* FormPeer::Native() const noexcept { return window_.get(); }

std::string FormPeer::Caption() const { return window_->windowTitle().toStdString(); }

void FormPeer::SetCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }

namespace {

// A form's window is a plain QWidget, which assistive technology would see
// as a mere filler; announce it as a window (on AT-SPI a frame), named by
// its caption, as screen readers expect of an application's window.
QAccessibleInterface* FormAccessibility(const QString&, QObject* object)
{
    auto* window = dynamic_cast<FormPeer::Window*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallFormAccessibility()
{
    QAccessible::removeFactory(FormAccessibility);
    QAccessible::installFactory(FormAccessibility);
}

bool FormPeer::FrameReported() const
{
    const QWindow* handle = window_->windowHandle();
    return handle != nullptr && window_->isVisible() && !handle->frameMargins().isNull();
}

QMargins FormPeer::Frame() const { return FrameReported() ? window_->windowHandle()->frameMargins() : kModelFrame; }

TBounds FormPeer::Bounds() const
{
    const QMargins frame = Frame();
    const QRect client = window_->geometry();
    return {client.x() - frame.left(), client.y() - frame.top(), client.width() + frame.left() + frame.right(),
            client.height() + frame.top() + frame.bottom()};
}

int FormPeer::ClientWidth() const { return window_->width(); }

int FormPeer::ClientHeight() const { return window_->height(); }

void FormPeer::ApplyOuter()
{
    const QMargins frame = Frame();
    const QRect client(outer_.x() + frame.left(), outer_.y() + frame.top(),
                       std::max(outer_.width() - frame.left() - frame.right(), 0),
                       std::max(outer_.height() - frame.top() - frame.bottom(), 0));
    window_->setGeometry(client);
}

void FormPeer::SetBounds(const TBounds& bounds)
{
    outer_ = QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    ApplyOuter();
}

TFont FormPeer::Font() const
{
    const QFont font = window_->font();
    return {ToStdString(font.family()),
            -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize()),
            font.bold(),
            font.italic(),
            font.underline(),
            font.strikeOut()};
}

void FormPeer::SetFontName(const std::string& name)
{
    QFont font = window_->font();
    font.setFamily(QString::fromStdString(name));
    window_->setFont(font);
}

void FormPeer::SetFontHeight(int height)
{
    QFont font = window_->font();
    font.setPixelSize(-height);
    window_->setFont(font);
}

void FormPeer::SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font = window_->font();
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    window_->setFont(font);
}

bool FormPeer::Visible() const { return window_->isVisible(); }

void FormPeer::PlaceOnScreenCentre()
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

void FormPeer::AdoptReportedFrame()
{
    if (!placing_ || !FrameReported()) return;
    const QMargins frame = window_->windowHandle()->frameMargins();
    if (frame == adoptedFrame_) return;
    adoptedFrame_ = frame;
    if (centre_) {
        PlaceOnScreenCentre();
    } else {
        ApplyOuter();
    }
}

void FormPeer::WindowEvent(const QEvent& event)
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

void FormPeer::Show(bool centre, const std::vector<vcl::ControlPeer*>& tabOrder)
{
    centre_ = centre;
    if (centre_) PlaceOnScreenCentre();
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
        for (vcl::ControlPeer* control : tabOrder) {
            auto* peer = static_cast<ControlPeer*>(control);
            if (peer->TakesTabFocus()) {
                peer->SetFocus();
                break;
            }
        }
    }
}

void FormPeer::Hide() { window_->hide(); }

void FormPeer::SetTabOrder(const std::vector<vcl::ControlPeer*>& tabOrder)
{
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1]->Native(), tabOrder[i]->Native());
    }
}

vcl::ControlPeer* FormPeer::FocusedControl() const
{
    const QWidget* focus = window_->focusWidget();
    for (const auto& control : controls_) {
        if (control->Native() == focus) return control.get();
    }
    return nullptr;
}

}  // namespace vcl::qt
