// The list browser's per-frame cost and memory with very long lists:
// - one frame (tween update, every view's layout pass, the fling tick) while a list of 100,000
//   items flings, against the same with 100 items (goal: median ≤ 50 µs, within 1.2×);
// - one frame during the open animation of such a list;
// - resident memory with 100,000 items loaded, above an empty start (goal ≤ 64 MB);
// - moving one entry by one place in lists of 100 and 100,000 items: two entries change, so the
//   time does not grow with the list;
// - one frame while a held row is carried near the screen's edges, the list scrolling under it
//   and the row moving through it one place at a time, in lists of 100 and 100,000 items;
// - opening a list of 100 and of 100,000 items: the open call and the first frame's work, without
//   drawing (goal at 100,000: ≤ 0.2 ms);
// - resident memory before a 100,000-item list opens, after scrolling through it end to end, and
//   after it closes again (goal: closed within 2 MB of before), and the heap in use.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "BenchSupport.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/RowReorder.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"

namespace {

using namespace quillet;

using bench::OpenList;
using bench::rowOf;

void flingFrame(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)));
    ListView& v = *open.view;
    Platform& p = *open.b.platform;
    v.scrollTo(state.range(0) > 1000 ? 500000 : 0);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {  // keep it flinging, in both directions
            v.fling((frame / 60) % 2 ? 45 : -45);
        }
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
    }
    state.counters["items"] = static_cast<double>(v.entries().size());
    state.counters["views"] = static_cast<double>(open.b.app->lists().views().size());
}
BENCHMARK(flingFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void reorderDragFrame(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)));
    ListView& v = *open.view;
    Platform& p = *open.b.platform;
    const auto touch = [&](TouchPhase phase, double y) {
        p.input.dispatchTouch({phase, 320, y, 1, p.clock.now()});
    };
    const double S = open.b.app->lists().size;
    // A question asked at start-up holds the screen and no touch would reach the list.
    while (open.b.app->inputCapture().sendAway()) open.settle();
    touch(TouchPhase::Began, open.b.app->lists().toolsOffset() + 2.5 * S);
    for (int i = 0; i < 20; ++i) open.b.frame();  // the hold lifts the row
    if (!open.b.app->rowReorder().isReordering(v)) state.SkipWithError("the row did not lift");
    const double bottom = open.b.app->lists().Hs - 20, top = open.b.app->lists().toolsOffset() + 10;
    int frame = 0;
    for (auto _ : state) {
        // Near the bottom edge for a while, then near the top: the list scrolls both ways.
        if (frame % 240 == 0) touch(TouchPhase::Moved, (frame / 240) % 2 ? top : bottom);
        ++frame;
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
    }
    touch(TouchPhase::Ended, top);
    state.counters["items"] = static_cast<double>(v.entries().size());
}
BENCHMARK(reorderDragFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void openAnimationFrame(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)));
    ListBrowser& lists = open.b.app->lists();
    Platform& p = *open.b.platform;
    int frames = 0;
    for (auto _ : state) {
        // Close to "My lists" (not measured), then time the frames of opening the list again.
        open.myLists->contract();
        open.settle();
        open.myLists->expand(rowOf(*open.myLists, "List number 1"));
        const auto t0 = std::chrono::steady_clock::now();
        frames = 0;
        while (lists.active()->isAnimating() || open.myLists->openChild()->foldScale() < 1) {
            p.clock.advance(FrameTicker::kFrameMs);
            p.step();
            if (++frames > 60) break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / frames);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(openAnimationFrame)
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

void moveEntryByOne(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)));
    ListEntries& entries = open.view->entries();
    const std::size_t middle = entries.size() / 2;
    // The rows around the middle exist, as they would under a finger that reorders.
    entries.row(middle);
    entries.row(middle + 1);
    int direction = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(entries.moveByOne(direction > 0 ? middle : middle + 1, direction));
        direction = -direction;
    }
    state.counters["items"] = static_cast<double>(entries.size());
}
BENCHMARK(moveEntryByOne)->Arg(100)->Arg(100000)->Unit(benchmark::kNanosecond)->Repetitions(5);

void openList(benchmark::State& state) {
    OpenList open(static_cast<int>(state.range(0)), false);
    Platform& p = *open.b.platform;
    for (auto _ : state) {
        const auto row = rowOf(*open.myLists, "List number 1");
        if (!row) {
            state.SkipWithError("the list's row is not on screen");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        open.myLists->expand(row);
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // Back to "My lists", not measured.
        open.settle();
        open.myLists->contract();
        open.settle();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(openList)->Arg(100)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

double residentMB();

void scrollThroughMemory(benchmark::State& state) {
    double before = 0, scrolled = 0, closed = 0, inUseBefore = 0, inUseClosed = 0;
    int rows = 0;
    for (auto _ : state) {
        OpenList open(100000, false);
        ListBrowser& lists = open.b.app->lists();
        Platform& p = *open.b.platform;
        const auto inUseMB = [] { return static_cast<double>(mallinfo2().uordblks) / 1e6; };
        // The second time round is measured: the saves of the first (the list keeps its scroll,
        // so each writes the whole tree again) leave the store's buffers as large as they get.
        for (int round = 0; round < 2; ++round) {
            const bool measured = round == 1;
            open.b.app->save();
            if (measured) {
                before = residentMB();
                inUseBefore = inUseMB();
            }
            open.myLists->expand(rowOf(*open.myLists, "List number 1"));
            open.settle();
            ListView& v = open.active();
            // A screen at a time, so that every row enters the window once.
            const double step = (lists.rows - 1) * lists.size;
            const double end = static_cast<double>(v.entries().size()) * lists.size;
            for (double s = 0; s < end; s += step) {
                v.scrollTo(s);
                p.clock.advance(FrameTicker::kFrameMs);
                p.step();
            }
            open.b.app->save();
            if (measured) {
                scrolled = residentMB();
                rows = static_cast<int>(v.entries().liveRows());
            }
            open.myLists->contract();
            open.settle();
            open.b.app->save();
            if (measured) {
                closed = residentMB();
                inUseClosed = inUseMB();
            }
        }
    }
    state.counters["beforeMB"] = before;
    state.counters["scrolledMB"] = scrolled;
    state.counters["closedMB"] = closed;
    state.counters["closedAboveMB"] = closed - before;
    state.counters["inUseAboveMB"] = inUseClosed - inUseBefore;
    state.counters["liveRows"] = rows;
}
BENCHMARK(scrollThroughMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

double residentMB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void residentMemory(benchmark::State& state) {
    double empty = 0, full = 0;
    for (auto _ : state) {
        {
            bench::ScratchDir dir;
            bench::BenchApp b(dir.str());
            b.startAndSettle();
            empty = residentMB();
        }
        {
            bench::ScratchDir dir;
            {
                Database db;
                db.init(dir.str());
                db.setText("lists", "{\"value\":" + nodesToJsonText(bench::makeTree(1000, 100)) + "}");
            }
            bench::BenchApp b(dir.str());
            b.startAndSettle();
            full = residentMB();
        }
    }
    state.counters["emptyMB"] = empty;
    state.counters["fullMB"] = full;
    state.counters["aboveEmptyMB"] = full - empty;
}
BENCHMARK(residentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
