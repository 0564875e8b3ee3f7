#include "vcl/qt/form_peer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/qt/control_peer.h"
#include "vcl/qt/text.h"

namespace vcl::qt {

namespace {

// The classic frame the forms were designed in, used until a real one is
// reported: 4-pixel borders and a 26-pixel caption bar.
constexpr int kBorderWidth = 4;
constexpr int kCaptionHeight = 26;
constexpr QMargins kModelFrame(kBorderWidth, kCaptionHeight + kBorderWidth, kBorderWidth, kBorderWidth);

// How long after Show a window manager's frame may still arrive, and how
// often it is looked for in that time besides the window's own events.
constexpr int kPlacingMilliseconds = 2000;
constexpr int kFramePollMilliseconds = 50;

// The form's top-level widget. Its close box closes the form the way Close
// does; the widget itself is never hidden or destroyed by closing. Every
// event it gets is passed on to onEvent after it has been handled.
class Window final : public QWidget {
public:
    Window(FormSite& site, std::function<void(const QEvent&)> onEvent) : site_(site), onEvent_(std::move(onEvent)) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        site_.CloseRequested();
    }

    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        onEvent_(*event);
        return handled;
    }

private:
    FormSite& site_;
    std::function<void(const QEvent&)> onEvent_;
};

// A form's window is a plain QWidget, which assistive technology would see
// as a mere filler; announce it as a window (on AT-SPI a frame), named by
// its caption, as screen readers expect of an application's window.
QAccessibleInterface* FormAccessibility(const QString&, QObject* object)
{
    auto* window = dynamic_cast<Window*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

class Peer final : public FormPeer {
public:
    explicit Peer(FormSite& site)
        : site_(site),
          window_(std::make_unique<Window>(site, [this](const QEvent& event) { WindowEvent(event); })),
          outer_(window_->geometry().marginsAdded(kModelFrame))
    {
    }

    // The window takes the child widgets with it, and with them every signal
    // connection into the control peers.
    ~Peer() override { window_.reset(); }

    ControlPeer& CreateControl(TControlKind kind) override
    {
        controls_.push_back(CreateControlPeer(site_, kind, window_.get()));
        return *controls_.back();
    }

    QWidget* Native() const noexcept override { return window_.get(); }

    std::string Caption() const override { return window_->windowTitle().toStdString(); }
    void SetCaption(const std::string& caption) override { window_->setWindowTitle(QString::fromStdString(caption)); }

    bool FrameReported() const override
    {
        const QWindow* handle = window_->windowHandle();
        return handle != nullptr && window_->isVisible() && !handle->frameMargins().isNull();
    }

    QMargins Frame() const override { return FrameReported() ? window_->windowHandle()->frameMargins() : kModelFrame; }

    int MinWidth() const noexcept override { return kModelFrame.left() + kModelFrame.right(); }
    int MinHeight() const noexcept override { return kModelFrame.top() + kModelFrame.bottom(); }

    TBounds Bounds() const override
    {
        const QRect outer = window_->geometry().marginsAdded(Frame());
        return {outer.x(), outer.y(), outer.width(), outer.height()};
    }

    void SetBounds(const TBounds& bounds) override
    {
        outer_ = QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        ApplyOuter();
    }

    int ClientWidth() const override { return window_->width(); }
    int ClientHeight() const override { return window_->height(); }

    TFont Font() const override
    {
        const QFont font = window_->font();
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        return {ToStdString(font.family()), -pixels, font.bold(), font.italic(), font.underline(), font.strikeOut()};
    }

    void SetFontName(const std::string& name) override
    {
        QFont font = window_->font();
        font.setFamily(QString::fromStdString(name));
        window_->setFont(font);
    }

    void SetFontHeight(int height) override
    {
        QFont font = window_->font();
        font.setPixelSize(-height);
        window_->setFont(font);
    }

    void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override
    {
        QFont font = window_->font();
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        window_->setFont(font);
    }

    bool Visible() const override { return window_->isVisible(); }

    void Show(bool centre, const std::vector<ControlPeer*>& tabOrder) override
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
            const auto first = std::find_if(tabOrder.begin(), tabOrder.end(), [](const ControlPeer* control) {
                return (control->Native()->focusPolicy() & Qt::TabFocus) != 0;
            });
            if (first != tabOrder.end()) (*first)->SetFocus();
        }
    }

    void Hide() override { window_->hide(); }

    void SetTabOrder(const std::vector<ControlPeer*>& tabOrder) override
    {
        for (std::size_t i = 1; i < tabOrder.size(); ++i) {
            QWidget::setTabOrder(tabOrder[i - 1]->Native(), tabOrder[i]->Native());
        }
    }

    ControlPeer* FocusedControl() const override
    {
        const QWidget* focus = window_->focusWidget();
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [focus](const auto& control) { return control->Native() == focus; });
        return found != controls_.end() ? found->get() : nullptr;
    }

private:
    // The outer rectangle as set, applied to the client area through Frame().
    void ApplyOuter()
    {
        const QMargins frame = Frame();
        const QRect client(outer_.x() + frame.left(), outer_.y() + frame.top(),
                           std::max(outer_.width() - frame.left() - frame.right(), 0),
                           std::max(outer_.height() - frame.top() - frame.bottom(), 0));
        window_->setGeometry(client);
    }

    void PlaceOnScreenCentre()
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

    // While the window is being placed after Show: adopts a newly reported
    // frame by sizing and placing the client area again.
    void AdoptReportedFrame()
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

    void WindowEvent(const QEvent& event)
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

    FormSite& site_;
    bool centre_ = false;              // poScreenCenter, as of the last Show
    bool placing_ = false;             // from Show until a frame has had time to arrive
    std::unique_ptr<QWidget> window_;  // takes the controls' widgets with it
    std::vector<std::unique_ptr<ControlPeer>> controls_;
    QRect outer_;            // Left, Top, Width, Height as set
    QMargins adoptedFrame_;  // the reported frame outer_ was last applied with
};

}  // namespace

std::unique_ptr<FormPeer> CreateFormPeer(FormSite& site) { return std::make_unique<Peer>(site); }

void InstallFormAccessibility()
{
    QAccessible::removeFactory(FormAccessibility);
    QAccessible::installFactory(FormAccessibility);
}

}  // namespace vcl::qt
