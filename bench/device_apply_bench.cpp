// Time of one ApplySettings pass against the emulated mouse, with a pacer
// that does not sleep: one pass that sends every group, one that finds
// nothing to send. Each includes the hand-over to the device thread and back.
#include "DeviceBenchFixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gm;
using namespace gm::device;

class NoWaitPacer final : public Pacer {
public:
    void Wait(std::chrono::milliseconds) override {}
};

using Bench = gm::bench::LinkBench<NoWaitPacer>;

void MarkAll(Bench& bench) {
    bench.link->Mark(ChangeMarks::All());
}

void BmApplyChangingEveryGroup(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.link->InvalidateShadows();
        MarkAll(bench);
        bench.link->ApplySettings();
        bench.link->WaitUntilIdle();
        benchmark::DoNotOptimize(bench.link->LastPass().somethingSent);
    }
    state.counters["reports"] = static_cast<double>(bench.link->LastPass().reports.size());
    bench.link->Shutdown();
}
BENCHMARK(BmApplyChangingEveryGroup);

void BmApplyChangingNothing(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        MarkAll(bench);
        bench.link->ApplySettings();
        bench.link->WaitUntilIdle();
        benchmark::DoNotOptimize(bench.link->LastPass().somethingSent);
    }
    bench.link->Shutdown();
}
BENCHMARK(BmApplyChangingNothing);

} // namespace

BENCHMARK_MAIN();
