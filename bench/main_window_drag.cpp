// What one pointer move costs the main window while a DPI level slider is
// dragged: the move event on the window, the slider's change, and the paint of
// what it damaged, done at once as the window system would on its next frame.
//
// The window picks its scale from the screen, so each scale runs in a process
// of its own on an off-screen screen of the right size; without --ui-scale the
// program starts itself once for scale 1 and once for scale 2.

#include "app/MainWindow.h"
#include "app/WindowPlatform.h"
#include "app/WindowPrompts.h"
#include "device/hid/EmulatedMouse.h"
#include "device/link/Pacer.h"
#include "pages/MainWindowIds.h"
#include "settings/AppConfigFile.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SliderControls.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace gm;

// Nothing modal may stop the measurement.
class SilentPrompts final : public CWindowPrompts {
public:
    void Notice(QWidget*, const std::u16string&, const std::u16string&) override {}
    bool ConfirmFactoryReset(QWidget*) override { return false; }
    void Progress(QWidget*, const std::u16string&) override {}
};

class NoPlatform final : public CWindowPlatform {
public:
    bool TrayAvailable() const override { return true; }
    bool OpenMouseSettings() override { return false; }
    bool OpenDocumentation() override { return false; }
};

// Counts the paints that reach the window, so a run that painted nothing is
// reported instead of timed.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    long paints = 0;
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The real window over an emulated mouse and a data folder of its own, shown,
// with its DPI section open and a press held on level slider 3280.
class DragScene {
public:
    DragScene() {
        const std::filesystem::path folder =
            std::filesystem::path(m_dir.path().toStdString()) / "data";
        std::filesystem::create_directories(folder / "config");
        AppConfigTable config;
        ResetAppConfigToDefaults(config, folder);
        config[kConfigNeedPassword].value.assign(1, u'0'); // the window works at once
        SaveAppConfig(config, folder / "config" / "config.ini");

        m_mouse = std::make_unique<hid::EmulatedMouse>(hid::EmulatedMouseOptions{});
        m_backend = m_mouse->MakeBackend();
        UserDataOptions data;
        data.folder = folder;
        data.chinese = false;
        window = std::make_unique<CMainWindow>(data, *m_backend, m_pacer);
        window->SetPrompts(&m_prompts);
        window->SetPlatform(&m_platform);
        window->OnInitDialog();
        if (window->SavingDisabled()) {
            error = "the main window could not open its data folder " + folder.string();
            return;
        }
        window->show();
        Settle();

        auto* header = dynamic_cast<CCheckButton*>(window->FindControl(mainid::DpiHeader));
        if (header == nullptr) {
            error = "no DPI section header";
            return;
        }
        if (!header->IsChecked()) {
            Click(header->GetBounds().ToQRect().center());
            Settle(); // the paint lays the sections out
        }
        slider = dynamic_cast<CVerticalSliderControl*>(window->FindControl(mainid::FirstDpiSlider));
        if (slider == nullptr || !slider->IsVisible()) {
            error = "level slider 3280 is not in the open DPI section";
            return;
        }
        // The layout keeps the slider under its level bar without showing it;
        // shown, it takes the pointer as the bar would and paints the same.
        slider->SetShown(true);
        Settle();

        const QRect r = slider->GetBounds().ToQRect();
        high = QPoint(r.center().x(), r.top() + r.height() / 8);
        low = QPoint(r.center().x(), r.bottom() - r.height() / 8);
        SendMouse(window.get(), QEvent::MouseMove, low, Qt::NoButton, Qt::NoButton);
        SendMouse(window.get(), QEvent::MouseButtonPress, low, Qt::LeftButton, Qt::LeftButton);
        if (!slider->IsDragging()) {
            error = "the press did not start a drag on level slider 3280";
            return;
        }
        Paint();
        window->installEventFilter(&counter);
    }

    ~DragScene() {
        if (window != nullptr) {
            window->removeEventFilter(&counter);
            if (slider != nullptr && slider->IsDragging()) {
                SendMouse(window.get(), QEvent::MouseButtonRelease, low, Qt::LeftButton,
                          Qt::NoButton);
            }
        }
        window.reset();
    }

    // The paint the window system would ask for on its next frame.
    void Paint() { QCoreApplication::sendPostedEvents(window.get(), QEvent::UpdateRequest); }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            window->Link().WaitUntilIdle();
            QCoreApplication::processEvents();
        }
        Paint();
    }

    void Click(QPoint p) {
        SendMouse(window.get(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        SendMouse(window.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        SendMouse(window.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }

    std::string error;
    std::unique_ptr<CMainWindow> window;
    CVerticalSliderControl* slider = nullptr;
    QPoint high;
    QPoint low;
    PaintCounter counter;

private:
    QTemporaryDir m_dir;
    SilentPrompts m_prompts;
    NoPlatform m_platform;
    device::RecordingPacer m_pacer;
    std::unique_ptr<hid::EmulatedMouse> m_mouse;
    std::unique_ptr<hid::HidBackend> m_backend;
};

// Each iteration moves the held pointer to the other end of the bar, so every
// move changes the level and repaints.
void BmDragLevelSlider(benchmark::State& state) {
    DragScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    bool up = true;
    int lastLevel = scene.slider->LevelValue();
    long unchanged = 0;
    for (auto _ : state) {
        SendMouse(scene.window.get(), QEvent::MouseMove, up ? scene.high : scene.low, Qt::NoButton,
                  Qt::LeftButton);
        scene.Paint();
        up = !up;
        unchanged += scene.slider->LevelValue() == lastLevel ? 1 : 0;
        lastLevel = scene.slider->LevelValue();
    }
    if (scene.counter.paints < static_cast<long>(state.iterations()) || unchanged > 0) {
        state.SkipWithError("a move did not change the level or was not painted");
        return;
    }
    state.counters["scale"] = UiScale;
    state.counters["window_w"] = scene.window->width();
    state.counters["paints_per_move"] =
        static_cast<double>(scene.counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BmDragLevelSlider)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An off-screen screen large enough for the window to choose the scale.
bool UseScreenFor(int scale, const QString& configPath) {
    const int width = scale >= 2 ? 3840 : 1920;
    const int height = scale >= 2 ? 2160 : 1080;
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96, )"
                              R"("logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configPath).toLocal8Bit());
    return true;
}

// The off-screen platform says so on every press that takes the mouse.
void DropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QStringLiteral("This plugin does not support"))) {
        return;
    }
    qt_message_output(type, context, text);
}

int RunChild(char* self, const std::vector<std::string>& args) {
    std::vector<char*> argv{self};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    int scale = 0;
    std::vector<std::string> passOn;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ui-scale=", 11) == 0) {
            scale = std::atoi(argv[i] + 11);
        } else {
            passOn.emplace_back(argv[i]);
        }
    }
    if (scale == 0) {
        int result = 0;
        for (const char* s : {"--ui-scale=1", "--ui-scale=2"}) {
            std::vector<std::string> args = passOn;
            args.emplace_back(s);
            result |= RunChild(argv[0], args);
        }
        return result;
    }

    QTemporaryDir screenDir;
    if (!screenDir.isValid() || !UseScreenFor(scale, screenDir.filePath("screen.json"))) {
        std::fprintf(stderr, "main_window_drag_bench: cannot describe the screen\n");
        return 1;
    }
    qInstallMessageHandler(DropPlatformChatter);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::vector<char*> benchArgv{argv[0]};
    for (std::string& a : passOn) {
        benchArgv.push_back(a.data());
    }
    int benchArgc = static_cast<int>(benchArgv.size());
    benchmark::Initialize(&benchArgc, benchArgv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
