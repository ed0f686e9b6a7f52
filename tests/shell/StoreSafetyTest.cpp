#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "list/ListBrowser.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "support/AppHarness.hpp"
#include "support/Child.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// What the store holds for a key, read with a connection of the test's own.
std::optional<std::string> storedText(const TempDir& dir, const std::string& key) {
    Database db;
    db.init(dir.str());
    return db.getText(key);
}

void store(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& values) {
    Database db;
    db.init(dir.str());
    ASSERT_TRUE(db.setAll(values));
}

std::vector<std::string> keptCopies(const TempDir& dir, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("database.db." + key + "-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
}

std::vector<std::string> texts(const std::vector<ListNodePtr>& lists) {
    std::vector<std::string> out;
    for (const auto& l : lists) out.push_back(l->text.value_or(""));
    return out;
}

const std::vector<std::string> kDefaultLists{"Todos", "Tutorial", "Shopping list", "Guest list"};

// ---- values that do not decode ---------------------------------------------------------------

struct Unreadable {
    const char* what;
    std::string text;
    // Test lists show the case by its name.
    friend void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.what; }
};

class UnreadableLists : public testing::TestWithParam<Unreadable> {};

// Shown as the defaults, kept byte for byte beside the store before anything can replace it, and
// left in the store as long as the defaults standing in for it are unchanged.
TEST_P(UnreadableLists, AreKeptAsideAndNotOverwritten) {
    const std::string& bad = GetParam().text;
    TempDir dir;
    store(dir, {{"lists", bad}, {"database_id", R"({"value":40})"}});
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        EXPECT_EQ(texts(h.app->listData()), kDefaultLists);
        const auto copies = keptCopies(dir, "lists");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(TempDir::read(copies[0]), bad);
        EXPECT_EQ(h.notices->count("kept, byte for byte, in " + copies[0]), 1) << h.notices->all();
        h.waitMs(5000);  // long enough for an autosave
        h.event(SystemEvent::applicationExit);
    }
    EXPECT_EQ(storedText(dir, "lists"), bad);
    {
        // The same value found again keeps the one copy; a real change replaces it at last.
        AppHarness h(dir.str());
        h.startAndSettle();
        ASSERT_EQ(keptCopies(dir, "lists").size(), 1u);
        h.app->listData()[0]->text = "Todos, mine now";
        h.event(SystemEvent::applicationExit);
    }
    const auto lists = readStoredLists(*storedText(dir, "lists"));
    ASSERT_TRUE(lists);
    EXPECT_EQ((*lists)[0]->text, "Todos, mine now");
    const auto copies = keptCopies(dir, "lists");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempDir::read(copies[0]), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UnreadableLists,
    testing::Values(Unreadable{"trailing_byte", R"({"value":[{"text":"Milk","id":3}]}x)"},
                    Unreadable{"truncated", R"({"value":[{"text":"Milk","id":3},{"text":"Bre)"},
                    Unreadable{"value_is_a_record", R"({"value":{"text":"Milk","id":3}})"},
                    Unreadable{"value_is_a_text", R"({"value":"[{\"text\":\"Milk\"}]"})"},
                    Unreadable{"not_json", std::string("\xff\xfe\0lists", 8)},
                    Unreadable{"bare_array", R"([{"text":"Milk","id":3}])"}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.what); });

// It costs one character, not the lists; since the character is gone from what is shown, the
// stored lists are copied aside before they may be replaced.
TEST(StoreSafety, ALoneSurrogateCostsOneCharacterNotTheLists) {
    TempDir dir;
    const std::string stored = R"({"value":[{"text":"Caf\ud800","type":"group","data":[{"text":"ok"}]}]})";
    store(dir, {{"lists", stored}});
    AppHarness h(dir.str());
    h.startAndSettle();
    ASSERT_EQ(h.app->listData().size(), 1u);
    EXPECT_EQ(h.app->listData()[0]->text, "Caf\xEF\xBF\xBD");
    const auto copies = keptCopies(dir, "lists");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempDir::read(copies[0]), stored);
    EXPECT_EQ(h.notices->count("half of a UTF-16 pair"), 1) << h.notices->all();
    EXPECT_EQ(h.notices->said.size(), 1u) << h.notices->all();
}

