// Saving and loading 100,000 items in 1,000 lists, against one plain SQLite insert of the same
// JSON bytes measured in the same run. Goals: save ≤ 200 ms, load ≤ 300 ms, save within 3× of
// the plain insert.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "BenchSupport.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/model/ListsTextWriter.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/ListsLoading.hpp"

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

// --- the stored lists against the fastest general readers and writers, on the same bytes ------
//
// For each size (20,000, 200,000 and 2,000,000 nodes) and each shape (with and without numbers):
// loading is one SQLite read of the value and reading it to nodes, against the same read and
// simdjson parsing it to its document; saving is writing the text of the lists, against
// RapidJSON's writer writing the same bytes from a document built beforehand (its buffer grown
// as it goes, its fastest here: given room at once it pays for fresh pages). Goals: both within
// 1.1× of their baselines.

// Lists of 199 items, as the app makes them: a text, the kind, an id, the tick, a date; with
// numbers, every other item carries one and its list says so.
std::vector<ListNodePtr> appTree(std::size_t nodes, bool numbers) {
    constexpr std::size_t kItems = 199;
    std::vector<ListNodePtr> out;
    std::int64_t id = 1;
    for (std::size_t l = 0; l < nodes / (kItems + 1); ++l) {
        auto list = makeNode("Shopping for week " + std::to_string(l + 1));
        list->type = NodeKind::group;
        list->color = 1 + static_cast<int>(l % 11);
        list->id.emplace(std::in_place_type<std::int64_t>, id++);
        list->completed = 0;
        list->date = "2026122316" + std::to_string(100 + l % 900);
        if (numbers) list->hasNumbers = true;
        auto& items = list->children();
        items.reserve(kItems);
        for (std::size_t i = 0; i < kItems; ++i) {
            auto item = makeItem(i % 2 ? "Buy " + std::to_string(i % 17 + 1) + " cartons of milk"
                                       : "Call the \"plumber\" about item " + std::to_string(i));
            item->id.emplace(std::in_place_type<std::int64_t>, id++);
            item->completed = i % 3 == 0 ? 1 : 0;
            item->date = "2026122316" + std::to_string(1000 + i % 9000);
            if (*item->completed) item->completedDate = 1766500000.25 + static_cast<double>(i);
            if (numbers && i % 2) {
                const double x = 40.5 + static_cast<double>(i % 7);
                item->numbers = std::vector<NumberEntry>{
                    {std::to_string(i % 17 + 1), "Buy ", " cartons of milk", x, 12.25, 18.5, 36, 1}};
            }
            list->completed = *list->completed + *item->completed;
            items.push_back(std::move(item));
        }
        out.push_back(std::move(list));
    }
    return out;
}

struct Shape {
    std::size_t nodes;
    bool numbers;
    bool operator==(const Shape&) const = default;
};

// One tree at a time: the benchmarks of a shape run one after another.
const std::vector<ListNodePtr>& treeOf(Shape shape) {
    static Shape made{0, false};
    static std::vector<ListNodePtr> tree;
    if (!(made == shape) || tree.empty()) {
        tree.clear();
        tree = appTree(shape.nodes, shape.numbers);
        made = shape;
    }
    return tree;
}

