// Sorting and sharing long lists:
// - sorting the open list of 100,000 items by its letters and by completion, from a shuffled
//   order, until the rows start turning (goal: median ≤ 30 ms of work in all, none of the frames
//   it spreads over more than 16 ms);
// - the share text of a list of 10,000 items, and its mail address.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "BenchSupport.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListSharing.hpp"
#include "list/ListSorter.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/UndoHistory.hpp"
#include "platform/system/ComposerAddress.hpp"

namespace {

using namespace quillet;

void sortList(benchmark::State& state) {
    bench::OpenList open(static_cast<int>(state.range(0)));
    bench::BenchApp& b = open.b;
    ListBrowser& lists = b.app->lists();
    const auto settle = [&] { open.settle(40); };
    ListView& view = *open.view;
    ListSorter sorter{lists.services()};
    const auto order = state.range(1) == 0 ? SortOrder::name : SortOrder::completed;
    std::mt19937 random(7);
    std::vector<std::size_t> shuffle(view.entries().size());
    double longest = 0;
    for (auto _ : state) {
        std::iota(shuffle.begin(), shuffle.end(), 0);
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        view.entries().reorder(shuffle);
        b.app->history().clear();
        // The work of the call and of each frame until the order is in place, the longest apart.
        auto t0 = std::chrono::steady_clock::now();
        sorter.sort(view, order, 1);
        auto t1 = std::chrono::steady_clock::now();
        double work = std::chrono::duration<double>(t1 - t0).count(), frame = work;
        while (sorter.isSorting()) {
            t0 = std::chrono::steady_clock::now();
            b.frame();
            t1 = std::chrono::steady_clock::now();
            const double one = std::chrono::duration<double>(t1 - t0).count();
            work += one;
            frame = std::max(frame, one);
        }
        state.SetIterationTime(work);
        longest = std::max(longest, frame);
        settle();
        if (!view.isActive()) state.SkipWithError("the sort did not end");
    }
    state.counters["longest_frame_ms"] = longest * 1000;
}
BENCHMARK(sortList)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);

ListNodePtr longList(int items) {
    auto list = bench::makeTree(1, items)[0];
    list->text = "Everything \"we\" need & more";
    return list;
}

void shareText(benchmark::State& state) {
    const auto list = longList(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ListSharing::shareText(*list));
}
BENCHMARK(shareText)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void shareAddress(benchmark::State& state) {
    const auto list = longList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string text = ListSharing::shareText(*list);
        benchmark::DoNotOptimize(
            mailtoAddress({}, ListSharing::mailSubject(*list), ListSharing::mailBody(text)));
    }
}
BENCHMARK(shareAddress)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