// Their owners show the defaults, but do not write them over what is stored: that waits for a
// change by the user.
TEST(StoreSafety, UnreadableSettingsAreKeptAndNotReplacedByTheDefaults) {
    TempDir dir;
    store(dir, {{"settings", R"({"value":{"mainVolume":0,)"}, {"last_color", R"({"value":"blue"})"}});
    AppHarness h(dir.str());
    h.startAndSettle();
    for (const auto& [key, bad] :
         {std::pair<std::string, std::string>{"settings", R"({"value":{"mainVolume":0,)"},
          {"last_color", R"({"value":"blue"})"}}) {
        const auto copies = keptCopies(dir, key);
        ASSERT_EQ(copies.size(), 1u) << key;
        EXPECT_EQ(TempDir::read(copies[0]), bad);
        EXPECT_EQ(storedText(dir, key), bad);
    }
    EXPECT_EQ(h.app->settings().get(Setting::mainVolume), 1);
    EXPECT_EQ(h.notices->count("could not be read"), 2) << h.notices->all();
}

void waitUntilCopied(const std::string& bad) {
    TempDir dir;
    store(dir, {{"lists", bad}});
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child& self) -> std::string {
            AppHarness h(dir.str());
            h.startAndSettle();
            if (h.notices->count("nor copied aside") != 1) return "not told: " + h.notices->all();
            h.app->listData()[0]->text = "First list, changed";
            h.event(SystemEvent::applicationSuspend);
            self.pause();
            h.event(SystemEvent::applicationExit);
            if (h.notices->count("saved again") != 1) return "not saved: " + h.notices->all();
            return {};
        },
        true);
    ASSERT_TRUE(run.waitPaused()) << run.finish();
    EXPECT_TRUE(keptCopies(dir, "lists").empty());
    EXPECT_EQ(storedText(dir, "lists"), bad);
    readOnly.writableAgain();
    run.resume();
    EXPECT_EQ(run.finish(), "");
    const auto copies = keptCopies(dir, "lists");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempDir::read(copies[0]), bad);
    const auto lists = readStoredLists(*storedText(dir, "lists"));
    ASSERT_TRUE(lists);
    EXPECT_EQ((*lists)[0]->text, "First list, changed");
}

// In a folder nobody may write, not even a copy can be made: the value then stays untouched
// until it can be copied, and the user's changes wait with it; so does a value read in part.
TEST(StoreSafety, ListsThatCannotBeCopiedAsideWaitUntilTheyCanBe) {
    for (const std::string& bad : {std::string(R"({"value":[{"text":"Milk"}]})"
                                               "\x01"),
                                   std::string(R"({"value":[{"text":"Milk"},7]})")}) {
        SCOPED_TRACE(bad);
        waitUntilCopied(bad);
    }
}

// ---- values read in part, or not at all -------------------------------------------------------

struct StoredValue {
    const char* what;
    std::string key;
    std::string bytes;                         // stored under the key
    std::function<void(Application&)> change;  // a change by the user to what the key holds
};

void PrintTo(const StoredValue& v, std::ostream* os) {
    *os << v.what;
}

void renameFirstList(Application& app) {
    app.listData()[0]->text = "Renamed";
}
void addList(Application& app) {
    app.listData().push_back(makeNode("A new list"));
}
void takeAnId(Application& app) {
    app.takeId();
}

class KeptUntilChanged : public testing::TestWithParam<StoredValue> {};

