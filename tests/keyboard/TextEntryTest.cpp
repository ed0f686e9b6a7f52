// Editing a row in place: the row comes to the top, the rest dims, the keyboard opens on it; the
// add button chains new items; the edit's end undoes it all and takes away an emptied item.
#include "keyboard/entry/KeyBoard.hpp"

#include <algorithm>
#include <functional>

#include "../list/ListTestSupport.hpp"
#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "foundation/DisplayPool.hpp"
#include "keyboard/MonoKeyboard.hpp"

namespace quillet::testing {
namespace {

struct TextEntry_ : ListFixture {
    KeyBoard& entry() { return h.app->textEntry(); }
    MonoKeyboard& keyboard() { return h.app->keyboard(); }
    std::vector<std::string> texts(const ListNodePtr& list) {
        std::vector<std::string> out;
        for (const auto& c : list->children()) out.push_back(c->text.value_or(""));
        return out;
    }
    // Pulls the open list down by more than a row: a blank item at the top, edited.
    void pullDownToCreate() {
        h.drag(320, 60, 320, 400, 300);
        h.waitMs(800);
    }
    void tapAddButton() {
        const Bounds b = entry().addButton()->group->screenBounds();
        h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        h.waitMs(600);
    }
};

TEST_F(TextEntry_, AnEditDimsTheRestAndItsEndUndimsEverything) {
    auto list = openNewList(5);
    pullDownToCreate();
    ListView& v = active();
    ASSERT_TRUE(entry().isActive());
    EXPECT_TRUE(v.isEditing());
    EXPECT_FALSE(v.isActive());
    EXPECT_TRUE(h.app->inputCapture().active());
    EXPECT_DOUBLE_EQ(lists().brightness(), 0.5);
    const auto edited = entry().editedRow();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->position(), 1);
    for (const auto& r : v.windowRows()) EXPECT_NEAR(r->alpha(), r == edited ? 1 : 0.06, 1e-9);

    h.type("Soap");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_FALSE(entry().isActive());
    EXPECT_FALSE(v.isEditing());
    EXPECT_TRUE(v.isActive());
    EXPECT_FALSE(h.app->inputCapture().active());
    EXPECT_DOUBLE_EQ(lists().brightness(), 1);
    for (const auto& r : v.windowRows()) EXPECT_DOUBLE_EQ(r->alpha(), 1);
    EXPECT_EQ(texts(list)[0], "Soap");
    EXPECT_DOUBLE_EQ(h.app->pool()._pool->y, 0);
}

TEST_F(TextEntry_, TheEditedRowComesToTheTopRowAndTheScrollComesBack) {
    auto list = openNewList(20);
    ListView& v = active();
    v.scrollTo(4 * S());
    v.update();
    // Spread open below the fourth visible row: the new item follows entry 8.
    h.pinch(320, T() + 4 * S() + S() / 2 + S() / 2, 100, 600, 300);
    h.waitMs(1000);
    ASSERT_TRUE(entry().isActive());
    const auto edited = entry().editedRow();
    EXPECT_EQ(edited->position(), 10);
    EXPECT_NEAR(edited->y(), 0, 1e-6);  // the top row of the screen
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_NEAR(v.scroll(), 4 * S(), 1e-6);
    EXPECT_EQ(list->childCount(), 20u);  // left empty: taken away again
}

TEST_F(TextEntry_, TheAddButtonFollowsTheTextAndChainsNewItemsInReverseOrder) {
    auto list = openNewList(3);
    pullDownToCreate();
    const auto& add = entry().addButton();
    EXPECT_FALSE(add->isShown());  // an empty text has none
    h.type("a");
    EXPECT_TRUE(add->isShown());
    h.key(DesktopKey::Backspace);
    EXPECT_FALSE(add->isShown());
    h.type("a");
    h.waitMs(300);
    tapAddButton();
    EXPECT_TRUE(keyboard().textObject() != nullptr);
    EXPECT_EQ(entry().editedRow()->position(), 1);
    EXPECT_TRUE(keyboard().uppercaseKey()->isSelected());  // the next item starts in capitals
    h.type("b");
    h.waitMs(300);
    tapAddButton();
    const auto now = texts(list);
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 3),
              (std::vector<std::string>{"", "B", "A"}));  // each begins in capitals
    h.key(DesktopKey::Return);
    h.waitMs(1500);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"B", "A", "Item 1", "Item 2", "Item 3"}));
}