// A database.db holding the lists' text, as the app leaves it, and a statement reading it back.
struct StoredFile {
    bench::ScratchDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    explicit StoredFile(const std::string& text) {
        {
            Database store;
            store.init(dir.str());
            store.setText("lists", text);
        }
        sqlite3_open((dir.str() + "/" + Database::kFileName).c_str(), &db);
        sqlite3_prepare_v2(db, "SELECT data FROM settings WHERE dataid = 'lists'", -1, &select, nullptr);
    }
    ~StoredFile() {
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    // The stored value, with room past its end for readers that read ahead in blocks.
    void read(std::string& out) {
        sqlite3_step(select);
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
        out.reserve(size + simdjson::SIMDJSON_PADDING);
        out.assign(bytes, size);
        sqlite3_reset(select);
    }
};

void loadStored(benchmark::State& state, Shape shape) {
    StoredFile file("{\"value\":" + nodesToJsonText(treeOf(shape)) + "}");
    std::string text;
    for (auto _ : state) {
        file.read(text);
        auto lists = readStoredLists(text);
        benchmark::DoNotOptimize(lists);
        // The program never frees what it loaded at once; neither does the baseline's document.
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// As the app loads the lists at start: read from the store in pieces, a list at a time, with
// the digest of the stored text and the next free id.
void loadInPieces(benchmark::State& state, Shape shape) {
    StoredFile file("{\"value\":" + nodesToJsonText(treeOf(shape)) + "}");
    Database db;
    db.init(file.dir.str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto read = ListsLoading::readNow(db);
        if (!read.lists || !read.reading.readDirectly) state.SkipWithError("not read in pieces");
        bytes = read.stored ? read.stored->size : 0;
        benchmark::DoNotOptimize(read);
        state.PauseTiming();
        read = {};
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// SQLite's read of the value, then simdjson's parse of it to its document. `fresh`: a new parser
// for each load, as a program that loads once pays for it; otherwise one parser is kept from one
// load to the next, as the fastest reading of simdjson measures.
void simdjsonDom(benchmark::State& state, Shape shape, bool fresh) {
    StoredFile file("{\"value\":" + nodesToJsonText(treeOf(shape)) + "}");
    std::optional<simdjson::dom::parser> kept;
    if (!fresh) kept.emplace();
    std::string text;
    for (auto _ : state) {
        file.read(text);
        std::optional<simdjson::dom::parser> own;
        simdjson::dom::parser& parser = fresh ? own.emplace() : *kept;
        simdjson::dom::element doc;
        const auto error =
            parser.parse(simdjson::padded_string_view(text.data(), text.size(), text.capacity())).get(doc);
        if (error) state.SkipWithError(simdjson::error_message(error));
        benchmark::DoNotOptimize(doc);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
void loadSimdjsonDom(benchmark::State& state, Shape shape) {
    simdjsonDom(state, shape, false);
}
void loadSimdjsonDomFresh(benchmark::State& state, Shape shape) {
    simdjsonDom(state, shape, true);
}

void saveText(benchmark::State& state, Shape shape) {
    const auto& tree = treeOf(shape);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = nodesToJsonText(tree);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// As the app saves: the writer knows the size of the text it last stored.
void saveInSlices(benchmark::State& state, Shape shape) {
    const auto& tree = treeOf(shape);
    const std::size_t stored = ListsTextWriter(tree).take().size();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ListsTextWriter writer(tree, stored);
        writer.write(std::numeric_limits<std::size_t>::max());
        const std::string text = writer.take();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The lists as a RapidJSON document whose text is that of nodesToJsonText: the same fields in the
// same order, whole numbers as integers.
void addNumber(rapidjson::Value& record, const char* key, double d, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value v;
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        v.SetInt64(static_cast<std::int64_t>(d));
    else
        v.SetDouble(d);
    record.AddMember(rapidjson::StringRef(key), v, a);
}
void addText(rapidjson::Value& record, const char* key, const std::string& s,
             rapidjson::Document::AllocatorType& a) {
    record.AddMember(rapidjson::StringRef(key),
                     rapidjson::Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), a), a);
}
rapidjson::Value rapidArray(const std::vector<ListNodePtr>& nodes, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(nodes.size()), a);
    for (const auto& n : nodes) {
        rapidjson::Value r(rapidjson::kObjectType);
        if (n->text) addText(r, "text", *n->text, a);
        if (n->type) addText(r, "type", std::string(n->type->stored()), a);
        if (n->id) r.AddMember("id", rapidjson::Value(std::get<std::int64_t>(*n->id)), a);
        if (n->color) r.AddMember("color", rapidjson::Value(*n->color), a);
        if (n->completed) r.AddMember("completed", rapidjson::Value(*n->completed), a);
        if (n->date) addText(r, "date", *n->date, a);
        if (n->completedDate) addNumber(r, "completedDate", *n->completedDate, a);
        if (n->hasNumbers) r.AddMember("hasNumbers", rapidjson::Value(*n->hasNumbers), a);
        if (n->numbers) {
            rapidjson::Value entries(rapidjson::kArrayType);
            for (const NumberEntry& e : *n->numbers) {
                rapidjson::Value entry(rapidjson::kObjectType);
                addText(entry, "value", e.value, a);
                addText(entry, "text1", e.text1, a);
                addText(entry, "text2", e.text2, a);
                addNumber(entry, "x", e.x, a);
                addNumber(entry, "y", e.y, a);
                addNumber(entry, "width", e.width, a);
                addNumber(entry, "height", e.height, a);
                addNumber(entry, "scale", e.scale, a);
                entries.PushBack(entry, a);
            }
            r.AddMember("numbers", entries, a);
        }
        if (n->data) r.AddMember("data", rapidArray(*n->data, a), a);
        array.PushBack(r, a);
    }
    return array;
}

void saveRapidJson(benchmark::State& state, Shape shape) {
    const auto& tree = treeOf(shape);
    rapidjson::Document doc;
    static_cast<rapidjson::Value&>(doc) = rapidArray(tree, doc.GetAllocator());
    {
        rapidjson::StringBuffer check;
        rapidjson::Writer<rapidjson::StringBuffer> writer(check);
        doc.Accept(writer);
        const std::string ours = nodesToJsonText(tree);
        if (std::string_view(check.GetString(), check.GetSize()) != ours ||
            ListsTextWriter(tree).take() != "{\"value\":" + ours + "}")
            state.SkipWithError("not the same bytes");
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

const bool registered = [] {
    for (const std::size_t nodes : {20'000, 200'000, 2'000'000}) {
        for (const bool numbers : {false, true}) {
            const Shape shape{nodes, numbers};
            const std::string suffix = "/" + std::to_string(nodes) + (numbers ? "/numbers" : "/plain");
            const auto add = [&](const char* name, void (*fn)(benchmark::State&, Shape)) {
                benchmark::RegisterBenchmark((name + suffix).c_str(), fn, shape)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
            };
            add("load/inPieces", loadInPieces);
            add("load/stored", loadStored);
            add("load/simdjsonDom", loadSimdjsonDom);
            add("load/simdjsonDomFresh", loadSimdjsonDomFresh);
            add("save/nodesToJsonText", saveText);
            add("save/ListsTextWriter", saveInSlices);
            add("save/rapidjsonWriter", saveRapidJson);
        }
    }
    return true;
}();

}  // namespace
