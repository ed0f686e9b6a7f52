// The numbers of a list and their sums:
// - the totals of the open list of 100,000 items counted again, each item with a number
//   (goal: median ≤ 2 ms);
// - the number scan of one item's text of 30 characters, the row's longest (goal: ≤ 2 µs).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.hpp"
#include "calculator/TotalSum.hpp"
#include "list/NumberScan.hpp"

namespace {

using namespace quillet;

void totalsRecount(benchmark::State& state) {
    bench::OpenList open(static_cast<int>(state.range(0)));
    ListNode& list = *open.view->node();
    // The numbers as a scan of each row leaves them.
    for (const ListNodePtr& item : list.children()) {
        std::vector<NumberEntry> entries;
        for (std::string& digits : searchForNumber(*item->text).numbers)
            entries.push_back(NumberEntry{.value = std::move(digits), .text1 = {}, .text2 = {}});
        item->numbers = std::move(entries);
    }
    list.hasNumbers = true;
    TotalSum& bar = open.b.app->totals();
    for (auto _ : state) {
        bar.updateValue(false);
        benchmark::DoNotOptimize(bar.openSum());
    }
    state.counters["open"] = bar.openSum().approximate();
    state.counters["completed"] = bar.completedSum().approximate();
}
BENCHMARK(totalsRecount)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void numberScan(benchmark::State& state) {
    const std::string text = "Buy 12 eggs and 3 loaves now!!";  // 30 characters
    std::size_t found = 0;
    for (auto _ : state) {
        FoundNumbers numbers = searchForNumber(text);
        found = numbers.numbers.size();
        benchmark::DoNotOptimize(numbers);
    }
    state.counters["numbers"] = static_cast<double>(found);
}
BENCHMARK(numberScan)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