// Whatever the application cannot show as stored is copied aside, byte for byte, before
// anything may replace it, and stays in the store through runs that change nothing (their
// autosaves, suspends and exits) until the user changes what stands in its place.
TEST_P(KeptUntilChanged, ThroughRunsThatChangeNothing) {
    const StoredValue& v = GetParam();
    TempDir dir;
    store(dir, {{v.key, v.bytes}});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
        AppHarness h(dir.str());
        h.startAndSettle();
        const auto copies = keptCopies(dir, v.key);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(TempDir::read(copies[0]), v.bytes);
        EXPECT_EQ(h.notices->count("could not be read"), 1) << h.notices->all();
        EXPECT_EQ(h.notices->count("kept, byte for byte, in " + copies[0]), 1) << h.notices->all();
        h.waitMs(5000);  // long enough for an autosave
        h.event(SystemEvent::applicationSuspend);
        h.event(SystemEvent::applicationExit);
        EXPECT_EQ(storedText(dir, v.key), v.bytes);
    }
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        v.change(*h.app);
        h.event(SystemEvent::applicationExit);
    }
    EXPECT_NE(storedText(dir, v.key), v.bytes);
    const auto copies = keptCopies(dir, v.key);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TempDir::read(copies[0]), v.bytes);
    // What the user's change stored reads whole.
    AppHarness next(dir.str());
    next.startAndSettle();
    EXPECT_TRUE(next.notices->said.empty()) << next.notices->all();
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeptUntilChanged,
    testing::Values(
        StoredValue{"lists_with_bytes_that_are_not_utf8", "lists",
                    "{\"value\":[{\"text\":\"Caf\xE9\",\"type\":\"group\",\"color\":2}]}", renameFirstList},
        StoredValue{"lists_with_a_lone_surrogate", "lists",
                    R"({"value":[{"text":"Caf\ud800","type":"group"}]})", renameFirstList},
        StoredValue{"lists_of_nested_arrays", "lists", R"({"value":[[1,2],[3]]})", addList},
        StoredValue{"lists_with_colour_12", "lists",
                    R"({"value":[{"text":"Todos","type":"group","color":12}]})", renameFirstList},
        StoredValue{"lists_with_a_negative_completed", "lists",
                    R"({"value":[{"text":"Todos","type":"group","completed":-1,"data":[{"text":"a"}]}]})",
                    renameFirstList},
        StoredValue{"lists_beside_another_field", "lists", R"({"value":[{"text":"Todos"}],"version":2})",
                    renameFirstList},
        StoredValue{"lists_not_json", "lists", R"({"value":[{"text":"Todos"}]}x)", renameFirstList},
        StoredValue{"settings_overflowing", "settings", R"({"value":{"mainVolume":1e400}})",
                    [](Application& app) { app.settings().set(Setting::mainVolume, 0); }},
        StoredValue{
            "settings_with_an_option_of_5", "settings",
            R"({"value":{"mainVolume":5,"keyboardVolume":1,"statusBar":0,"calculator":1,"confirmExit":1}})",
            [](Application& app) { app.settings().set(Setting::mainVolume, 0); }},
        StoredValue{
            "settings_with_a_lone_surrogate", "settings",
            R"({"value":{"mainVolume":1,"keyboardVolume":1,"statusBar":0,"calculator":1,"confirmExit":1,"note":"\udc00"}})",
            [](Application& app) { app.settings().set(Setting::calculator, 0); }},
        StoredValue{"colour_overflowing", "last_color", R"({"value":1e400})",
                    [](Application& app) { app.pieChart().setLastColor(3); }},
        StoredValue{"colour_12", "last_color", R"({"value":12})",
                    [](Application& app) { app.pieChart().setLastColor(3); }},
        StoredValue{"counter_overflowing", "database_id", R"({"value":1e400})", takeAnId},
        StoredValue{"counter_negative", "database_id", R"({"value":-5})", takeAnId},
        StoredValue{"counter_fractional", "database_id", R"({"value":2.5})", takeAnId},
        StoredValue{"timers_not_an_array", "timers", R"({"id":3,"date":1,"finishDate":2})",
                    [](Application& app) {
                        ListNode item;
                        app.monoTimer().addTimer(NodeId{std::int64_t{7}}, 60, item);
                    }},
        StoredValue{"timers_with_an_entry_that_is_not_a_record", "timers",
                    R"([5,{"id":3,"date":1,"finishDate":2,"text":"Tea"}])",
                    [](Application& app) { app.monoTimer().removeTimer(NodeId{std::int64_t{3}}); }}),
    [](const testing::TestParamInfo<StoredValue>& info) { return std::string(info.param.what); });

