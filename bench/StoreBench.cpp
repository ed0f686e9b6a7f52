// Saving and loading 100,000 items in 1,000 lists, against one plain SQLite insert of the same
// JSON bytes measured in the same run. Goals: save ≤ 200 ms, load ≤ 300 ms, save within 3× of
// the plain insert.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BenchSupport.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"

namespace {

using namespace quillet;

const std::vector<ListNodePtr>& tree() {
    static const auto t = bench::makeTree(1000, 100);
    return t;
}

std::string listsText(const std::vector<ListNodePtr>& lists) {
    return "{\"value\":" + nodesToJsonText(lists) + "}";
}

// What a suspend does with the lists: the JSON text and the store's transaction.
void saveLists(benchmark::State& state) {
    bench::ScratchDir dir;
    Database db;
    db.init(dir.str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = listsText(tree());
        bytes = text.size();
        db.setAll({{"lists", text}, {"database_id", "{\"value\":100001}"}});
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(saveLists)->Unit(benchmark::kMillisecond)->UseRealTime();

void loadLists(benchmark::State& state) {
    bench::ScratchDir dir;
    Database db;
    db.init(dir.str());
    db.setText("lists", listsText(tree()));
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto lists = readStoredLists(*db.getText("lists"));
        nodes = lists ? lists->size() : 0;
        benchmark::DoNotOptimize(lists);
    }
    state.counters["lists"] = static_cast<double>(nodes);
}
BENCHMARK(loadLists)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one INSERT of the same bytes, prepared, bound, committed.
void plainInsert(benchmark::State& state) {
    bench::ScratchDir dir;
    const std::string text = listsText(tree());
    sqlite3* db = nullptr;
    sqlite3_open((dir.str() + "/plain.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, dataid VARCHAR, data VARCHAR)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (dataid, data) VALUES ('lists', ?)", -1, &insert, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(plainInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
