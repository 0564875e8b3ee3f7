#include "vcl/qt/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "vcl/common/form_loader.h"
#include "vcl/core/exception.h"
#include "vcl/core/form_stream.h"
#include "vcl/core/resources.h"
#include "vcl/qt/forms.h"

namespace vcl {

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

void WriteToStandardError(const std::string& caption, const std::string& text) noexcept
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace

char SystemDecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    if (separator.size() == 1 && separator[0].unicode() > 0x20 && separator[0].unicode() < 0x7F) {
        return static_cast<char>(separator[0].unicode());
    }
    return '.';
}

TApplication::TApplication() : TComponent(nullptr), programName_(program_invocation_name)
{
    SetName("Application");
    argv_[0] = programName_.data();
    argv_[1] = nullptr;
}

TApplication::~TApplication()
{
    // Reached at process exit. A toolkit that is still up here (start-up
    // failed before Run, or Run was never called) is left to the operating
    // system together with its forms: destroying widgets or the QApplication
    // from a static destructor would run after Qt's own static data is gone.
    for (OwnedForm& owned : forms_) static_cast<void>(owned.form.release());
    static_cast<void>(ownQt_.release());
}

bool TApplication::Initialized() const noexcept { return initialized_ && QCoreApplication::instance() != nullptr; }

void TApplication::Initialize()
{
    if (Initialized()) return;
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
    terminated_ = false;
}

void TApplication::RequireInitialized() const
{
    if (!Initialized()) throw Exception("Application.Initialize has not been called");
}

void TApplication::LoadFormResource(TForm& form, const FormClass& formClass)
{
    LoadForm(form, formClass, FindResource(UpperCase(formClass.Name())));
}

void TApplication::Run()
{
    RequireInitialized();
    if (mainForm_ != nullptr && !terminated_) {
        // Showing runs no event handler, so Terminate cannot come before the
        // loop exists; every later one quits it.
        mainForm_->Show();
        QEventLoop loop;
        runLoop_ = &loop;
        loop.exec();
        runLoop_ = nullptr;
    }
    ShutDown();
}

void TApplication::Terminate() noexcept
{
    terminated_ = true;
    // Only marks the loop of Run as finished: a nested ProcessMessages or
    // modal box goes on, and exec() returns once control is back in it.
    if (runLoop_ != nullptr) runLoop_->quit();
}

void TApplication::ProcessMessages()
{
    if (pumpHook_) {
        pumpHook_();
        return;
    }
    if (!throttle_.Due(CoarseNanoseconds())) return;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ShutDown() noexcept
{
    ReleaseForms();
    terminated_ = false;
    if (ownQt_) {
        ownQt_.reset();
        initialized_ = false;
    }
}

void TApplication::MessageBox(const TMessageBoxRequest& boxRequest)
{
    TMessageBoxRequest request = boxRequest;
    if (request.Caption.empty()) request.Caption = programName_.substr(programName_.rfind('/') + 1);
    if (messageBoxHook_) {
        const TMessageBoxHook hook = messageBoxHook_;  // the hook may replace itself
        hook(request);
        return;
    }
    if (!Initialized()) {
        WriteToStandardError(request.Caption, request.Text);
        return;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr && mainForm_ != nullptr) parent = mainForm_->Window();
    QMessageBox box(request.Kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString::fromUtf8(request.Caption), QString::fromUtf8(request.Text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TApplication::ShowException(const std::exception& e) noexcept
{
    try {
        MessageBox({Title, e.what(), TMessageKind::Error});
    } catch (...) {
        WriteToStandardError(programName_, e.what());
    }
}

}  // namespace vcl