// A run that changes nothing writes nothing, however the stored text was laid out; once
// something changes, the state is saved whole, so that the store never mixes two states.
// Every row of the table but the count of starts, as stored: id, key and text.
std::string rowsBesideTheCount(const TempDir& dir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.file("database.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, dataid, data FROM settings WHERE dataid != 'RateManager' ORDER BY id",
                       -1, &s, nullptr);
    std::string out;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c)
            out += reinterpret_cast<const char*>(sqlite3_column_text(s, c)) + std::string("|");
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(StoreSafety, ARunThatChangesNothingWritesNothing) {
    const std::vector<std::pair<std::string, std::string>> values{
        {"lists", R"({ "value": [ {"text": "Todos", "type": "group", "id": 3, "data": [] } ] })"},
        {"database_id", R"({ "value": 40 })"},
        {"settings",
         R"({ "value": {"mainVolume": 1, "keyboardVolume": 1, "statusBar": 0, "calculator": 1, "confirmExit": 1} })"},
        {"timers", R"([ {"id": 3, "date": 1, "finishDate": 2, "text": "Tea"} ])"},
        {"last_color", R"({ "value": 4 })"},
        {"lang", R"({ "value": 9 })"},
    };
    TempDir dir;
    store(dir, values);
    const std::string rowsBefore = rowsBesideTheCount(dir);
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.waitMs(5000);
        h.event(SystemEvent::applicationSuspend);
        h.event(SystemEvent::applicationExit);
        EXPECT_TRUE(h.notices->said.empty()) << h.notices->all();
    }
    for (const auto& [key, text] : values) EXPECT_EQ(storedText(dir, key), text) << key;
    // Only the count of starts is written, on its own row: every row before it is as it was.
    EXPECT_EQ(storedText(dir, "RateManager"), R"({"startCount":1,"active":true})");
    EXPECT_EQ(rowsBesideTheCount(dir), rowsBefore);
    Json state;
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.app->listData()[0]->text = "Todos, mine";
        h.event(SystemEvent::applicationExit);
        for (const auto& [key, text] : h.app->stateTexts()) state[key] = *parseJson(text);
    }
    for (const auto& [key, text] : values) EXPECT_EQ(*parseJson(*storedText(dir, key)), state[key]) << key;
    for (const char* key : {"lists", "database_id", "settings", "timers", "last_color"})
        EXPECT_TRUE(keptCopies(dir, key).empty()) << key;
}

// Options the stored record lacks are filled in with their defaults; losing nothing, they reach
// the store at the next save.
TEST(StoreSafety, OptionsTheStoredSettingsLackReachTheStoreAtTheNextSave) {
    TempDir dir;
    store(dir, {{"settings", R"({"value":{"mainVolume":0,"theme":"dark"}})"}});
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        EXPECT_EQ(h.app->settings().get(Setting::confirmExit), 1);
        h.event(SystemEvent::applicationSuspend);
        EXPECT_TRUE(h.notices->said.empty()) << h.notices->all();
    }
    const auto stored = parseJson(*storedText(dir, "settings"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Json::parse(R"({"value":{"mainVolume":0,"theme":"dark","keyboardVolume":1,)"
                                   R"("statusBar":0,"calculator":1,"confirmExit":1}})"));
    EXPECT_TRUE(keptCopies(dir, "settings").empty());
}

// ---- the id counter and the settings -----------------------------------------------------------

