// Making items: pulled down from the top, spread open between rows, the first of an empty list.
#include "list/ItemCreator.hpp"

#include <cmath>

#include "ListTestSupport.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"

namespace quillet::testing {
namespace {

struct ItemCreator_ : ListFixture {
    KeyBoard& entry() { return h.app->textEntry(); }
    ItemCreator& creator() { return h.app->itemCreator(); }
    void endEdit() {
        h.key(DesktopKey::Return);
        h.waitMs(1500);
    }
};

TEST_F(ItemCreator_, OnlyAPullOfAFullRowCreates) {
    auto list = openNewList(3);
    // The list follows the finger under the 0.9 compression: a full row needs S^(1/0.9) pixels.
    const double fullRow = std::pow(S(), 1 / 0.9);
    pull(fullRow - 8);
    EXPECT_EQ(list->childCount(), 3u);
    EXPECT_FALSE(entry().isActive());
    h.waitMs(800);
    EXPECT_NEAR(active().scroll(), 0, 0.5);  // sprung back
    pull(fullRow + 8);
    EXPECT_EQ(list->childCount(), 4u);
    ASSERT_TRUE(entry().isActive());
    EXPECT_EQ(entry().editedRow()->node(), list->children()[0]);
    endEdit();
    EXPECT_EQ(list->childCount(), 3u);  // left empty, taken away
}

TEST_F(ItemCreator_, TheRootAndLockedListsCreateNothing) {
    const std::size_t lists = h.app->listData().size();
    pull(400);
    EXPECT_FALSE(entry().isActive());
    EXPECT_EQ(h.app->listData().size(), lists);
    tapRow("Settings");
    tapRow("Sound");
    const std::size_t sounds = active().node()->childCount();
    pull(400);
    h.pinch(320, 300, 100, 600, 300);
    h.waitMs(800);
    EXPECT_FALSE(entry().isActive());
    EXPECT_EQ(active().node()->childCount(), sounds);
}

TEST_F(ItemCreator_, ABlankItemIsNamedTypedAndDatedWithoutLeadingZeros) {
    openNewList(2);
    const auto record = creator().blankRecord(active());
    EXPECT_EQ(record->text, "");
    EXPECT_EQ(record->name, "listItem");
    EXPECT_TRUE(record->isCheckbox());
    const LocalDateTime t = h.platform->clock.localTime();
    EXPECT_EQ(record->date, std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
                                std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second));
    // In "My lists" a blank record is a list.
    h.pinch(320, 568, 600, 120, 300);
    h.waitMs(700);
    EXPECT_TRUE(creator().blankRecord(active())->isGroup());
}

TEST_F(ItemCreator_, SpreadingOpensAGapThatMakesAnItemOnlyWhenOpenAtTheEnd) {
    auto list = openNewList(6);
    // Closed again before letting go: the rows run back, nothing is made.
    h.pinch(320, T() + 2 * S(), 100, 200, 300, false);
    h.up(1, 320, T() + 2 * S() - 100);
    h.up(2, 320, T() + 2 * S() + 100);
    h.waitMs(800);
    EXPECT_EQ(list->childCount(), 6u);
    EXPECT_FALSE(entry().isActive());
    for (const auto& r : active().windowRows()) EXPECT_NEAR(r->y(), (r->position() - 1) * S(), 1e-6);
    // Spread far: the gap opens and an item is made after the row above the fingers.
    h.pinch(320, T() + 2 * S(), 100, 700, 300);
    h.waitMs(900);
    ASSERT_EQ(list->childCount(), 7u);
    EXPECT_EQ(list->children()[2]->text, "");
    ASSERT_TRUE(entry().isActive());
    EXPECT_EQ(entry().editedRow()->position(), 3);
    h.type("Spread");
    endEdit();
    EXPECT_EQ(list->children()[2]->text, "Spread");
    EXPECT_EQ(list->children()[1]->text, "Item 2");
    EXPECT_EQ(list->children()[3]->text, "Item 3");
}

TEST_F(ItemCreator_, AListOpenedEmptySlidesInItsFirstItemAndEditsIt) {
    auto empty = makeNode("Nothing yet");
    empty->type = NodeKind::group;
    h.app->listData().push_back(empty);
    tapRow("My lists");
    openListFromMyLists("Nothing yet");
    // The placeholder slides in for 300 ms; then the first item is made and edited.
    ASSERT_EQ(empty->childCount(), 1u);
    ASSERT_TRUE(entry().isActive());
    EXPECT_EQ(entry().editedRow()->node(), empty->children()[0]);
    EXPECT_TRUE(h.app->keyboard().isShown());
    h.type("First");
    endEdit();
    EXPECT_EQ(empty->children()[0]->text, "First");
}

// Typed on the computer at once after letting go of a pull: every character goes into the new
// item, the first raised as the keyboard shows.
TEST_F(ItemCreator_, WhatIsTypedWhileANewItemIsOnItsWayGoesIntoIt) {
    for (const double after : {0.0, 17.0, 50.0, 99.0, 100.0, 117.0, 250.0}) {
        SCOPED_TRACE("typed " + std::to_string(after) + " ms after the pull");
        auto list = openNewList(3, "Pulled " + std::to_string(static_cast<int>(after)));
        pull(std::pow(S(), 1 / 0.9) + 8, after);
        h.type("kiwi");
        h.key(DesktopKey::Return);
        h.waitMs(1500);
        ASSERT_EQ(list->childCount(), 4u);
        EXPECT_EQ(list->children()[0]->text, "Kiwi");
        EXPECT_FALSE(entry().isActive());
        for (int closed = 0; closed < 2; ++closed) {  // back to the top
            h.pinch(320, 568, 600, 120, 300);
            h.waitMs(700);
        }
    }

    // A promise nobody keeps lets go of typing: later text is not held for good.
    h.app->keyboard().expectFocus(100);
    h.type("x");
    h.waitMs(200);
    EXPECT_FALSE(h.app->keyboard().expectsFocus());
}

TEST_F(ItemCreator_, AGivenRecordIsInsertedWithoutAnEdit) {
    auto list = openNewList(3);
    auto copy = makeItem("Copy");
    copy->completed = 1;
    const auto row = creator().createNew(active(), 2, copy);
    ASSERT_TRUE(row);
    EXPECT_FALSE(entry().isActive());
    EXPECT_EQ(list->children()[1], copy);
    EXPECT_EQ(list->completed, 1);  // the list counts the ticked copy
    EXPECT_FALSE(active().entries().fault(true));
}

// A copy or a row put back at the top of a scrolled list leaves the list where it was; only a
// blank item, edited in the top row, brings the list to its top.
TEST_F(ItemCreator_, OnlyABlankItemAtTheTopScrollsTheListUp) {
    openNewList(40);
    active().scrollTo(6 * S());
    ASSERT_TRUE(creator().createNew(active(), 1, makeItem("Copy")));
    EXPECT_DOUBLE_EQ(active().scroll(), 6 * S());
    ASSERT_TRUE(creator().createNew(active(), 1));
    EXPECT_DOUBLE_EQ(active().scroll(), 0);
}

}  // namespace
}  // namespace quillet::testing
