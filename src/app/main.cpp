// gaming-mouse: the main window of the mouse utility.

#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "app/MainWindowServiceHost.h"
#include "app/WindowPlatform.h"
#include "app/platform/DesktopIntegration.h"
#include "app/platform/EmulatedMouseWindow.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/TrayIcon.h"
#include "app/platform/WindowSystemChoice.h"
#include "app/platform/X11FocusWatcher.h"
#include "device/hid/EmulatedMouse.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/TracingBackend.h"
#include "device/link/Pacer.h"
#include "pages/MainWindowLayout.h"
#include "service/ControlService.h"
#include "settings/DataFolder.h"
#include "skin/SkinImages.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using namespace gm;

// The mouse the window talks to: hidraw, or the emulated one with --simulate.
struct DeviceAccess {
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<hid::HidBackend> backend;
    device::SleepingPacer pacer;
};

void OpenDevice(const AppOptions& options, DeviceAccess& access) {
    if (options.simulate) {
        access.mouse = std::make_unique<hid::EmulatedMouse>(*options.simulate);
        access.backend = access.mouse->MakeBackend();
    } else {
        access.backend = hid::MakeHidrawBackend();
    }
    if (options.trace) {
        access.backend =
            hid::MakeTracingBackend(std::move(access.backend), [](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
                std::fflush(stderr);
            });
    }
}

// What this desktop offers the window: the tray, its mouse settings and a
// browser for the documentation.
class DesktopPlatform final : public CWindowPlatform {
public:
    explicit DesktopPlatform(const CTrayIcon& tray) : m_tray(tray) {}
    bool TrayAvailable() const override { return !m_tray.HideMinimises(); }
    bool OpenMouseSettings() override { return gm::OpenMouseSettings(); }
    bool OpenDocumentation() override { return gm::OpenDocumentation(); }

private:
    const CTrayIcon& m_tray;
};

// Runs a task once, when the window has painted for the first time, or after
// a while when it has not come up by then (it waits for a mouse that does
// not report its presence).
class AfterFirstPaint final : public QObject {
public:
    static constexpr int kLatestMs = 1000;

    AfterFirstPaint(QWidget& window, std::function<void()> task)
        : m_window(window), m_task(std::move(task)) {
        m_window.installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { Run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            // After the paint has reached the screen.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run() {
        m_window.removeEventFilter(this);
        if (m_task) {
            std::exchange(m_task, nullptr)();
        }
    }

    QWidget& m_window;
    std::function<void()> m_task;
};

// The session's end and a stopped service come as signals; the window then
// ends as if told to, so a pending save is not lost. The handler only wakes
// the event loop.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Installed before anything is written, so that a signal during the start
// waits in the pipe until the window can end properly.
bool CatchTerminationSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

std::unique_ptr<QSocketNotifier> EndOnTerminationSignals(CMainWindow& window) {
    if (g_signalPipe[0] < 0) {
        return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) > 0) {
        }
        window.ExitProgram(CMainWindow::ExitCause::Signal);
    });
    return notifier;
}

// Where neither the variable nor the usual socket says so, asking for the bus
// would have the bus library try to start one for an X display.
bool SessionBusExpected() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

// Qt ends the program with abort() and a screenful of advice when no window
// system can be reached. While the application object is built, that is told
// in one line and the program ends with status 1; the window system's own
// warnings give the reason.
QtMessageHandler g_qtHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> g_heldMessages; // the window system's, said once it is clear whether
                                         // the window can start

void OnStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platform =
        context.category != nullptr && std::string_view(context.category).substr(0, 6) == "qt.qpa";
    if (type == QtFatalMsg) {
        QString reason = g_heldMessages.empty() ? message.section(u'\n', 0, 0).trimmed()
                                                : g_heldMessages.front().text.trimmed();
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            reason = QStringLiteral("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        }
        std::fprintf(stderr, "gaming-mouse: cannot open a window: %s\n", qPrintable(reason));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (platform) {
        g_heldMessages.push_back({type, QByteArray(context.category), message});
        return;
    }
    if (g_qtHandler != nullptr) {
        g_qtHandler(type, context, message);
    }
}

// The application object stands: the window system's warnings are said after all.
void EndStartupMessages() {
    qInstallMessageHandler(g_qtHandler);
    for (const HeldMessage& held : std::exchange(g_heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (g_qtHandler != nullptr) {
            g_qtHandler(held.type, context, held.text);
        }
    }
}

// A name read from elsewhere, fit for one line of a terminal.
std::string OneLine(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr char kDigits[] = "0123456789ABCDEF";
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
        } else {
            shown += c;
        }
    }
    return shown;
}

// A copy already runs with another data folder. Opening a second folder beside
// it would have two programs drive one mouse, so this copy ends with status 1;
// it says why in one line, and in a notice when it was started by the user on
// a real display.
int EndBesideAnotherFolder(const SingleInstance& instance, const std::filesystem::path& folder,
                           bool notice) {
    const std::string text = "a copy is already running with the data folder " +
                             OneLine(instance.RunningDataFolder().native()) +
                             "; end it first to open " + OneLine(folder.native());
    std::fprintf(stderr, "gaming-mouse: %s\n", text.c_str());
    std::fflush(stderr);
    const QString platform = QGuiApplication::platformName();
    if (notice && platform != QStringLiteral("offscreen") &&
        platform != QStringLiteral("minimal")) {
        QMessageBox::warning(nullptr, QStringLiteral("Gaming Mouse"),
                             QString::fromStdString(text + "."));
    }
    return 1;
}

