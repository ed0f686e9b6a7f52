#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "intro/IntroClock.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/FolderClaim.hpp"
#include "shell/store/IdleSave.hpp"
#include "shell/store/TextDigest.hpp"
#include "support/AppHarness.hpp"
#include "support/RecordedNotices.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

TEST(TextDigest, TheSameBytesCutAnywhereGiveOneDigest) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "{\"text\":\"Item " + std::to_string(i * 7919) + "\"},";
    const auto whole = TextDigest::of(text);
    for (std::size_t piece : {1u, 3u, 7u, 8u, 9u, 31u, 32u, 33u, 64u, 1000u}) {
        TextDigest d;
        for (std::size_t at = 0; at < text.size(); at += piece)
            d.add(std::string_view(text).substr(at, piece));
        EXPECT_EQ(d.value(), whole) << "pieces of " << piece;
    }
    // Texts that differ by one byte, by its place or only by trailing zero bytes differ.
    std::string changed = text;
    changed[text.size() / 2] ^= 1;
    EXPECT_NE(TextDigest::of(changed), whole);
    EXPECT_NE(TextDigest::of(text + std::string(1, '\0')), whole);
    EXPECT_NE(TextDigest::of("ab"), TextDigest::of("ba"));
    const std::string x(32, 'x'), y = std::string(31, 'y') + "x";
    EXPECT_NE(TextDigest::of(x + y), TextDigest::of(y + x));  // whole stripes in another order
    EXPECT_NE(TextDigest::of(""), TextDigest::of(std::string(1, '\0')));
}

TEST(BackgroundJob, RunsAtOnceOrOnItsThreadAndIsDoneAfterWaiting) {
    for (auto mode : {BackgroundJob::Mode::atOnce, BackgroundJob::Mode::onThread}) {
        BackgroundJob job(mode);
        int result = 0;
        job.start([&] { result = 42; });
        if (mode == BackgroundJob::Mode::atOnce) {
            EXPECT_FALSE(job.running());
        }
        job.wait();
        EXPECT_FALSE(job.running());
        EXPECT_EQ(result, 42);
        job.start([&] { result = 7; });  // a second job after the first
        job.wait();
        EXPECT_EQ(result, 7);
    }
}

// Lists of items, this many nodes in all, written as the store holds them.
std::string storedLists(int lists, int itemsEach) {
    std::string t = "{\"value\":[";
    int id = 1;
    for (int l = 0; l < lists; ++l) {
        if (l) t += ',';
        t += "{\"text\":\"List " + std::to_string(l) +
             "\",\"type\":\"group\",\"id\":" + std::to_string(id++) +
             ",\"color\":" + std::to_string(l % 11 + 1) + ",\"completed\":0,\"data\":[";
        for (int i = 0; i < itemsEach; ++i) {
            if (i) t += ',';
            t += "{\"text\":\"Item " + std::to_string(i) +
                 "\",\"type\":\"checkbox\",\"id\":" + std::to_string(id++) + ",\"completed\":0}";
        }
        t += "]}";
    }
    return t + "]}";
}

// A store of 120,000 items: its idle save takes several slices.
struct LargeStore : ::testing::Test {
    TempDir dir;
    std::string lists = storedLists(4, 30000);

    void SetUp() override {
        Database db;
        db.init(dir.str());
        ASSERT_TRUE(db.setText("lists", lists));
        ASSERT_TRUE(db.setText("database_id", "{\"value\":120005}"));
    }
    std::string stored() {
        Database db;
        db.init(dir.str());
        return db.storedText("lists").value_or("");
    }
    static std::string inMemory(AppHarness& h) { return h.app->stateTexts()[0].second; }
    // A change of the user's, as the model holds it, noticed as any touch is.
    static void change(AppHarness& h, const std::string& text) {
        h.app->listData()[2]->children()[12345]->text = text;
        h.app->autoSave().noteActivity();
    }
};

TEST_F(LargeStore, AnUnchangedStateIsNotWrittenAgain) {
    AppHarness h(dir.str());
    h.startAndSettle();
    h.waitMs(5000);
    EXPECT_EQ(stored(), lists);  // byte for byte as it was, though read and written here afresh
    EXPECT_FALSE(h.app->autoSave().pending());
}

