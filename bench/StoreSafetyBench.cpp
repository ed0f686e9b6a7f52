// What keeping the store safe costs:
// - the idle autosave of 100,000 items in 1,000 lists after one item changed: the frame in which
//   it runs (serializing, comparing with the stored text, one transaction), goal median ≤ 150 ms;
//   the counter `busySaves` must stay 0: no save starts under a finger or an animation;
// - start-up on a store of 100,000 items that another connection holds for 100 ms, beside the same
//   start-up on a free store: the wait costs the lock's time and little more;
// - claiming the documents folder with its lock file, goal ≤ 1 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

#include "BenchSupport.hpp"
#include "foundation/TimeWarp.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/FolderClaim.hpp"

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void storeTree(const std::string& dir) {
    Database db;
    db.init(dir);
    db.setText("lists", "{\"value\":" + nodesToJsonText(bench::makeTree(1000, 100)) + "}");
}

void idleAutosave(benchmark::State& state) {
    bench::ScratchDir dir;
    storeTree(dir.str());
    bench::BenchApp b(dir.str());
    b.startAndSettle();
    Application& app = *b.app;
    int busySaves = 0;
    app.database().setWriteHook([&](std::size_t statement) {
        if (statement == 0 && !app.isIdle()) ++busySaves;
    });
    while (app.autoSave().pending()) b.frame();  // what start-up itself leaves to save
    auto& item = *app.listData()[500]->children()[50];
    for (auto _ : state) {
        item.completed = item.isCompleted() ? 0 : 1;  // a tap's change, without its animation
        app.autoSave().noteActivity();
        Clock::duration saveFrame{};
        while (app.autoSave().pending()) {
            const auto t0 = Clock::now();
            b.frame();
            if (!app.autoSave().pending()) saveFrame = Clock::now() - t0;
        }
        state.SetIterationTime(seconds(saveFrame));
    }
    if (app.store().failing()) state.SkipWithError("a save failed");
    state.counters["busySaves"] = busySaves;
}
BENCHMARK(idleAutosave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Start-up until the root view shows; `lockMs` > 0: another connection holds the store that long.
void startUpOnBusyStore(benchmark::State& state) {
    const int lockMs = static_cast<int>(state.range(0));
    bench::ScratchDir dir;
    storeTree(dir.str());
    for (auto _ : state) {
        state.PauseTiming();
        std::promise<void> locked;
        std::thread holder;
        if (lockMs > 0) {
            holder = std::thread([&] {
                sqlite3* other = nullptr;
                sqlite3_open((dir.str() + "/database.db").c_str(), &other);
                sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                locked.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(lockMs));
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            });
            locked.get_future().wait();
        }
        auto b = std::make_unique<bench::BenchApp>(dir.str());
        state.ResumeTiming();
        b->startAndSettle();
        state.PauseTiming();
        if (b->app->database().access() != Database::Access::Writable)
            state.SkipWithError("store not opened");
        if (holder.joinable()) holder.join();
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(startUpOnBusyStore)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

void claimFolder(benchmark::State& state) {
    bench::ScratchDir dir;
    StderrNotices notices;
    for (auto _ : state) {
        FolderClaim claim(dir.str(), notices);
        benchmark::DoNotOptimize(claim.claim());
    }
}
BENCHMARK(claimFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