TEST_F(TextEntry_, AnEditedItemKeepsItsTextWhileTheAddButtonShowsAfterAQuarterSecond) {
    openNewList(3);
    pullDownToCreate();
    h.type("Milk");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    // An edit of a row that already has a text offers the add button 250 ms in.
    ListView& v = active();
    auto row = v.windowRows()[0];
    entry().setFocus(*row, v);
    const GroupPtr& add = entry().addButton()->group;
    h.waitMs(200);
    EXPECT_LE(add->xScale, 0.011);
    EXPECT_FALSE(row->checksCovered());
    h.waitMs(100);
    EXPECT_TRUE(row->checksCovered());  // the button takes the check box's place as it grows
    h.waitMs(300);
    EXPECT_DOUBLE_EQ(add->xScale, 1);
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_FALSE(row->checksCovered());
    EXPECT_EQ(row->node()->text, "Milk");
}

TEST_F(TextEntry_, AListNamedEmptyIsRemovedOnlyAfterAYesAndANoBringsItsNameBack) {
    tapRow("My lists");
    ListView& myLists = active();
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    entry().setFocus(*shopping, myLists);
    h.waitMs(600);
    EXPECT_FALSE(entry().addButton()->isShown());  // lists are named without the add button
    for (int i = 0; i < 13; ++i) h.key(DesktopKey::Backspace);
    EXPECT_EQ(shopping->node()->text, "");
    h.key(DesktopKey::Return);
    h.waitMs(800);
    auto window = h.app->alerts().instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->text, "The list contains 7 items. Do you want to delete this list?");
    h.app->alerts().cancel();  // "No", the last button
    h.waitMs(800);
    EXPECT_EQ(shopping->node()->text, "Shopping list");
    EXPECT_EQ(h.app->listData().size(), 4u);

    entry().setFocus(*shopping, myLists);
    h.waitMs(600);
    for (int i = 0; i < 13; ++i) h.key(DesktopKey::Backspace);
    h.key(DesktopKey::Return);
    h.waitMs(800);
    window = h.app->alerts().instance();
    ASSERT_TRUE(window);
    const Bounds yes = window->_button[0]->graphics->face->screenBounds();
    h.tap(320, (yes.yMin + yes.yMax) / 2);
    h.waitMs(1200);
    EXPECT_EQ(h.app->listData().size(), 3u);
    for (const auto& l : h.app->listData()) EXPECT_NE(l->text, "");
}

// With the alert buttons taken by another question, the removal cannot ask: the list is kept as
// on "No", its view comes back to rest, and the next removal asks again.
TEST_F(TextEntry_, ARemovalThatCannotAskKeepsTheListAndTheViewComesBackToRest) {
    tapRow("My lists");
    ListView& myLists = active();
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    auto emptyTheName = [&] {
        entry().setFocus(*shopping, myLists);
        h.waitMs(600);
        for (int i = 0; i < 13; ++i) h.key(DesktopKey::Backspace);
        ASSERT_EQ(shopping->node()->text, "");
        h.key(DesktopKey::Return);
    };
    emptyTheName();
    auto other = h.app->alerts().show("Something else", {"A", "B", "C", "D"});
    ASSERT_TRUE(other);
    h.waitMs(800);
    EXPECT_EQ(h.app->alerts().shown().size(), 1u) << "only the other question is on screen";
    EXPECT_EQ(h.app->alerts().instance(), other);
    EXPECT_EQ(shopping->node()->text, "Shopping list");
    EXPECT_EQ(h.app->listData().size(), 4u);
    EXPECT_FALSE(myLists.isAnimating());
    EXPECT_FALSE(lists().handOvers().isRemoving(myLists));
    EXPECT_TRUE(myLists.isActive());
    EXPECT_DOUBLE_EQ(shopping->x(), 0);

    h.app->alerts().cancel();
    h.waitMs(400);
    emptyTheName();
    h.waitMs(800);
    auto asked = h.app->alerts().instance();
    ASSERT_TRUE(asked);
    EXPECT_NE(asked, other);
    EXPECT_EQ(asked->text, "The list contains 7 items. Do you want to delete this list?");
    EXPECT_TRUE(lists().handOvers().isRemoving(myLists));
    h.app->alerts().cancel();
    h.waitMs(800);
    EXPECT_EQ(shopping->node()->text, "Shopping list");
    EXPECT_FALSE(myLists.isAnimating());
    EXPECT_FALSE(lists().handOvers().isRemoving(myLists));
}

