// What a node costs in memory: the tree alone (malloc's bytes in use, the shared_ptr's block and
// the parent's slot included) at 200,000 and 2,000,000 nodes, and the whole program's peak while a
// store of 2,000,000 nodes loads, above the resident size just before. Goal: the peak of the
// app's load ≤ 350 bytes per node.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "BenchSupport.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/ListsLoading.hpp"

namespace {

using namespace quillet;

constexpr int kItemsPerList = 200;

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A line of /proc/self/status in kB, as bytes.
std::size_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Lets VmHWM start again from the resident size now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Lists of items as the app makes them: a text of 12–20 characters, ticked or not, an id; one
// list in ten counts the numbers in its items' texts.
std::vector<ListNodePtr> appTree(std::size_t nodes) {
    std::vector<ListNodePtr> lists;
    std::int64_t id = 1;
    std::size_t made = 0;
    for (int l = 0; made < nodes; ++l) {
        auto list = makeNode("List " + std::to_string(l + 1));
        list->type = NodeKind::group;
        list->color = 1 + l % 11;
        list->id = std::int64_t{id++};
        list->completed = 0;
        const bool counts = l % 10 == 0;
        if (counts) list->hasNumbers = true;
        ++made;
        auto& items = list->children();
        for (int i = 0; i < kItemsPerList && made < nodes; ++i, ++made) {
            std::string text = "Item " + std::to_string(i + 1) + " to buy";
            text.append(static_cast<std::size_t>((i * 7) % 9), '.');  // 12–20 characters
            auto item = makeItem(std::move(text), NodeId{id++});
            item->completed = i % 3 == 0 ? 1 : 0;
            if (counts)
                item->numbers =
                    std::vector<NumberEntry>{{std::to_string(i + 1), "Item ", " to buy", 40, 10, 30, 20, 1}};
            list->completed = *list->completed + *item->completed;
            items.push_back(std::move(item));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

void treeMemory(benchmark::State& state) {
    const auto nodes = static_cast<std::size_t>(state.range(0));
    double perNode = 0, rssPerNode = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t heap = heapInUse(), rss = statusBytes("VmRSS");
        auto tree = appTree(nodes);
        perNode = static_cast<double>(heapInUse() - heap) / static_cast<double>(nodes);
        rssPerNode = static_cast<double>(statusBytes("VmRSS") - rss) / static_cast<double>(nodes);
        benchmark::DoNotOptimize(tree);
    }
    state.counters["nodeSize"] = sizeof(ListNode);
    state.counters["heapB/node"] = perNode;
    state.counters["rssB/node"] = rssPerNode;
}
BENCHMARK(treeMemory)->Arg(200'000)->Arg(2'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The store of 2,000,000 nodes read two ways: as the app reads it at start (in pieces, the lists
// one at a time, with the digests it makes), and as a text of another shape is read (the whole
// stored text, then readStoredLists).
void loadPeak(benchmark::State& state, bool whole) {
    const std::size_t nodes = 2'000'000;
    bench::ScratchDir dir;
    Database db;
    db.init(dir.str());
    std::size_t textBytes = 0;
    {
        const std::string text = "{\"value\":" + nodesToJsonText(appTree(nodes)) + "}";
        textBytes = text.size();
        db.setText("lists", text);
    }
    double peakPerNode = 0, heldPerNode = 0, heapPerNode = 0;
    for (auto _ : state) {
        malloc_trim(0);
        resetPeak();
        const std::size_t rss = statusBytes("VmRSS"), heap = heapInUse();
        std::optional<std::vector<ListNodePtr>> lists;
        if (whole) {
            // The stored text, with room past its end, read in place.
            auto text = db.storedText("lists");
            lists = readStoredLists(*text);
        } else {
            lists = ListsLoading::readNow(db).lists;
        }
        const auto n = static_cast<double>(nodes);
        peakPerNode = static_cast<double>(statusBytes("VmHWM") - rss) / n;
        heldPerNode = static_cast<double>(statusBytes("VmRSS") - rss) / n;
        heapPerNode = static_cast<double>(heapInUse() - heap) / n;
        if (!lists || lists->empty()) state.SkipWithError("no lists read");
        benchmark::DoNotOptimize(lists);
    }
    state.counters["peakB/node"] = peakPerNode;
    state.counters["heldB/node"] = heldPerNode;
    state.counters["heapB/node"] = heapPerNode;
    state.counters["textB/node"] = static_cast<double>(textBytes) / static_cast<double>(nodes);
}
BENCHMARK_CAPTURE(loadPeak, app, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPeak, wholeText, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
