// The Qt backend: the toolkit as a whole, on a QApplication.
#include "vcl/common/backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vcl/core/exception.h"
#include "vcl/core/identifiers.h"
#include "vcl/core/resources.h"
#include "vcl/qt/form_peer.h"

namespace vcl::qt {

namespace {

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Why the toolkit will find no display to open windows on, or nothing when
// it will: Qt aborts the process when the platform it picks cannot
// connect, so this is checked first. Only the variables are looked at, not
// whether a server answers.
std::string MissingDisplay()
{
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    std::string_view list = platforms != nullptr ? platforms : "";
    if (list.empty()) {
        if (EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY")) return {};
        return "DISPLAY and WAYLAND_DISPLAY are both unset";
    }
    // A ';'-separated list of "name[:options]"; Qt tries them in turn.
    std::string unset;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(';'), list.size());
        std::string_view entry = list.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        list.remove_prefix(end == list.size() ? end : end + 1);
        const char* variable = nullptr;
        if (entry == "xcb") {
            variable = "DISPLAY";
        } else if (entry.starts_with("wayland")) {
            variable = "WAYLAND_DISPLAY";
        } else if (!entry.empty()) {
            return {};  // offscreen, minimal, vnc, eglfs, ...: no display variable needed
        }
        if (variable == nullptr) continue;
        if (EnvironmentSet(variable)) return {};
        if (unset.find(variable) == std::string::npos) unset += (unset.empty() ? "" : " and ") + std::string(variable);
    }
    return unset + (unset.find(" and ") == std::string::npos ? " is" : " are") +
           " unset (QT_QPA_PLATFORM=" + platforms + ")";
}

// The fonts that form descriptions ask for are those of the designer's
// platform. Map them to installed families of matching metrics (the install
// step installs fonts-liberation and fonts-dejavu-core), so that captions fit
// the sizes they were laid out for: at 11 pixels "MS Sans Serif" needs the
// narrow face, as plain Liberation Sans is two pixels too wide for a 40-pixel
// "Number:" and DejaVu Sans eight.
void SubstituteDesignFonts()
{
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg 2"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// What ties the running program to its desktop entry, from the resources
// the build embeds (vcl_add_application_identity): APPLICATIONID names the
// entry, so the desktop file name (the Wayland app id) and the class of
// WM_CLASS on X11 are that name, which is how docks and task bars find the
// launcher of a window; the MAINICON_<size> PNGs become the icon of every
// window (_NET_WM_ICON on X11). A program without them keeps Qt's defaults.
void ApplyApplicationIdentity()
{
    QIcon icon;
    for (const std::string& name : ResourceNames()) {
        if (SameText(name, "APPLICATIONID")) {
            const std::span<const unsigned char> bytes = FindResource(name);
            const QString id =
                QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            QGuiApplication::setDesktopFileName(id);
            QCoreApplication::setApplicationName(id);
        } else if (name.size() > 9 && SameText(std::string_view(name).substr(0, 9), "MAINICON_")) {
            const std::span<const unsigned char> bytes = FindResource(name);
            QPixmap pixmap;
            if (!pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "PNG")) {
                throw Exception("Resource " + name + " is no PNG image");
            }
            icon.addPixmap(pixmap);
        }
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

// The coarse monotonic clock in nanoseconds: a read of the vDSO's clock
// page, a few nanoseconds, where the precise clock costs several times that.
std::int64_t CoarseNanoseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class Backend final : public vcl::Backend {
public:
    Backend() : programName_(program_invocation_name)
    {
        argv_[0] = programName_.data();
        argv_[1] = nullptr;
    }

    ~Backend() override
    {
        // Reached at process exit: a QApplication still up here is left to
        // the operating system, as Qt's own static data may be gone.
        static_cast<void>(ownQt_.release());
    }

    bool Started() const noexcept override { return initialized_ && QCoreApplication::instance() != nullptr; }

    void Start() override
    {
        if (QCoreApplication::instance() == nullptr) {
            if (const std::string missing = MissingDisplay(); !missing.empty()) {
                // A virtual X server only helps when the platform list has X.
                const char* platforms = std::getenv("QT_QPA_PLATFORM");
                const bool x = platforms == nullptr || *platforms == '\0' ||
                               std::string_view(platforms).find("xcb") != std::string_view::npos;
                throw Exception("No display to open the window on: " + missing +
                                ". Start it from a desktop session, or under a virtual X server: " +
                                (x ? "" : "QT_QPA_PLATFORM=xcb ") + "xvfb-run -a " + programName_);
            }
            ownQt_ = std::make_unique<QApplication>(argc_, argv_.data());
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            throw Exception("The running Qt application has no widgets (it is not a QApplication)");
        }
        // Forms end the application through Terminate, never by Qt closing the
        // last window, which would also leave nested event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // QApplication set the C locale from the environment; keep the C
        // library's number formatting and parsing independent of it.
        std::setlocale(LC_NUMERIC, "C");
        SubstituteDesignFonts();
        ApplyApplicationIdentity();
        InstallFormAccessibility();
        initialized_ = true;
    }

    void Stop() noexcept override
    {
        if (ownQt_) {
            ownQt_.reset();
            initialized_ = false;
        }
    }

    bool DestroysWindowsAtExit() const noexcept override { return false; }

    std::unique_ptr<vcl::FormPeer> CreateForm(FormSite& site) override { return CreateFormPeer(site); }

    std::span<const unsigned char> FormResource(const std::string& name) override { return FindResource(name); }

    void RunLoop(const bool& /*terminated*/) override
    {
        QEventLoop loop;
        runLoop_ = &loop;
        loop.exec();
        runLoop_ = nullptr;
    }

    void QuitLoop() noexcept override
    {
        // exec() returns once control is back in the loop of Run.
        if (runLoop_ != nullptr) runLoop_->quit();
    }

    void ProcessPending() override
    {
        if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    std::int64_t Clock() const noexcept override { return CoarseNanoseconds(); }
    std::int64_t ClockTicksPerSecond() const noexcept override { return 1'000'000'000; }

    bool ShowMessageBox(const TMessageBoxRequest& request, vcl::FormPeer* mainForm) override
    {
        if (!Started()) return false;
        QWidget* parent = QApplication::activeWindow();
        if (parent == nullptr && mainForm != nullptr) parent = mainForm->Native();
        QMessageBox box(request.Kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        QString::fromUtf8(request.Caption), QString::fromUtf8(request.Text), QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return true;
    }

    std::string ProgramName() const override { return programName_.substr(programName_.rfind('/') + 1); }

    char DecimalSeparator() const override
    {
        const QString separator = QLocale::system().decimalPoint();
        if (separator.size() == 1 && separator[0].unicode() > 0x20 && separator[0].unicode() < 0x7F) {
            return static_cast<char>(separator[0].unicode());
        }
        return '.';
    }

private:
    // QApplication keeps references to its argument vector for its lifetime.
    std::string programName_;
    int argc_ = 1;
    std::array<char*, 2> argv_{};
    std::unique_ptr<QApplication> ownQt_;  // only when Start created it
    bool initialized_ = false;
    QEventLoop* runLoop_ = nullptr;  // the loop of Run, while it runs
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::Backend> vcl::CreateBackend() { return std::make_unique<qt::Backend>(); }