TEST_F(TextEntry_, ThePhonesBackKeyOnlySendsTheKeyboardOrTheQuestionAway) {
    auto list = openNewList(3);
    pullDownToCreate();
    h.type("Tape");
    ASSERT_TRUE(h.host->key("back"));  // handled: nothing else hears it
    h.waitMs(1000);
    EXPECT_FALSE(entry().isActive());
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_EQ(list->children()[0]->text, "Tape");
    EXPECT_EQ(lists().active()->node(), list);  // the list stays open

    int answer = 0;
    auto window = h.app->alerts().show("Really?", {"Yes", "No"});
    window->addEventListener(AlertEvent::onClick, this,
                             [&](const Event& e) { answer = e.value.value_or(0); });
    h.waitMs(600);
    ASSERT_TRUE(h.host->key("back"));
    h.waitMs(600);
    EXPECT_EQ(answer, 2);
    EXPECT_FALSE(h.app->inputCapture().active());
    EXPECT_TRUE(h.host->key("back"));  // nothing holds the screen: the tools bar takes the key
}

// An edit can begin in a list that is no longer on screen (an item made by a timer after another
// list opened over its own); its end still ends the editing of that list.
TEST_F(TextEntry_, AnEditEndsInItsOwnListWhateverListIsOnScreen) {
    tapRow("My lists");
    ListView& myLists = active();
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    tapRow("Shopping list", 800);
    ASSERT_NE(&active(), &myLists);
    entry().setFocus(*shopping, myLists);
    h.waitMs(600);
    EXPECT_TRUE(myLists.isEditing());
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    for (const auto& v : lists().views()) EXPECT_FALSE(v->isEditing()) << v->node()->text.value_or("");
    EXPECT_FALSE(entry().isClosing());
    EXPECT_TRUE(active().isActive());
}

// Once the keyboard has gone the list slides back for a moment before its edit is over. A pinch
// or a tap in that moment opens or closes lists, which stops the list's own animations; the
// edit must end all the same: no list stays editing, and the one on screen takes touches.
struct SlideBackCase {
    const char* name;
    std::function<void(TextEntry_&)> act;
    const char* onScreen;  // the list shown afterwards ("" for the root's)
};

void PrintTo(const SlideBackCase& c, std::ostream* os) {
    *os << c.name;
}

class EditEndsDuringASlideBack : public TextEntry_, public ::testing::WithParamInterface<SlideBackCase> {};

TEST_P(EditEndsDuringASlideBack, NoListIsLeftEditing) {
    const SlideBackCase& c = GetParam();
    tapRow("My lists");
    ListView& myLists = active();
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    entry().setFocus(*shopping, myLists);
    h.waitMs(600);
    h.type("!");
    h.key(DesktopKey::Return);
    h.waitMs(260);  // the keyboard is down; the list is still sliding back
    ASSERT_FALSE(h.app->inputCapture().active());
    ASSERT_TRUE(myLists.isEditing());
    c.act(*this);
    h.waitMs(1500);
    EXPECT_EQ(active().node()->text.value_or(""), c.onScreen);
    for (const auto& v : lists().views()) EXPECT_FALSE(v->isEditing()) << v->node()->text.value_or("");
    EXPECT_FALSE(entry().isClosing());
    EXPECT_TRUE(active().isActive());
    EXPECT_EQ(shopping->node()->text, "Shopping list!");
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, EditEndsDuringASlideBack,
    ::testing::Values(
        // Two fingers closing "My lists", lifted before it is far enough to close: it stays.
        SlideBackCase{"APinchGivenUp", [](TextEntry_& t) { t.h.pinch(320, 600, 500, 400, 60); }, "My lists"},
        SlideBackCase{"APinchThatClosesTheList", [](TextEntry_& t) { t.h.pinch(320, 600, 500, 60, 300); },
                      ""},
        // On the part of the row that has come out below the tools bar.
        SlideBackCase{"ATapThatOpensAList",
                      [](TextEntry_& t) {
                          t.h.tap(320, std::max(t.rowY("Shopping list!"), t.T() + 2));
                          t.h.frame();
                      },
                      "Shopping list!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::testing