// A picture of a megabyte or more (the window's frame, decoded) comes from
// the system and goes back to it when freed. glibc would otherwise raise its
// threshold once the first such block is freed and serve the next one from
// the heap of the thread that decoded it, where it stays resident after the
// picture is let go of: malloc_trim gives back only the main heap's top.
void ReturnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    ReturnLargeBlocksWhenFreed();
    // Before Qt: --help, --version and a mistyped option need no display.
    const AppOptionsResult parsed =
        ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    // stdio, not iostream: the streams' start-up alone keeps a third of a
    // megabyte of the C++ library resident for as long as the window runs.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "gaming-mouse: %s\nTry 'gaming-mouse --help' for more information.\n",
                     parsed.error.c_str());
        return 2;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(AppUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(AppVersion(), stdout);
        return 0;
    }

    if (const auto windowSystem = ChooseWindowSystem(ProcessEnvironment())) {
        ::setenv("QT_QPA_PLATFORM", windowSystem->c_str(), 1);
    }
    g_qtHandler = qInstallMessageHandler(OnStartupMessage);
    QApplication app(argc, argv);
    EndStartupMessages();
    CatchTerminationSignals();
    // The window hides into the tray; a closed notice must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per user. A second one started by the user brings the first
    // to the front; one started for the mouse has nothing to add.
    // A second one for another data folder refuses to start.
    SingleInstance instance;
    const std::filesystem::path dataFolder = ResolveUserDataFolder(options.dataDir);
    instance.SetDataFolder(dataFolder);
    const InstanceRole role = instance.Start(options.autostart ? SingleInstance::HandOver::Skip
                                                               : SingleInstance::HandOver::Send);
    if (role == InstanceRole::Second) {
        return 0;
    }
    if (role == InstanceRole::OtherFolder) {
        return EndBesideAnotherFolder(instance, dataFolder, !options.autostart);
    }

    // The frame is the one large picture of the window; it decodes while
    // the rest of the window is built.
    PrefetchSkinImage(MainWindowFrameName());
    // Fontconfig reads its configuration and font caches when the first text
    // is measured, which the bare window never does: on Qt's pool that
    // happens while the window is built instead of before its first picture.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });

    DeviceAccess access;
    OpenDevice(options, access);

    UserDataOptions dataOptions;
    dataOptions.folder = options.dataDir;
    // Outlives the window, which holds it.
    CX11FocusWatcher focusWatcher;
    CMainWindow window(dataOptions, *access.backend, access.pacer);
    CTrayIcon tray;
    DesktopPlatform platform(tray);
    window.SetPlatform(&platform);
    window.SetQuietWithoutMouse(options.autostart);
    window.SetOnExit([&tray] {
        tray.Remove();
        // Not quit(): Qt 6 turns that into a close request to every window,
        // which a window shown meanwhile (or a dialog) may refuse, and the
        // program would live on. The window has done its ending already.
        QCoreApplication::exit(0);
    });
    instance.SetHandOverHandler([&window] { window.SendMessage(CMainWindow::kMsgHandOver, 0, 0); });
    tray.SetCommandHandler([&window](std::uint32_t command) { window.SendMessage(command, 0, 0); });

    window.OnInitDialog();
    // After the window: the menu speaks the language it loaded.
    tray.Add();
    // Profiles that follow the program in front; watched only while a
    // profile links a program.
    window.SetProgramFocusSource(&focusWatcher);

    // The tool window of the emulated mouse comes once the main window has
    // its first picture on screen: building it takes about as long as that
    // picture, and it would come first otherwise. Measurements of the window
    // as it runs beside a real mouse leave it out
    // (GM_EMULATED_MOUSE_WINDOW=0).
    std::unique_ptr<CEmulatedMouseWindow> emulated;
    std::unique_ptr<AfterFirstPaint> emulatedLater;
    if (access.mouse && qEnvironmentVariable("GM_EMULATED_MOUSE_WINDOW") != QLatin1String("0")) {
        emulatedLater = std::make_unique<AfterFirstPaint>(window, [&emulated, &access] {
            emulated = std::make_unique<CEmulatedMouseWindow>(*access.mouse);
            emulated->show();
        });
    }
    // Other programs of the user (the tool, scripts, desktop shortcuts) reach
    // the window over the session bus once it is on screen. Without a bus
    // the window works all the same.
    CMainWindowServiceHost control(window);
    std::unique_ptr<service::ControlService> service;
    AfterFirstPaint publishLater(window, [&service, &control] {
        if (!SessionBusExpected()) {
            return;
        }
        service = std::make_unique<service::ControlService>(control);
        QString error;
        if (!service->Publish(QDBusConnection::sessionBus(), &error)) {
            std::fprintf(stderr, "gaming-mouse: not reachable on the session bus: %s\n",
                         qPrintable(error));
            service.reset();
        }
    });
    // However the program is told to end, what is pending is saved first.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.ExitProgram(CMainWindow::ExitCause::Signal); });
    const std::unique_ptr<QSocketNotifier> endSignals = EndOnTerminationSignals(window);
    return QApplication::exec();
}