TEST(StoreSafety, TheIdCounterNeverHandsOutAnIdTheListsHold) {
    const std::string lists =
        R"({"value":[{"text":"A","type":"group","id":12,"data":[{"text":"x","id":250},{"text":"y","id":"check"}]},)"
        R"({"text":"B","type":"group","id":9000000000000001,"data":[{"text":"z","id":-7}]}]})";
    struct Case {
        const char* counter;  // the stored "database_id", or nothing
        std::int64_t first;   // the first id the counter may give
    };
    for (const Case c :
         {Case{nullptr, 251}, Case{R"({"value":"17"})", 251}, Case{R"({"value":-5})", 251},
          Case{R"({"value":1e300})", 251}, Case{R"({"value":3.5})", 251}, Case{R"({"value":12})", 251},
          Case{R"({"value":true})", 251}, Case{R"({"value":1000})", 1000}}) {
        SCOPED_TRACE(c.counter ? c.counter : "absent");
        TempDir dir;
        if (c.counter)
            store(dir, {{"lists", lists}, {"database_id", c.counter}});
        else
            store(dir, {{"lists", lists}});
        AppHarness h(dir.str());
        h.startAndSettle();
        // The root's two rows took the first two ids when they were shown.
        const ListNode& myLists = *h.app->root()->children()[0];
        EXPECT_EQ(myLists.id, (NodeId{c.first}));
        EXPECT_EQ(h.app->takeId(), c.first + 2);
    }
}

TEST(StoreSafety, SettingsWrittenAsNumbersInTextReadAsThoseNumbers) {
    TempDir dir;
    store(dir, {{"settings", R"({"value":{"mainVolume":"0","keyboardVolume":"1","calculator":"0.0",)"
                             R"("confirmExit":"yes","statusBar":"1e0"}})"}});
    AppHarness h(dir.str());
    h.startAndSettle();
    EXPECT_EQ(h.app->settings().get(Setting::mainVolume), 0);
    EXPECT_EQ(h.app->settings().get(Setting::keyboardVolume), 1);
    EXPECT_EQ(h.app->settings().get(Setting::calculator), 0);
    EXPECT_EQ(h.app->settings().get(Setting::confirmExit), 1);  // not a number: the default
    EXPECT_EQ(h.app->settings().get(Setting::statusBar), 1);
    const std::size_t before = h.soundCount();
    h.app->sounds().playSound(SoundName::click);
    EXPECT_EQ(h.soundCount(), before);  // "Interface sounds" is off
    const ListNode& sound = *h.app->root()->children()[1]->children()[0];
    EXPECT_EQ(sound.data->at(0)->completed, 0);
}

// ---- one instance per folder ---------------------------------------------------------------------

TEST(StoreSafety, ASecondInstanceOnTheFolderIsRefusedAndChangesNothing) {
    TempDir dir;
    AppHarness first(dir.str());
    first.startAndSettle();
    first.waitMs(3000);  // its autosave has written the defaults
    const std::string bytes = TempDir::read(dir.file("database.db"));
    {
        AppHarness second(dir.str());
        second.app->start();
        EXPECT_EQ(second.app->stage(), Application::Stage::Ended);
        EXPECT_NE(second.platform->system.refusal().find("Another Quillet"), std::string::npos);
        EXPECT_EQ(second.notices->count("Another Quillet is already using the folder " + dir.str()), 1);
        second.frames(200);
        second.event(SystemEvent::applicationExit);
    }
    EXPECT_EQ(TempDir::read(dir.file("database.db")), bytes);
    // The first instance's saves all land.
    first.app->listData()[0]->text = "First instance";
    first.event(SystemEvent::applicationSuspend);
    first.app->listData()[1]->text = "Still the first";
    first.event(SystemEvent::applicationExit);
    const auto lists = readStoredLists(*storedText(dir, "lists"));
    ASSERT_TRUE(lists);
    EXPECT_EQ(texts(*lists)[0], "First instance");
    EXPECT_EQ(texts(*lists)[1], "Still the first");
}

TEST(StoreSafety, OnceTheFirstHasEndedTheNextStartsNormally) {
    TempDir dir;
    { AppHarness(dir.str()).startAndSettle(); }
    AppHarness next(dir.str());
    next.startAndSettle();
    EXPECT_EQ(next.app->stage(), Application::Stage::Running);
    EXPECT_TRUE(next.notices->said.empty()) << next.notices->all();
}

// ---- saves that fail ---------------------------------------------------------------------------

