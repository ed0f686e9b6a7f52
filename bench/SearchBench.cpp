// Searching a long list:
// - one filtering pass over the open list of 100,000 items, until the rows start turning
//   (goal: median ≤ 10 ms; each item's text is upper-cased once a pass);
// - the longest frame while a search of such a list runs, from a typed letter until the list
//   shows the query and the loading icon goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchSupport.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "tools/SearchPass.hpp"
#include "tools/ToolsMenu.hpp"

namespace {

using namespace quillet;

void searchPass(benchmark::State& state) {
    bench::OpenList open(static_cast<int>(state.range(0)));
    ListView& view = *open.view;
    SearchPass pass{open.b.app->lists()};
    // Queries that find many items and few, in turn, so that each pass changes the rows.
    const char* queries[] = {"ITEM 1", "item 99", "today", "Buy item 4"};
    std::size_t q = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pass.run(view, queries[q++ % 4], {});
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        found = view.entries().shownSize();
        open.settle(40);
        if (!view.isActive()) state.SkipWithError("the pass did not end");
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(searchPass)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);

void searchLongestFrame(benchmark::State& state) {
    bench::OpenList open(static_cast<int>(state.range(0)));
    Application& app = *open.b.app;
    ToolsMenu& tools = app.tools();
    Platform& p = *open.b.platform;
    int frames = 0;
    for (auto _ : state) {
        tools.onKey({"search", true});
        open.settle(40);
        const SearchField* field = tools.searchField();
        if (!field) {
            state.SkipWithError("no search field");
            break;
        }
        app.keyboard().typeText("9");
        double longest = 0;
        frames = 0;
        do {
            const auto t0 = std::chrono::steady_clock::now();
            p.clock.advance(FrameTicker::kFrameMs);
            p.step();
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double>(t1 - t0).count());
        } while (field->isCycling() && ++frames < 300);
        state.SetIterationTime(longest);
        tools.onKey({"back", true});
        open.settle(40);
        open.active().entries().clearFilter();
        open.active().rememberFilter("");
        open.settle(10);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(searchLongestFrame)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

}  // namespace
