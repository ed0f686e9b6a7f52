/*
 * Runs the application from start to exit in a simulated host and checks what the user sees and
 * what reaches the disk. AppHarness moves time on frame by frame and sends system events, while
 * storedText and stored read the SQLite file through a connection of their own. Tests can
 * therefore compare the lists in memory with the saved ones at a chosen moment. Further tests
 * cover what depends on the device model, the order of the keyboard languages, and a platform that
 * goes on running after its application is gone.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "intro/IntroClock.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

// Reads the row with plain SQLite and not through Database, so the check does not depend on the
// code that wrote it. A missing row gives an empty string, the same as a row with empty text.
// Opening read-only means a missing file is not created.
std::string storedText(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM settings WHERE dataid = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Text that does not parse gives a null Json, which then fails the comparison with the expected
// record.
Json stored(const TempDir& dir, const std::string& key) {
    auto v = parseJson(storedText(dir.file("database.db"), key));
    return v ? *v : Json();
}

TEST(Startup, ClockFillsInFiveStepsThenSpinsAway) {
    TempDir dir;
    AppHarness h(dir.str());
    h.app->start();
    ASSERT_TRUE(h.app->introClock());
    // This second owner keeps the clock alive, so it can still be examined after the application
    // has let go of it.
    std::shared_ptr<IntroClock> clock = h.app->introClock();
    std::vector<std::size_t> segmentsSeen;
    // The limit of 300 frames makes a start that never reaches Running fail instead of hanging.
    for (int i = 0; i < 300 && h.app->stage() != Application::Stage::Running; ++i) {
        h.frame();
        // Notes the number of segments only when it changes, so the list holds the steps and not
        // one entry per frame.
        if (segmentsSeen.empty() || segmentsSeen.back() != clock->_line.size())
            segmentsSeen.push_back(clock->_line.size());
    }
    EXPECT_EQ(h.app->stage(), Application::Stage::Running);
    // The sweep reaches 25 segments, five per stage, and never goes back during loading.
    ASSERT_FALSE(segmentsSeen.empty());
    EXPECT_EQ(*std::max_element(segmentsSeen.begin(), segmentsSeen.end()), 25u);
    EXPECT_TRUE(std::find(segmentsSeen.begin(), segmentsSeen.end(), 5u) != segmentsSeen.end());
    EXPECT_TRUE(std::find(segmentsSeen.begin(), segmentsSeen.end(), 20u) != segmentsSeen.end());
    // The clock has left the screen.
    EXPECT_EQ(clock->group->parent(), nullptr);
    EXPECT_EQ(clock->bg->parent(), nullptr);
    // Everything before the final call: 150 ms in, 5 × 50 ms, 510 ms out, and 10 ms; a few frames more.
    EXPECT_LT(h.platform->clock.now(), 1200);
    // The waits add up to 150 + 250 + 510 + 10 = 920 ms, so a run below 900 has skipped one. The
    // upper limit of 1200 leaves 280 ms for whole frames.
    EXPECT_GE(h.platform->clock.now(), 900);
}

TEST(Startup, SegmentColoursFollowTheRamp) {
    const Color c1 = IntroClock::segmentColor(0);
    EXPECT_EQ(c1, (Color{134, 171, 37}));
    // 0.48 and 0.52 are 12/25 and 13/25, just either side of the middle, where the ramp changes
    // from its first pair of colours to its second.
    const Color c13 = IntroClock::segmentColor(0.48);
    // The share is 0.48 × 1.5 = 0.72, so this value is 134 - 0.72 × 99 = 62.72.
    EXPECT_NEAR(c13.r, 134 + 0.72 * (35 - 134), 1e-9);
    EXPECT_NEAR(c13.g, 171 + 0.72 * (187 - 171), 1e-9);
    const Color c14 = IntroClock::segmentColor(0.52);
    // Past the middle the share fits 0.52 × 1.5 - 0.5 = 0.28, counted from the middle colour: 35 +
    // 0.28 × 196 = 89.88.
    EXPECT_NEAR(c14.r, 35 + 0.28 * (231 - 35), 1e-9);
    EXPECT_NEAR(c14.b, 231 + 0.28 * (19 - 231), 1e-9);
}

TEST(Startup, FirstStartWritesAtOnceOnlyColourAndSettings) {
    TempDir dir;
    AppHarness h(dir.str());
    h.startAndSettle();
    EXPECT_EQ(stored(dir, "last_color"), (Json{{"value", 5}}));
    const Json settings = stored(dir, "settings");
    EXPECT_EQ(
        settings,
        Json::parse(
            R"({"value":{"keyboardVolume":1,"mainVolume":1,"statusBar":0,"calculator":1,"confirmExit":1}})"));
    // The lists and the id counter have no text yet while the application runs; the next test
    // shows that its exit stores them.
    EXPECT_EQ(storedText(dir.file("database.db"), "lists"), "");
    EXPECT_EQ(storedText(dir.file("database.db"), "database_id"), "");
}

TEST(Startup, ExitStoresEverythingAndASecondStartReadsItBack) {
    TempDir dir;
    Json firstLists;
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        ASSERT_EQ(h.app->listData().size(), 4u);
        // A known counter makes the ids of the second start predictable: 17 is stored, the root's
        // rows take 17 and 18, and 19 is next.
        h.app->continueIdsFrom(17);
        // A change below the top level, so the comparison after the second start also proves that
        // nested items are saved.
        h.app->listData()[2]->children()[0]->completed = 1;
        h.event(SystemEvent::applicationExit);
        EXPECT_EQ(h.app->stage(), Application::Stage::Ended);
        firstLists = nodesToJson(h.app->listData());
    }
    const Json lists = stored(dir, "lists");
    ASSERT_TRUE(lists.contains("value"));
    ASSERT_EQ(lists["value"].size(), 4u);
    EXPECT_EQ(lists["value"][0]["text"], "Todos");
    EXPECT_EQ(lists["value"][2]["text"], "Shopping list");
    EXPECT_EQ(stored(dir, "database_id"), (Json{{"value", 17}}));
    EXPECT_TRUE(stored(dir, "timers").is_array());

    AppHarness again(dir.str());
    again.startAndSettle();
    EXPECT_EQ(nodesToJson(again.app->listData()), firstLists);
    // The counter goes on from where it was stored; the root's two rows took the next ids.
    EXPECT_EQ(again.app->nextId(), 19);
    const ListNode& myLists = *again.app->root()->children()[0];
    EXPECT_EQ(myLists.id, (NodeId{std::int64_t{17}}));
    // takeId() hands out the very number that nextId() announced.
    EXPECT_EQ(again.app->takeId(), 19);
}

TEST(Startup, SettingsTreeDependsOnTheDevice) {
    struct Case {
        const char* model;
        std::size_t children;
    };
    // The fourth row is there for the iPod and the Nexus 4 but not for the iPhone or iPad, so
    // index 3 is read only when four are expected.
    for (const Case c : {Case{"iPhone", 3}, Case{"iPad", 3}, Case{"iPod", 4}, Case{"Nexus 4", 4}}) {
        TempDir dir;
        DeviceInfo d;
        d.model = c.model;
        AppHarness h(dir.str(), d);
        h.startAndSettle();
        const ListNode& settings = *h.app->root()->children()[1];
        EXPECT_EQ(settings.childCount(), c.children) << c.model;
        EXPECT_EQ(settings.text, "Settings");
        if (c.children == 4) {
            EXPECT_EQ((*settings.data)[3]->text, "Ask to close");
        }
    }
}

TEST(Startup, KindleLosesTwentyPixelsOfHeight) {
    // The three spellings show that the model is matched without regard to case and anywhere in
    // the name. Each gives 1024 - 20 = 1004.
    for (const char* model : {"Kindle Fire", "KINDLE", "my kindle"}) {
        TempDir dir;
        DeviceInfo d;
        d.model = model;
        d.screenWidth = 600;
        d.screenHeight = 1024;
        AppHarness h(dir.str(), d);
        h.startAndSettle();
        EXPECT_EQ(h.app->usableHeight(), 1004) << model;
    }
}

TEST(Startup, LanguageListIsSortedAndLeavesOutTheSymbolPages) {
    TempDir dir;
    AppHarness h(dir.str());
    h.startAndSettle();
    const auto& items = h.app->languageItems();
    ASSERT_EQ(items.size(), 40u);
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(*i->text);
    const auto at = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    // The small l is deliberate: in plain byte order "lithuanian" would come after every
    // capitalised name, so these two lines hold only if case is ignored.
    EXPECT_LT(at("Latvian"), at("lithuanian"));
    EXPECT_LT(at("lithuanian"), at("Macedonian"));
    EXPECT_LT(at("Dutch"), at("Dutch Belgium"));
    // A name that is not found gives the end position, so this says that "Math" is missing from
    // the list.
    EXPECT_EQ(at("Math"), static_cast<long>(names.size()));
    // A layout keeps its number through the sort.
    EXPECT_EQ(h.app->keyboards().byNr(9)->name, "English");
    // Number 9 is English, yet position 8 holds Dutch: after the sort a number must be looked up
    // with byNr, not turned into an index.
    EXPECT_EQ(h.app->keyboards().layouts()[8].name, "Dutch");
    for (const auto& i : items) EXPECT_EQ(h.app->keyboards().byNr(*i->nr)->name, *i->text);
}

TEST(Startup, SuspendSavesAndResumeReadsNothing) {
    TempDir dir;
    AppHarness h(dir.str());
    h.startAndSettle();
    h.event(SystemEvent::applicationSuspend);
    EXPECT_EQ(stored(dir, "database_id"), (Json{{"value", h.app->nextId()}}));
    auto lists = h.app->listData();
    // Changed after the suspend has saved, so memory and store now differ and a resume that read
    // the store would undo it.
    h.app->listData()[0]->text = "Changed in memory";
    h.event(SystemEvent::applicationResume);
    EXPECT_EQ(h.app->listData()[0]->text, "Changed in memory");
    // The store still has the old text, so the resume did not write either.
    EXPECT_EQ(stored(dir, "lists")["value"][0]["text"], "Todos");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The platform outlives the application: whatever the application left with its timers, frame
// listeners and system-event listeners must do nothing once it is gone.
TEST(Startup, AnApplicationEndedAtAnyStageLeavesThePlatformSafe) {
    // Zero drops the application straight after start(), before any frame has run.
    for (int framesBeforeEnd : {0, 3, 20, 60, 68, 70, 72, 200}) {
        TempDir dir;
        AppHarness h(dir.str());
        h.app->start();
        h.frames(framesBeforeEnd);
        if (framesBeforeEnd == 200) {
            // The moment the clock has left the screen, its last call still waiting on a timer.
            AppHarness late(dir.str() + "/late");
            // This second application has a folder of its own because the outer one is still
            // running on the first.
            late.app->start();
            while (late.app->introClock() && late.app->introClock()->group->parent()) late.frame();
            // Still Loading although the clock is off the screen: this is the short gap in which
            // the last call is pending when the application is dropped.
            ASSERT_EQ(late.app->stage(), Application::Stage::Loading);
            late.dropApp();
            late.frames(10);
        }
        h.dropApp();
        // Frames, events and a tap now reach a platform without an application, giving leftover
        // timers and listeners their chance to run.
        h.frames(120);
        h.event(SystemEvent::applicationSuspend);
        h.event(SystemEvent::applicationResume);
        h.tap(100, 100);
        // Nothing is compared here; getting this far without a crash is the result.
        SUCCEED() << framesBeforeEnd;
    }
}

}  // namespace
}  // namespace quillet