TEST_F(LargeStore, TheIdleSaveWritesItsTextASliceAFrame) {
    AppHarness h(dir.str());
    h.startAndSettle();
    h.waitMs(3000);
    change(h, "Changed");
    h.waitMs(AutoSave::kIdleMs);
    int frames = 0;
    for (; h.app->autoSave().underway() && frames < 100; ++frames) {
        EXPECT_EQ(stored(), lists) << "written before the text was whole, frame " << frames;
        h.frame();
    }
    // 120,000 nodes: a few slices, each a frame apart.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 8);
    EXPECT_FALSE(h.app->autoSave().underway());
    EXPECT_EQ(stored(), inMemory(h));
    EXPECT_NE(stored().find("\"Changed\""), std::string::npos);
}

TEST_F(LargeStore, ATouchWhileTheTextIsMadeDropsItAndTheNextQuietSavesTheNewerState) {
    AppHarness h(dir.str());
    h.startAndSettle();
    h.waitMs(3000);
    change(h, "First");
    h.waitMs(AutoSave::kIdleMs);
    ASSERT_TRUE(h.app->autoSave().underway());
    change(h, "Second");  // between two slices
    EXPECT_FALSE(h.app->autoSave().underway());
    h.frames(10);
    EXPECT_EQ(stored(), lists);  // the half-made text never reached the store
    h.waitMs(AutoSave::kIdleMs + 500);
    EXPECT_EQ(stored(), inMemory(h));
    EXPECT_NE(stored().find("\"Second\""), std::string::npos);
}

TEST_F(LargeStore, SuspendAndExitWhileTheTextIsMadeSaveTheWholeState) {
    for (SystemEvent event : {SystemEvent::applicationSuspend, SystemEvent::applicationExit}) {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.waitMs(3000);
        const std::string text = event == SystemEvent::applicationSuspend ? "Suspended" : "Ended";
        change(h, text);
        h.waitMs(AutoSave::kIdleMs);
        ASSERT_TRUE(h.app->autoSave().underway());
        h.event(event);
        EXPECT_NE(stored().find("\"" + text + "\""), std::string::npos);
        EXPECT_EQ(stored(), inMemory(h));
        h.event(SystemEvent::applicationExit);
        lists = stored();
    }
}

// In a window, the lists are read and written on a thread of their own.
TEST_F(LargeStore, OnItsOwnThreadTheStoreIsReadAndWrittenTheSame) {
    AppHarness h(dir.str(), {}, {}, BackgroundJob::Mode::onThread);
    h.host->start();
    // How many frames the read takes depends on the machine; the store is then waited for.
    for (int i = 0; i < 2000 && h.app->stage() != Application::Stage::Running; ++i) {
        h.frame();
        h.app->settleStore();
    }
    h.passWelcome();
    ASSERT_EQ(h.app->stage(), Application::Stage::Running);
    EXPECT_EQ(inMemory(h), lists);
    h.waitMs(3000);
    EXPECT_EQ(stored(), lists);
    change(h, "Threaded");
    h.waitMs(AutoSave::kIdleMs);
    // Whether the write is done yet depends on the machine; a suspend waits for it.
    h.event(SystemEvent::applicationSuspend);
    EXPECT_FALSE(h.app->autoSave().underway());
    EXPECT_EQ(stored(), inMemory(h));
    EXPECT_NE(stored().find("\"Threaded\""), std::string::npos);
    h.event(SystemEvent::applicationExit);
}

