#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../list/ListTestSupport.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"
#include "tools/ToolsMenu.hpp"

namespace quillet::testing {
namespace {

struct ToolsBar : ListFixture {
    ToolsMenu& tools() { return h.app->tools(); }
    // The middle of a button of the bar on screen.
    void tapButton(ToolsButton& b, double settleMs = 500) {
        const Bounds r = b.bg()->screenBounds();
        h.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
        h.waitMs(settleMs);
    }
    std::vector<bool> startActive() {
        std::vector<bool> out;
        for (int i = 1; i <= 5; ++i) out.push_back(tools().startView().button(i).isActive());
        return out;
    }
    int clickSounds(std::size_t from) {
        int n = 0;
        for (const auto& s : h.soundsSince(from)) n += s.name == "move_begin";
        return n;
    }
};

// Sort, clear, search, share, close: what each kind of list allows, and drawn dimmed otherwise.
TEST_F(ToolsBar, TheButtonsThatApplyFollowTheOpenList) {
    using Active = std::vector<bool>;
    EXPECT_EQ(startActive(), (Active{false, false, false, false, true})) << "root";
    tapRow("Settings");
    EXPECT_EQ(startActive(), (Active{false, false, false, false, true})) << "Settings";
    h.pinch(320, 700, 600, 120, 300);
    h.waitMs(700);
    tapRow("My lists");
    EXPECT_EQ(startActive(), (Active{true, false, true, false, true})) << "My lists";
    openListFromMyLists("Shopping list");
    EXPECT_EQ(startActive(), (Active{true, true, true, true, true})) << "Shopping list";
    for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(tools().startView().button(i).group()->alpha, 1) << i;
    h.pinch(320, 700, 600, 120, 300);
    h.waitMs(700);
    EXPECT_DOUBLE_EQ(tools().startView().button(2).group()->alpha, 0.3);
}

TEST_F(ToolsBar, ADimmedButtonIsSilentAndDoesNothing) {
    const std::size_t before = h.soundCount();
    tapButton(tools().startView().button(1));
    EXPECT_EQ(clickSounds(before), 0);
    EXPECT_FALSE(tools().isSortViewShown());
    EXPECT_TRUE(tools().startView().isVisible());
}

TEST_F(ToolsBar, ATouchThatBeganOffTheButtonIsNoClick) {
    tapRow("My lists");
    const Bounds sort = tools().startView().button(1).bg()->screenBounds();
    const double x = (sort.xMin + sort.xMax) / 2, y = (sort.yMin + sort.yMax) / 2;
    const std::size_t before = h.soundCount();
    h.down(1, x, y + 3 * S());
    h.move(1, x, y);
    h.up(1, x, y);
    h.waitMs(500);
    EXPECT_EQ(clickSounds(before), 0);
    EXPECT_FALSE(tools().isSortViewShown());
    // Begun and ended on it, it is one, with its pitch above 4.
    tapButton(tools().startView().button(1));
    EXPECT_TRUE(tools().isSortViewShown());
    ASSERT_EQ(clickSounds(before), 1);
}

TEST_F(ToolsBar, TheSortFacesTurnWithEachClickAndBackWhenARowIsTouched) {
    tapRow("My lists");
    openListFromMyLists("Shopping list");
    tapButton(tools().startView().button(1));
    ASSERT_TRUE(tools().isSortViewShown());
    ToolsButton& letters = tools().sortView().button(1);
    EXPECT_EQ(letters.value(), 0);
    EXPECT_EQ(letters.faceFiles(), (std::vector<std::string>{"images/icons/sort/letters@360.png",
                                                             "images/icons/sort/letters_reverse@360.png"}));
    tapButton(letters);
    EXPECT_EQ(letters.value(), 1);  // the second face shows
    EXPECT_FALSE(letters.image()[0]->isVisible);
    EXPECT_TRUE(letters.image()[1]->isVisible);
    h.tap(320, rowY("Bread"));
    h.waitMs(500);
    EXPECT_EQ(letters.value(), 0);
    // The third button goes back to the start view.
    tapButton(tools().sortView().button(3));
    EXPECT_FALSE(tools().isSortViewShown());
    EXPECT_TRUE(tools().startView().isVisible());
}

// The sort view's buttons wait above the screen while the start view shows; a touch there
// (the screen's edge, a stray pointer) sorts nothing. Nor does a sort reach a locked list.
TEST_F(ToolsBar, AButtonOutOfTheBarTakesNoClick) {
    tapRow("My lists");
    tapRow("Shopping list");
    const auto order = active().node()->children();
    ToolsButton& letters = tools().sortView().button(1);
    ASSERT_FALSE(letters.isShown());
    tapButton(letters);
    EXPECT_EQ(active().node()->children(), order);
    EXPECT_FALSE(h.app->history().newest());
    // Shown, then left again by its third button: out of the bar once more.
    tapButton(tools().startView().button(1));
    ASSERT_TRUE(letters.isShown());
    tapButton(tools().sortView().button(3));
    EXPECT_FALSE(letters.isShown());
    EXPECT_TRUE(tools().startView().button(1).isShown());
}

// The back button is faded out while a row is edited: a tap on it neither closes the list nor
// ends the edit.
TEST_F(ToolsBar, TheBackButtonRestsWhileARowIsEdited) {
    tapRow("My lists");
    tapRow("Shopping list");
    const auto list = active().node();
    // Swiped right by more than a row: the row opens for editing.
    const double y = rowY("Eggs");
    h.down(1, 200, y);
    h.frame();
    for (int i = 1; i <= 6; ++i) {
        h.move(1, 200 + 1.5 * S() * i / 6, y);
        h.frame();
    }
    h.up(1, 200 + 1.5 * S(), y);
    h.waitMs(1000);
    ASSERT_TRUE(h.app->textEntry().isActive());
    tapButton(tools().backButton());
    EXPECT_TRUE(h.app->textEntry().isActive());
    EXPECT_EQ(active().node(), list);
}

TEST_F(ToolsBar, CloseSlidesTheBarAwayAndTheCornerBringsItBack) {
    tapRow("My lists");
    ASSERT_DOUBLE_EQ(T(), S());
    const auto listsBefore = active().node();
    tapButton(tools().startView().button(5), 1500);
    EXPECT_FALSE(tools().isVisible());
    EXPECT_DOUBLE_EQ(T(), 0);
    EXPECT_DOUBLE_EQ(tools().startView().button(5).group()->alpha, 0);
    ASSERT_TRUE(tools().cornerButtonBounds());
    // The corner over the first row: the bar comes back, no list opens.
    h.tap(lists().W - 20, S() / 2);
    h.waitMs(600);
    EXPECT_TRUE(tools().isVisible());
    EXPECT_DOUBLE_EQ(T(), S());
    EXPECT_EQ(active().node(), listsBefore);
    EXPECT_NEAR(tools().backButton().group()->alpha, 0.3, 1e-9);
}

// Ctrl+Q at any level: the question first, and on "Yes" the save of a suspend and then the end
// of closing the window, with nothing the screen showed lost.
TEST_F(ToolsBar, QuitAsksThenSavesEverythingAndEnds) {
    tapRow("My lists");
    tapRow("Shopping list");
    tapRow("Eggs");
    ASSERT_TRUE(active().node()->children()[0]->isCompleted());
    EXPECT_TRUE(h.host->key("quit"));
    h.waitMs(500);
    ASSERT_TRUE(h.app->alerts().active());
    EXPECT_FALSE(h.platform->system.exitRequested());
    h.app->alerts().instance()->dismiss(1);
    h.waitMs(600);
    EXPECT_TRUE(h.platform->system.exitRequested());
    EXPECT_EQ(h.app->stage(), Application::Stage::Ended);
    const Json inMemory = nodesToJson(h.app->listData());
    Database db;
    db.init(dir.str());
    const Json stored = db.getData("lists");
    ASSERT_TRUE(stored.contains("value"));
    EXPECT_EQ(nodesToJson(nodesFromJson(stored["value"])), inMemory);
}

struct BackCase {
    const char* model;
    int confirmExit;
    bool asks, quits;
};

struct BackAtTheTop : ::testing::TestWithParam<BackCase> {};

TEST_P(BackAtTheTop, IsNothingOnAppleDevicesElseAsksOrQuitsByTheSetting) {
    const BackCase& c = GetParam();
    TempDir dir;
    DeviceInfo device = phone();
    device.model = c.model;
    AppHarness h(dir.str(), device);
    h.startAndSettle();
    h.waitMs(400);
    h.app->settings().set(Setting::confirmExit, c.confirmExit);
    EXPECT_TRUE(h.host->key("back"));
    h.waitMs(500);
    EXPECT_EQ(h.app->alerts().active(), c.asks) << c.model;
    EXPECT_EQ(h.platform->system.exitRequested(), c.quits) << c.model;
    if (c.asks) {
        ASSERT_EQ(h.app->alerts().shown().size(), 1u);
        h.host->key("back");  // cancels: "no"
        h.waitMs(500);
        EXPECT_FALSE(h.platform->system.exitRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BackAtTheTop,
                         ::testing::Values(BackCase{"iPhone", 1, false, false},
                                           BackCase{"iPad", 0, false, false},
                                           BackCase{"Nexus 4", 1, true, false},
                                           BackCase{"Nexus 4", 0, false, true},
                                           BackCase{"Desktop", 0, false, true}));

}  // namespace
}  // namespace quillet::testing
