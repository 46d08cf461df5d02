// What a profile switch costs the window's thread, against what the pass it
// starts costs the device thread, with the real 60 ms pauses of the mouse.
// The two profiles differ in every group, so each pass sends 13 reports.
#include "DeviceBenchFixture.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace gm;
using namespace gm::device;
using Clock = std::chrono::steady_clock;

void MakeEveryGroupDiffer(ProfileRecord& record) {
    for (std::size_t b = 0; b < record.Buttons.size(); ++b) {
        record.Buttons[b].KeyValue = {0x20, 0x00, static_cast<std::uint8_t>(0x04 + b)};
    }
    record.XYSetting[0] += 3;
    record.DPILevelIndication[0] = MakeRgb(1, 2, 3);
    record.PollingRateValue = {0, 0, 0};
    SetProfilePairNumber(record, kPairLiftDetectionHeight, 1);
    SetProfilePairNumber(record, kPairKeyDebounce, 20);
    record.Lighting.Lighting1ModeValue = {3, 0, 0};
    SetProfilePairNumber(record, kPairPowerDownTime, 9);
    SetProfilePairNumber(record, kPairMotionWakeup, 0);
}

struct Bench : gm::bench::LinkBench<SleepingPacer> {
    Bench() { MakeEveryGroupDiffer(store.Profiles[1]); }

    // What the window does when a profile tab is clicked.
    void SwitchProfile() {
        const int next = GetCurrentProfile(store.AppConfig) == 0 ? 1 : 0;
        SetCurrentProfile(store.AppConfig, next);
        link->Mark(ChangeMarks::All());
        link->ApplySettings();
    }
};

// Only the request is timed; the pass it starts is waited for outside the
// timing, so every request meets an idle device thread.
void BmProfileSwitchRequestOnWindowThread(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench.SwitchProfile();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        bench.link->WaitUntilIdle();
    }
    state.counters["reports"] = static_cast<double>(bench.link->LastPass().reports.size());
    bench.link->Shutdown();
}
BENCHMARK(BmProfileSwitchRequestOnWindowThread)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

// From the request to its result applied on the window's thread.
void BmProfileSwitchPassOnDeviceThread(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.SwitchProfile();
        bench.link->WaitUntilIdle();
    }
    state.counters["reports"] = static_cast<double>(bench.link->LastPass().reports.size());
    bench.link->Shutdown();
}
BENCHMARK(BmProfileSwitchPassOnDeviceThread)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