// Closing the window while the lists are still read: the start goes no further, and the store
// keeps what it held.
TEST_F(LargeStore, AnExitWhileTheListsAreReadEndsTheStart) {
    AppHarness h(dir.str(), {}, {}, BackgroundJob::Mode::onThread);
    h.host->start();
    for (int i = 0; i < 100 && h.app->introClock() && h.app->introClock()->value < 0.2; ++i) h.frame();
    h.event(SystemEvent::applicationExit);
    h.frames(200);
    EXPECT_EQ(h.app->stage(), Application::Stage::Ended);
    EXPECT_FALSE(h.app->root());
    EXPECT_EQ(stored(), lists);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A store with a page inside the lists' text scribbled over, its first pages left whole.
std::string damagedDeepInside(const TempDir& dir) {
    {
        Database db;
        db.init(dir.str());
        db.setData("lists", Json{{"value", std::string(40000, 'x')}});
        db.setData("settings", Json{{"value", Json::object()}});
    }
    std::string bytes = TempDir::read(dir.file("database.db"));
    for (std::size_t i = 4 * 4096; i < 5 * 4096; ++i) bytes[i] = static_cast<char>(i * 31);
    TempDir::write(dir.file("database.db"), bytes);
    return bytes;
}

TEST(StoreCheck, EveryPageIsCheckedOnlyWhenAskedAndAReadThatFailsSaysSo) {
    {
        TempDir dir;
        const std::string bytes = damagedDeepInside(dir);
        Database db;
        db.init(dir.str());  // after a run that did not close it: every page is read
        ASSERT_FALSE(db.movedAsidePath().empty());
        EXPECT_TRUE(TempDir::read(db.movedAsidePath()) == bytes);
    }
    {
        TempDir dir;
        const std::string bytes = damagedDeepInside(dir);
        Database db;
        db.checkEveryPageAtOpen(false);  // closed cleanly last time: only its first page is looked at
        db.init(dir.str());
        EXPECT_TRUE(db.movedAsidePath().empty());
        EXPECT_FALSE(db.readFailed());
        EXPECT_FALSE(db.storedText("lists"));
        // Nothing is written over what could not be read, and the next start checks every page.
        EXPECT_TRUE(db.readFailed());
        EXPECT_EQ(db.access(), Database::Access::Unreadable);
        EXPECT_FALSE(db.setText("lists", "{\"value\":[]}"));
        db.close();
        EXPECT_TRUE(TempDir::read(dir.file("database.db")) == bytes);
    }
}

// Whether the last run on a folder closed its store is kept in the lock file beside it.
TEST(StoreCheck, TheFolderKnowsWhetherItsLastRunEndedCleanly) {
    TempDir dir;
    RecordedNotices notices;
    struct Run {
        bool endsCleanly;
        bool expectCleanBefore;
    };
    // A folder never claimed is not known to be clean; then each run learns how the last ended.
    const Run runs[] = {{true, false}, {true, true}, {false, true}, {true, false}, {true, true}};
    int i = 0;
    for (const Run& run : runs) {
        FolderClaim claim(dir.str(), notices);
        ASSERT_TRUE(claim.claim());
        EXPECT_EQ(claim.lastRunEndedCleanly(), run.expectCleanBefore) << "run " << i;
        if (run.endsCleanly) claim.endedCleanly();
        ++i;
    }
}

// A run that ends by its exit leaves the store known clean; one killed midway does not.
TEST(StoreCheck, AnExitEndsCleanlyAndAKillDoesNot) {
    TempDir dir;
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.event(SystemEvent::applicationExit);
    }
    {
        RecordedNotices notices;
        FolderClaim claim(dir.str(), notices);
        ASSERT_TRUE(claim.claim());
        EXPECT_TRUE(claim.lastRunEndedCleanly());
    }
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.dropApp();  // gone without its exit, as a killed program is
    }
    RecordedNotices notices;
    FolderClaim claim(dir.str(), notices);
    ASSERT_TRUE(claim.claim());
    EXPECT_FALSE(claim.lastRunEndedCleanly());
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A dump written to a file carries the lists as text, never as a document; it reads back as the
// same record, while the application runs and once it has ended (the store read afresh).
TEST(Dump, TheStreamedDumpReadsAsTheWholeOne) {
    TempDir dir;
    AppHarness h(dir.str());
    h.startAndSettle();
    h.app->listData()[0]->children()[0]->text = "Eggs \"free range\" \xC3\xA9";
    for (bool ended : {false, true}) {
        if (ended) h.host->applicationEvent(SystemEvent::applicationExit);
        std::ostringstream streamed;
        h.host->dump(streamed);
        Json whole = h.host->dump();
        auto read = parseJson(streamed.str());
        ASSERT_TRUE(read) << "not JSON";
        for (const char* since : {"sounds", "addresses"}) {  // what the first dump took
            read->erase(since);
            whole.erase(since);
        }
        // The same values, whatever the order of their keys.
        EXPECT_EQ(nlohmann::json::parse(read->dump()), nlohmann::json::parse(whole.dump()))
            << (ended ? "ended" : "running");
        EXPECT_EQ(read->contains("stored"), ended);
        EXPECT_EQ((*read)["lists"][0]["data"][0]["text"], "Eggs \"free range\" \xC3\xA9");
    }
}

}  // namespace
}  // namespace quillet
