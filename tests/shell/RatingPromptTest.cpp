/*
 * Starts the whole application on a temporary folder and checks when it asks for a rating, what an
 * answer does and what is stored. The runs share nothing but the database in that folder, so the
 * record with startCount and active carries the state from one start to the next. A test usually
 * seeds that record with storeRating, runs start() with or without a reply, and reads the result
 * back with storedRating. Tests that must look at the open window drive an AppHarness themselves.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "shell/RateManager.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

DeviceInfo iphone() {
    DeviceInfo d;
    d.model = "iPhone";
    d.platformName = "iPhone OS";
    d.screenWidth = 640;
    d.screenHeight = 1136;
    return d;
}

DeviceInfo device(const std::string& model, const std::string& platformName) {
    DeviceInfo d = iphone();
    d.model = model;
    d.platformName = platformName;
    return d;
}

// Opens its own Database on the folder, so it sees what has been saved and not what the
// application holds in memory. It also works while a harness is still running there.
Json storedRating(const TempDir& dir) {
    Database db;
    db.init(dir.str());
    return db.getData(RateManager::kKey);
}

// Stores the text as it stands, so a test can plant a record that is not valid JSON. A failed
// ASSERT here leaves this helper but not the calling test.
void storeRating(const TempDir& dir, const std::string& text) {
    Database db;
    db.init(dir.str());
    ASSERT_TRUE(db.setText(RateManager::kKey, text));
}

// Another alert may be up instead, so the message is compared too. The object check comes first
// because the keys can be looked up only in an object.
bool asked(AppHarness& h) {
    const Json a = h.app->alerts().describe();
    return a.is_object() && a["message"] == RateManager::kQuestion && a["active"] == true;
}

// Taps the front window's button with this label, once it has dropped in.
bool answer(AppHarness& h, const std::string& label) {
    h.waitMs(600);
    auto w = h.app->alerts().instance();
    if (!w) return false;
    for (std::size_t i = 0; i < w->data.size(); ++i) {
        // Labels and buttons share an index. A button without graphics has no bounds to tap and is
        // passed over.
        if (w->data[i] != label || !w->_button[i]->graphics) continue;
        const Bounds b = w->_button[i]->graphics->face->screenBounds();
        h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        h.waitMs(600);
        return true;
    }
    return false;
}

struct Start {
    bool asked = false;
    std::vector<std::string> opened;
};

// One run of the application on the folder: started, answered when asked (an empty answer
// leaves the question up), ended.
Start start(const TempDir& dir, const std::string& reply = "", DeviceInfo d = iphone()) {
    Start s;
    AppHarness h(dir.str(), d);
    h.startAndSettle();
    s.asked = asked(h);
    if (s.asked && !reply.empty()) {
        EXPECT_TRUE(answer(h, reply)) << reply;
    }
    // The exit comes before the addresses are read, so the result covers the run to its end.
    h.event(SystemEvent::applicationExit);
    s.opened = h.platform->system.openedAddresses();
    return s;
}

TEST(RatingPrompt, FirstAskedAtTheSeventhStartWithTheCountSeven) {
    TempDir dir;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(start(dir).asked) << "start " << i;
        EXPECT_EQ(storedRating(dir)["startCount"], i);
    }
    // The seventh run is driven here and not through start(), because the buttons and the saved
    // record are checked while the question is still up.
    AppHarness h(dir.str(), iphone());
    h.startAndSettle();
    ASSERT_TRUE(asked(h));
    EXPECT_EQ(h.app->alerts().describe()["buttons"], Json::array({"Yes", "No, never", "Remind me later"}));
    EXPECT_EQ(storedRating(dir), (Json{{"startCount", 7}, {"active", true}})) << "saved when it is asked";
    h.event(SystemEvent::applicationExit);
    Json dump;
    h.app->writeDump(dump);
    EXPECT_EQ(dump["stored"][RateManager::kKey], (Json{{"startCount", 7}, {"active", true}}));
}

TEST(RatingPrompt, RemindMeLaterAsksAgainAtTheSeventhStartAfter) {
    TempDir dir;
    // One start below the limit: the next start raises 6 to 7 and asks.
    storeRating(dir, R"({"startCount":6,"active":true})");
    ASSERT_TRUE(start(dir, "Remind me later").asked);
    EXPECT_EQ(storedRating(dir), (Json{{"startCount", 0}, {"active", true}}));
    // The answer put the count back to 0, so these starts count 1 to 6 in silence and the one
    // after them reaches 7 again.
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(start(dir).asked) << "start " << i << " after";
    EXPECT_TRUE(start(dir, "Remind me later").asked);
}

TEST(RatingPrompt, TheBackKeyChoosesRemindMeLater) {
    TempDir dir;
    // This start makes the count 10, which shows that the question comes at seven or more and not
    // at exactly seven.
    storeRating(dir, R"({"startCount":9,"active":true})");
    {
        AppHarness h(dir.str(), iphone());
        h.startAndSettle();
        ASSERT_TRUE(asked(h));
        h.waitMs(600);
        EXPECT_TRUE(h.host->key("back"));
        h.waitMs(600);
        EXPECT_FALSE(h.app->alerts().active());
        EXPECT_TRUE(h.platform->system.openedAddresses().empty());
        h.event(SystemEvent::applicationExit);
    }
    EXPECT_EQ(storedRating(dir), (Json{{"startCount", 0}, {"active", true}}));
}

TEST(RatingPrompt, YesAndNoNeverEndTheQuestionsWhileTheStartsAreStillCounted) {
    for (const std::string reply : {"Yes", "No, never"}) {
        SCOPED_TRACE(reply);
        TempDir dir;
        storeRating(dir, R"({"startCount":6,"active":true})");
        const Start answered = start(dir, reply);
        ASSERT_TRUE(answered.asked);
        EXPECT_EQ(answered.opened.size(), reply == "Yes" ? 1u : 0u);
        // Unlike "Remind me later", these answers keep the count at 7 and clear active, which is
        // what silences the later starts.
        EXPECT_EQ(storedRating(dir), (Json{{"startCount", 7}, {"active", false}}));
        for (int count = 8; count <= 10; ++count) {
            const Start later = start(dir);
            EXPECT_FALSE(later.asked);
            EXPECT_TRUE(later.opened.empty());
            EXPECT_EQ(storedRating(dir), (Json{{"startCount", count}, {"active", false}}));
        }
    }
}

TEST(RatingPrompt, YesOpensTheStorePageOfTheDevice) {
    // Fixed ids let the expected addresses be spelled out below. The application's own run uses
    // StoreIds::configured(), so its page is worked out separately.
    const RateManager::StoreIds ids{"284417350", "org.example.lists", "apps.example.com", "shop.example.com"};
    struct Case {
        DeviceInfo device;
        std::optional<std::string> page;
    } cases[] = {
        {iphone(),
         "itms-apps://apps.example.com/WebObjects/MZStore.woa/wa/"
         "viewContentsUserReviews?type=Purple+Software&id=284417350"},
        {device("Nexus 4", "Android"), "market://details?id=org.example.lists"},
        // A Kindle says it runs Android, but Google's store is not there.
        {device("Kindle Fire", "Android"), "http://shop.example.com/gp/mas/dl/android?p=org.example.lists"},
        {device("Desktop", "Linux"), std::nullopt},
        {device("Desktop", "Windows"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.model + " / " + c.device.platformName);
        EXPECT_EQ(RateManager::storePage(c.device, ids), c.page);

        // The application's own prompt, with the build's entries.
        TempDir dir;
        storeRating(dir, R"({"startCount":6,"active":true})");
        const Start s = start(dir, "Yes", c.device);
        const auto page = RateManager::storePage(c.device, RateManager::StoreIds::configured());
        // Where no page exists nothing is asked: "Yes" would lead nowhere.
        EXPECT_EQ(s.asked, page.has_value());
        EXPECT_EQ(s.opened, page ? std::vector<std::string>{*page} : std::vector<std::string>{});
        // The start is counted either way. With a page, "Yes" clears active; on the Linux desktop
        // nothing was asked, so the record is 7 with active still true.
        EXPECT_EQ(storedRating(dir), (Json{{"startCount", 7}, {"active", !page}}));
    }
}

TEST(RatingPrompt, AStoredRecordThatDoesNotReadStartsAfresh) {
    // The first four texts hold no usable count: a string, an array, a negative number and no JSON
    // at all. They are replaced by a count of 1 with active true. The last is a valid number, only
    // huge, and is kept as a count past the limit.
    for (const std::string text :
         {R"({"startCount":"6","active":"no"})", R"([6,false])", R"({"startCount":-3})", R"(not json)",
          R"({"startCount":1e300,"active":true})"}) {
        SCOPED_TRACE(text);
        TempDir dir;
        storeRating(dir, text);
        const Start s = start(dir);
        const Json rec = storedRating(dir);
        EXPECT_EQ(rec["active"], true);
        if (text.find("1e300") != std::string::npos) {
            EXPECT_TRUE(s.asked) << "a huge count still asks";
            // Read as a double because 1e300 fits no integer type; the test asks only that the
            // count stayed large.
            EXPECT_GT(rec["startCount"].get<double>(), 1e6);
        } else {
            EXPECT_FALSE(s.asked);
            EXPECT_EQ(rec["startCount"], 1);
        }
    }
}

// Another program's lock on the store, held until released.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const TempDir& dir) {
        sqlite3_open(dir.file("database.db").c_str(), &db);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
        // that needs one.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram() {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

TEST(RatingPrompt, AStartThatNeverShowsTheListsIsNotCounted) {
    TempDir dir;
    storeRating(dir, R"({"startCount":6,"active":true})");
    {
        // Declared before the harness and so destroyed after it: the store stays locked for the
        // whole run and is free again for the checks below.
        OtherProgram other(dir);
        Database::Options quick;
        // Waits made through this hook return at once, so the locked store costs the test no real
        // time.
        quick.sleep = [](int) {};
        AppHarness h(dir.str(), iphone(), quick);
        h.startAndSettle();
        h.waitMs(600);
        ASSERT_TRUE(h.app->alerts().describe().is_object());
        EXPECT_FALSE(asked(h)) << "the store's question stands alone";
        EXPECT_TRUE(h.host->key("back"));  // "Quit"
        h.waitMs(600);
        EXPECT_TRUE(h.host->ended());
    }
    // Still 6: the run ended at the store's question, before the lists were shown, and left the
    // record alone.
    EXPECT_EQ(storedRating(dir)["startCount"], 6);
    EXPECT_TRUE(start(dir).asked) << "the next start is the seventh";
    EXPECT_EQ(storedRating(dir)["startCount"], 7);
}

}  // namespace
}  // namespace quillet
