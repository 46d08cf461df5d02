// Time of one ApplySettings pass against the emulated mouse, with a pacer
// that does not sleep: one pass that sends every group, one that finds
// nothing to send. Each includes the hand-over to the device thread and back.
#include "device/hid/EmulatedMouse.h"
#include "device/link/DeviceLink.h"
#include "settings/SensorDpiTable.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gm;
using namespace gm::device;

class NoWaitPacer final : public Pacer {
public:
    void wait(std::chrono::milliseconds) override {}
};

struct Bench {
    Bench() {
        ResetAppConfigToDefaults(store.AppConfig, "/nonexistent");
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        SelectSensorDpiTable(store.DpiTable, 0x3395);
        backend = mouse.makeBackend();
        link = std::make_unique<DeviceLink>(*backend, store, library, host, pacer);
        link->setWindowActive(true);
        link->EnumerateDevices();
        link->SyncShadowsToProfile();
        link->WaitUntilIdle();
    }
    void markAll() { link->mark(ChangeMarks::All()); }

    SettingsStore store;
    MacroLibraryTree library;
    SilentDeviceLinkHost host;
    NoWaitPacer pacer;
    hid::EmulatedMouse mouse;
    std::unique_ptr<hid::HidBackend> backend;
    std::unique_ptr<DeviceLink> link;
};

void BM_ApplyChangingEveryGroup(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.link->InvalidateShadows();
        bench.markAll();
        bench.link->ApplySettings();
        bench.link->WaitUntilIdle();
        benchmark::DoNotOptimize(bench.link->lastPass().somethingSent);
    }
    state.counters["reports"] = static_cast<double>(bench.link->lastPass().reports.size());
    bench.link->Shutdown();
}
BENCHMARK(BM_ApplyChangingEveryGroup);

void BM_ApplyChangingNothing(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.markAll();
        bench.link->ApplySettings();
        bench.link->WaitUntilIdle();
        benchmark::DoNotOptimize(bench.link->lastPass().somethingSent);
    }
    bench.link->Shutdown();
}
BENCHMARK(BM_ApplyChangingNothing);

} // namespace

BENCHMARK_MAIN();
