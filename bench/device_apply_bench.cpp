// CPU time of one ApplySettings pass against the emulated mouse, with a pacer
// that does not sleep: one pass that sends every group, one that finds
// nothing to send.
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
        link->windowActive = true;
        link->EnumerateDevices();
        link->SyncShadowsToProfile();
    }
    void markAll() {
        link->buttonsChanged = link->sensorGroupChanged = true;
        link->powerChanged = link->motionWakeupChanged = true;
    }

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
        benchmark::DoNotOptimize(bench.link->somethingSent());
    }
    state.counters["reports"] = static_cast<double>(bench.link->lastPassReports().size());
    bench.link->Shutdown();
}
BENCHMARK(BM_ApplyChangingEveryGroup);

void BM_ApplyChangingNothing(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.markAll();
        bench.link->ApplySettings();
        benchmark::DoNotOptimize(bench.link->somethingSent());
    }
    bench.link->Shutdown();
}
BENCHMARK(BM_ApplyChangingNothing);

} // namespace

BENCHMARK_MAIN();
