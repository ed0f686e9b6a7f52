// A minute of virtual time on the headless host with the application started and idle: how fast
// flows and tests can run. The goal is 0.2 s or less.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/host/headless/HeadlessHost.hpp"
#include "shell/Application.hpp"

namespace {

void BM_IdleMinute(benchmark::State& state) {
    quillet::PlatformConfig config;
    config.audio = quillet::Audio::Output::Silent;
    config.startEpoch = 1704110400;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<quillet::HeadlessHost>(config, quillet::makeApplication);
        host->start();
        host->advanceTime(2000);  // past the start-up sequence
        state.ResumeTiming();
        host->advanceTime(60000);
        benchmark::DoNotOptimize(host->frameCount());
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IdleMinute)->Unit(benchmark::kMillisecond);

}  // namespace
