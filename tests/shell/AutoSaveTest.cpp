#include <gtest/gtest.h>

#include "foundation/TimeWarp.hpp"
#include "list/ListTestSupport.hpp"
#include "shell/model/ListNodeJson.hpp"

namespace quillet {
namespace {

// Every transaction the store commits or tries, with the moment it started and whether the
// application was idle then.
struct SaveLog {
    struct Save {
        double at;
        bool idle;
    };
    std::vector<Save> saves;

    void attach(AppHarness& h) {
        h.app->database().setWriteHook([this, &h](std::size_t statement) {
            if (statement == 0) saves.push_back({h.platform->clock.now(), h.app->isIdle()});
        });
    }
    std::size_t count() const { return saves.size(); }
};

struct AutoSaveTest : testing::ListFixture {
    SaveLog log;

    void SetUp() override {
        ListFixture::SetUp();
        log.attach(h);
        h.waitMs(5000);  // the first run's defaults reach the store by themselves
    }

    std::string storedLists() {
        Database db;
        db.init(dir.str());
        return db.getText("lists").value_or("");
    }
    std::string inMemory() { return "{\"value\":" + nodesToJsonText(h.app->listData()) + "}"; }
};

TEST_F(AutoSaveTest, AFirstRunWritesTheDefaultsWithoutAnySuspendOrExit) {
    ASSERT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.saves[0].idle);
    EXPECT_EQ(storedLists(), inMemory());
}

TEST_F(AutoSaveTest, AChangeIsSavedTwoSecondsAfterEverythingCameToRest) {
    tapRow("My lists", 0);  // opens it: rows unfold, colours animate
    double lastBusy = h.platform->clock.now();
    for (int i = 0; i < 600; ++i) {
        h.frame();
        if (!h.app->isIdle()) lastBusy = h.platform->clock.now();
    }
    ASSERT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.saves[1].idle);
    EXPECT_GE(log.saves[1].at - lastBusy, AutoSave::kIdleMs - FrameTicker::kFrameMs);
    EXPECT_LT(log.saves[1].at - lastBusy, AutoSave::kIdleMs + 2 * FrameTicker::kFrameMs);
    EXPECT_EQ(storedLists(), inMemory());  // the rows shown gave the lists their ids and colours
}

TEST_F(AutoSaveTest, NeverWhileAFingerIsDown) {
    h.app->listData()[0]->text = "Changed under the finger";
    h.down(1, 320, 900);
    h.waitMs(20000);
    EXPECT_EQ(log.count(), 1u);
    h.up(1, 320, 900);
    const double lifted = h.platform->clock.now();
    h.waitMs(5000);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.saves[1].idle);
    EXPECT_GE(log.saves[1].at - lifted, AutoSave::kIdleMs);
    EXPECT_EQ(storedLists(), inMemory());
}

TEST_F(AutoSaveTest, NeverWhileAnAnimationRuns) {
    struct Box {
        double x = 0;
    };
    auto box = std::make_shared<Box>();
    h.app->listData()[0]->text = "Changed while moving";
    h.app->timeWarp().to(box, {{&Box::x, 100}}, {.time = 10000});
    h.waitMs(10000);
    EXPECT_EQ(log.count(), 1u);
    h.waitMs(2500);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.saves[1].idle);
}

TEST_F(AutoSaveTest, NeverWhileAListScrolls) {
    h.app->listData()[0]->text = "Changed while scrolling";
    // A fling stops 1500 ms after it starts; starting one every half second keeps the list moving.
    for (int i = 0; i < 20; ++i) {
        active().beginScroll();
        h.waitMs(500);
    }
    EXPECT_EQ(log.count(), 1u);
    h.waitMs(4000);
    EXPECT_EQ(log.count(), 2u);
}

TEST_F(AutoSaveTest, TouchesThatChangeNothingWriteNothing) {
    for (int i = 0; i < 5; ++i) {
        h.tap(600, 1100);  // the empty space below the rows
        h.waitMs(3000);
    }
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(AutoSaveTest, AFailedAutosaveIsSaidOnceAndTriedAgainLater) {
    h.app->database().setPageLimit(1);
    for (int i = 0; i < 300; ++i)
        h.app->listData()[3]->children().push_back(makeItem("Guest " + std::to_string(i)));
    h.app->autoSave().noteActivity();
    h.waitMs(2500);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_EQ(h.notices->count("could not be saved"), 1);
    h.waitMs(20000);
    EXPECT_EQ(log.count(), 2u);  // not every two seconds
    h.waitMs(10000);
    EXPECT_EQ(log.count(), 3u);  // but again after a while
    EXPECT_EQ(h.notices->count("could not be saved"), 1);
    h.app->database().setPageLimit(0);
    h.waitMs(30000);
    EXPECT_EQ(log.count(), 4u);
    EXPECT_EQ(h.notices->count("saved again"), 1);
    EXPECT_EQ(storedLists(), inMemory());
}

}  // namespace
}  // namespace quillet
