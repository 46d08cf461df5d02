// The macro manager on a library of 1,000 macros in 40 folders: opening it
// up to its first paint, and one wheel step of the tree list with the repaint
// that follows.

#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "skin/SkinGeometry.h"

#include <QApplication>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace gm;

constexpr int kFolders = 40;
constexpr int kMacrosPerFolder = 25;

// Gives each of the 1,000 macros 30 actions: for ten keys, 0x41 to 0x4A, a key action, a pause of
// 30 and the same key with the other flag. The folders are set open as they are created.
MacroLibraryTree MakeLibrary() {
    MacroLibraryTree library;
    for (int f = 0; f < kFolders; ++f) {
        MacroSelection folder = MacroSelection::None();
        library.CreateFolderItem(u"Folder " + QString::number(f).toStdU16String(), folder);
        library.SetFolderOpen(folder, true);
        for (int m = 0; m < kMacrosPerFolder; ++m) {
            MacroSelection at = folder;
            library.CreateMacroItem(u"Macro " + QString::number(m).toStdU16String(), at);
            MacroKey& macro = *library.MacroAt(at);
            for (std::uint8_t k = 0; k < 10; ++k) {
                // Inserting at the used count appends, so the three actions of a key stay in
                // order.
                macro.InsertAction(macro.UsedActionCount(), MakeKeyAction(0x41 + k, false));
                macro.InsertAction(macro.UsedActionCount(), MakePauseAction(30));
                macro.InsertAction(macro.UsedActionCount(), MakeKeyAction(0x41 + k, true));
            }
            // Ten keys with two key actions each; the pauses are not in this number, so it has to
            // follow the loop's bound.
            macro.commandActionCount = 20;
        }
    }
    return library;
}

// Sets globals, so it has to run before a dialog is built, and each benchmark calls it first
// because an earlier one may have left another scale.
void SetScale(double scale) {
    UiScale = scale;
    ApplicationFont = FontChoice{u"Tahoma", geometry::Scaled(16, scale), 1};
}

// Created on the first call and then shared by the benchmarks for the rest of the run.
const SettingsStore& Store() {
    static const SettingsStore store(std::filesystem::temp_directory_path() / "gm-bench-manager");
    return store;
}

void BmOpenManagerToFirstPaint(benchmark::State& state) {
    SetScale(static_cast<double>(state.range(0)));
    MacroLibraryTree library = MakeLibrary();
    for (auto _ : state) {
        CMacroManagerDlg dlg(library, Store());
        dlg.ShowModeless();
        QImage image = dlg.RenderToImage();
        benchmark::DoNotOptimize(image.constBits());
        // Closing the dialog is kept out of the time, which is meant for opening and painting.
        state.PauseTiming();
        dlg.close();
        state.ResumeTiming();
    }
    state.counters["macros"] = kFolders * kMacrosPerFolder;
}
BENCHMARK(BmOpenManagerToFirstPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BmTreeWheelStepAndRepaint(benchmark::State& state) {
    SetScale(static_cast<double>(state.range(0)));
    MacroLibraryTree library = MakeLibrary();
    CMacroManagerDlg dlg(library, Store());
    dlg.ShowModeless();
    const QPoint over = dlg.TreeList()->GetBounds().ToQRect().center();
    int delta = -120;
    for (auto _ : state) {
        // Down to the end of the folders and back up, one row per step.
        const int first = dlg.TreeList()->FirstRow();
        // The direction changes only at the two ends and is kept in between. With 20 rows showing
        // 100 entries, it turns upward once the first row is 80.
        if (first == 0) {
            delta = -120;
        } else if (first + dlg.TreeList()->RowCount() >= dlg.TreeList()->EntryCount()) {
            delta = 120;
        }
        // An angle of 120 is one notch of a common wheel, and negative values scroll down. The
        // pixel delta is left empty, as with a plain mouse.
        QWheelEvent wheel(QPointF(over), QPointF(dlg.mapToGlobal(over)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent returns after the event is handled, so the image below already shows the new
        // position.
        QCoreApplication::sendEvent(&dlg, &wheel);
        QImage image = dlg.RenderToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BmTreeWheelStepAndRepaint)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt reads the variable when QApplication is constructed, so it must be set before that. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The application has to exist before a benchmark creates a widget. It also takes its own
    // options out of argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
