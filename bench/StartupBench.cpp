// The start-up work with the default lists, with virtual time: the clock's fixed animation time
// costs nothing here, so what is measured is the work of the stages and of their frames.
// Goal ≤ 30 ms. The platform itself (fonts, audio) is built outside the measured part.
#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"

namespace {

using namespace quillet;

void startUp(benchmark::State& state) {
    int frames = 0;
    std::unique_ptr<bench::ScratchDir> dir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Application> app;
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        platform.reset();
        dir = std::make_unique<bench::ScratchDir>();
        PlatformConfig config;
        config.device = bench::benchPhone(dir->str());
        config.audio = Audio::Output::Silent;
        platform = std::make_unique<Platform>(config);
        state.ResumeTiming();

        app = std::make_unique<Application>(*platform);
        app->start();
        frames = 0;
        while (app->stage() != Application::Stage::Running && frames < 600) {
            platform->clock.advance(FrameTicker::kFrameMs);
            platform->step();
            platform->system.deliverPending();
            ++frames;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(startUp)->Unit(benchmark::kMillisecond)->Iterations(20);

void platformBuild(benchmark::State& state) {
    for (auto _ : state) {
        bench::ScratchDir dir;
        PlatformConfig config;
        config.device = bench::benchPhone(dir.str());
        config.audio = Audio::Output::Silent;
        Platform platform(config);
        benchmark::DoNotOptimize(platform.text.get());
    }
}
BENCHMARK(platformBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
