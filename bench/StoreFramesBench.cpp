// The frames of a window while a large store is read and saved, the store's work on threads as
// in a window (real time per frame, virtual time for the application's clock):
// - the longest frame while a store of 1,000,000 items loads, from the start to the lists on
//   screen (goal ≤ 50 ms);
// - the longest frame of an idle save of 2,000,000 nodes after one item changed, from the change
//   to the store holding it (goal ≤ 16 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "BenchSupport.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"

namespace {

using namespace quillet;

struct Window {
    bench::ScratchDir dir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Application> app;
    double longestMs = 0;
    int frames = 0;
    std::chrono::steady_clock::time_point _nextFrame = std::chrono::steady_clock::now();

    explicit Window(int lists, int items) {
        Database db;
        db.init(dir.str());
        db.setText("lists", "{\"value\":" + nodesToJsonText(bench::makeTree(lists, items)) + "}");
        db.close();
        PlatformConfig config;
        config.device = bench::benchPhone(dir.str());
        config.audio = Audio::Output::Silent;
        config.startEpoch = 1766500000;
        config.jobs = BackgroundJob::Mode::onThread;
        platform = std::make_unique<Platform>(config);
        app = std::make_unique<Application>(*platform);
    }
    // One frame, timed, on a window's 60 Hz: the jobs on their threads run in real time meanwhile.
    void frame() {
        std::this_thread::sleep_until(_nextFrame);
        const auto t0 = std::chrono::steady_clock::now();
        _nextFrame = t0 + std::chrono::microseconds(16667);
        platform->clock.advance(FrameTicker::kFrameMs);
        platform->step();
        platform->system.deliverPending();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        longestMs = std::max(longestMs, ms);
        ++frames;
    }
    void startTimed() {
        longestMs = 0;
        frames = 0;
        const auto t0 = std::chrono::steady_clock::now();
        app->start();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        longestMs = std::max(longestMs, ms);
        while (app->stage() != Application::Stage::Running && frames < 6000) frame();
    }
    void report(benchmark::State& state) {
        state.counters["longestFrameMs"] = longestMs;
        state.counters["frames"] = frames;
        state.counters["stage"] = static_cast<int>(app->stage());
    }
};

void loadingFrames(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Window w(100, items / 100);
        state.ResumeTiming();
        w.startTimed();
        state.PauseTiming();
        w.report(state);
        w.app->onSystemEvent(SystemEvent::applicationExit);
        state.ResumeTiming();
    }
}
BENCHMARK(loadingFrames)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void idleSaveFrames(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Window w(200, nodes / 200);
        w.startTimed();
        for (int i = 0; i < 300; ++i) w.frame();  // the first save of the state as loaded
        while (w.app->autoSave().pending() || w.app->autoSave().underway()) w.frame();
        w.app->listData()[100]->children()[500]->text = "Changed";
        w.app->autoSave().noteActivity();
        w.longestMs = 0;
        w.frames = 0;
        state.ResumeTiming();
        w.frame();
        while (w.app->autoSave().pending() || w.app->autoSave().underway()) w.frame();
        state.PauseTiming();
        w.report(state);
        w.app->onSystemEvent(SystemEvent::applicationExit);
        state.ResumeTiming();
    }
}
BENCHMARK(idleSaveFrames)
    ->Arg(200000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