TEST(StoreSafety, AFullDiskIsSaidOnceWithTheReasonAndTheSaveIsRetried) {
    TempDir dir;
    AppHarness h(dir.str());
    h.startAndSettle();
    h.event(SystemEvent::applicationSuspend);
    h.app->database().setPageLimit(1);
    auto& lists = h.app->listData();
    for (int i = 0; i < 200; ++i) lists[0]->children().push_back(makeItem("Item " + std::to_string(i)));
    const std::string inMemory = nodesToJsonText(lists);
    h.event(SystemEvent::applicationSuspend);
    h.event(SystemEvent::applicationSuspend);
    EXPECT_EQ(h.notices->count("could not be saved: database or disk is full"), 1) << h.notices->all();
    EXPECT_EQ(nodesToJsonText(lists), inMemory);
    EXPECT_LT(storedText(dir, "lists")->size(), inMemory.size());
    h.app->database().setPageLimit(0);
    h.event(SystemEvent::applicationExit);
    EXPECT_EQ(h.notices->count("saved again"), 1) << h.notices->all();
    EXPECT_EQ(*storedText(dir, "lists"), "{\"value\":" + inMemory + "}");
}

TEST(StoreSafety, AReadOnlyStoreIsReadSaidAndSavedOnceItCanBe) {
    TempDir dir;
    store(dir, {{"lists", R"({"value":[{"text":"Mine","type":"group","id":3}]})"}});
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child& self) -> std::string {
            AppHarness h(dir.str());
            h.startAndSettle();
            if (texts(h.app->listData()) != std::vector<std::string>{"Mine"}) return "not read";
            if (h.notices->count("cannot be written") != 1) return "not told: " + h.notices->all();
            h.app->listData()[0]->text = "Mine, changed";
            h.waitMs(5000);  // an autosave that fails
            h.event(SystemEvent::applicationSuspend);
            if (h.notices->count("could not be saved") != 1) return "save failure: " + h.notices->all();
            if (h.app->listData()[0]->text != "Mine, changed") return "memory lost";
            self.pause();
            h.event(SystemEvent::applicationExit);
            if (h.notices->count("saved again") != 1) return "not saved: " + h.notices->all();
            return {};
        },
        true);
    ASSERT_TRUE(run.waitPaused()) << run.finish();
    EXPECT_EQ(storedText(dir, "lists"), R"({"value":[{"text":"Mine","type":"group","id":3}]})");
    readOnly.writableAgain();
    run.resume();
    EXPECT_EQ(run.finish(), "");
    const auto lists = readStoredLists(*storedText(dir, "lists"));
    ASSERT_TRUE(lists);
    EXPECT_EQ(texts(*lists), std::vector<std::string>{"Mine, changed"});
}

