// What removing rows and taking steps back costs:
// - one frame of a removal's slide and fold in lists of 100 and of 100,000 items (goal: median
//   ≤ 50 µs, within 1.5× of the short list), with the frame that commits it (the entries and the
//   children close up over the removed one) apart as `commitUs`;
// - the undo of a removed list of 10,000 items, put back into "My lists" (goal ≤ 5 ms);
// - the memory the history holds for 50 removed single items (goal ≤ 100 KB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchSupport.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/RowRemoval.hpp"
#include "list/UndoControl.hpp"
#include "list/UndoHistory.hpp"

namespace {

using namespace quillet;

using bench::OpenList;
using bench::rowOf;

void removalFoldFrame(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)));
    Platform& p = *open.b.platform;
    RowRemoval& removal = open.b.app->rowRemoval();
    std::vector<double> frameUs, commitUs;
    frameUs.reserve(64 * 40);
    commitUs.reserve(64);
    for (auto _ : state) {
        ListView& v = open.active();
        v.markTouched(v.windowRows()[1]);
        removal.removeTouchedRow(v);
        double slowest = 0, total = 0;
        for (int frames = 0; removal.isRemoving(v) && frames < 60; ++frames) {
            const auto t0 = std::chrono::steady_clock::now();
            p.clock.advance(FrameTicker::kFrameMs);
            p.step();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            frameUs.push_back(us);
            slowest = std::max(slowest, us);
            total += us;
        }
        commitUs.push_back(slowest);
        state.SetIterationTime(total / 1e6);
        open.settle();
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["medianFrameUs"] = median(frameUs);
    state.counters["commitUs"] = median(commitUs);
    state.counters["items"] = static_cast<double>(open.active().entries().size());
}
BENCHMARK(removalFoldFrame)
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3);

void undoRemovedList(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)), false);
    RowRemoval& removal = open.b.app->rowRemoval();
    UndoControl& undo = open.b.app->undoControl();
    for (auto _ : state) {
        ListView& v = open.active();
        v.markTouched(rowOf(v, "List number 1"));
        removal.removeTouchedRow(v);
        // The question a list with items asks is answered yes, and the removal runs its course.
        if (open.b.app->alerts().active())
            if (auto w = open.b.app->alerts().instance()) w->dismiss(1);
        open.settle();
        const auto t0 = std::chrono::steady_clock::now();
        const bool undone = undo.undo();
        const auto t1 = std::chrono::steady_clock::now();
        if (!undone) state.SkipWithError("nothing was undone");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        open.settle();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(undoRemovedList)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void historyOfFiftyItems(benchmark::State& state) {
    for (auto _ : state) {
        const auto before = mallinfo2().uordblks;
        {
            UndoHistory history;
            auto list = makeNode("List");
            for (int i = 0; i < 50; ++i) {
                // A removed item as the store reads one: text, type, id, colour, count and date.
                auto item = makeItem("Item number " + std::to_string(i));
                item->id.emplace(std::in_place_type<std::int64_t>, i + 1);
                item->type = NodeKind::checkbox;
                item->color = 3;
                item->completed = 0;
                item->date = "2026-12-25 09:30:00";
                history.recordRemoval(list, static_cast<std::size_t>(i), item, {});
            }
            state.counters["heldKB"] = static_cast<double>(mallinfo2().uordblks - before) / 1024.0;
        }
    }
}
BENCHMARK(historyOfFiftyItems)->Iterations(1);

}  // namespace