// Another program's lock on the store, held until released.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const TempDir& dir) {
        sqlite3_open(dir.file("database.db").c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram() { release(); }
    void release() {
        if (!db) return;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
};

Database::Options virtualWaits(int* waited = nullptr) {
    Database::Options o;
    o.sleep = [waited](int ms) {
        if (waited) *waited += ms;
    };
    return o;
}

// Taps the alert's button with this label.
bool answer(AppHarness& h, const std::string& label) {
    auto w = h.app->alerts().shown().empty() ? nullptr : h.app->alerts().shown().back();
    if (!w) return false;
    for (std::size_t i = 0; i < w->data.size(); ++i) {
        if (w->data[i] != label || !w->_button[i]->graphics) continue;
        const Bounds b = w->_button[i]->graphics->face->screenBounds();
        h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        return true;
    }
    return false;
}

// A store another program holds is never shown as the defaults: the user is asked at once, the
// store is tried again while the question is up, and the lists show as soon as it opens.
TEST(StoreSafety, AStoreInUseAtStartIsAskedAboutAndOpenedOnceFree) {
    TempDir dir;
    // A store of an earlier run: its keyboard language is chosen, so no welcome follows.
    store(dir, {{"lists", R"({"value":[{"text":"Mine"}]})"}, {"lang", R"({"value":9})"}});
    const std::string bytes = TempDir::read(dir.file("database.db"));
    OtherProgram other(dir);
    int waited = 0;
    AppHarness h(dir.str(), {}, virtualWaits(&waited));
    h.startAndSettle();
    h.waitMs(600);
    EXPECT_LE(waited, 1000) << "the start is held up for a moment only";
    const Json asked = h.app->alerts().describe();
    ASSERT_TRUE(asked.is_object()) << "asked at once";
    EXPECT_NE(asked["message"].get<std::string>().find("in use by another program"), std::string::npos);
    EXPECT_EQ(asked["buttons"], Json::array({"Try again", "Quit"}));
    EXPECT_FALSE(h.app->root()) << "no lists are shown that could not be saved";

    // Still held: "Try again" asks again.
    h.waitMs(3000);
    ASSERT_TRUE(answer(h, "Try again"));
    h.waitMs(800);
    EXPECT_FALSE(h.app->root());
    ASSERT_TRUE(h.app->alerts().describe().is_object()) << "asked again";

    EXPECT_TRUE(TempDir::read(dir.file("database.db")) == bytes) << "nothing written while it was held";
    other.release();
    h.waitMs(1500);  // the next try opens it and takes the question away
    EXPECT_TRUE(h.app->alerts().describe().is_null()) << h.app->alerts().describe().dump();
    ASSERT_TRUE(h.app->root());
    EXPECT_EQ(texts(h.app->listData()), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(h.app->lists().active()) << "the root view is on screen";

    h.app->listData()[0]->text = "Mine, changed";
    h.event(SystemEvent::applicationExit);
    EXPECT_EQ(h.app->exitStatus(), 0);
    EXPECT_EQ(storedText(dir, "lists"), R"({"value":[{"text":"Mine, changed"}]})");
}

// An autosave nobody asked for waits for another program's lock only a moment, so the screen
// never freezes for it; it tries again later and gets there once the lock is gone.
TEST(StoreSafety, AnAutosaveUnderAnotherProgramsLockHoldsTheScreenOnlyAMoment) {
    TempDir dir;
    int waited = 0;
    AppHarness h(dir.str(), {}, virtualWaits(&waited));
    h.startAndSettle();
    h.waitMs(5000);
    h.app->listData()[0]->text = "Todos, changed";
    h.app->autoSave().noteActivity();
    OtherProgram other(dir);
    waited = 0;
    h.waitMs(3000);
    EXPECT_GT(waited, 0) << "the autosave ran into the lock";
    EXPECT_LE(waited, Application::kUnaskedSaveWaitMs);
    other.release();
    h.waitMs(AutoSave::kRetryMs + 1000);
    const auto lists = readStoredLists(storedText(dir, "lists").value_or(""));
    ASSERT_TRUE(lists);
    EXPECT_EQ((*lists)[0]->text, "Todos, changed");
}

TEST(StoreSafety, QuittingWhileTheStoreIsInUseLeavesItUntouched) {
    TempDir dir;
    store(dir, {{"lists", R"({"value":[{"text":"Mine"}]})"}});
    const std::string bytes = TempDir::read(dir.file("database.db"));
    {
        OtherProgram other(dir);
        AppHarness h(dir.str(), {}, virtualWaits());
        h.startAndSettle();
        h.waitMs(600);
        ASSERT_TRUE(answer(h, "Quit"));
        h.waitMs(600);
        EXPECT_TRUE(h.host->ended());
        EXPECT_EQ(h.app->exitStatus(), 0) << "nothing was loaded, so nothing is lost";
    }
    EXPECT_TRUE(TempDir::read(dir.file("database.db")) == bytes);
    EXPECT_FALSE(fs::exists(dir.file("database.db.recovery.json")));
}

TEST(StoreSafety, ADamagedStoreIsMovedAsideAndTheUserToldWhere) {
    TempDir dir;
    TempDir::write(dir.file("database.db"), "not a database\n");
    AppHarness h(dir.str());
    h.startAndSettle();
    const std::string moved = h.app->database().movedAsidePath();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(TempDir::read(moved), "not a database\n");
    EXPECT_EQ(h.notices->count("moved aside to " + moved), 1) << h.notices->all();
}

}  // namespace
}  // namespace quillet
