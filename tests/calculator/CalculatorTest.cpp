// The calculator on a number of an item: opened by a tap on the number's plate, counted with the
// minus and plus buttons, closed by a touch off the row or by itself, and written back.
#include "calculator/row/Calculator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/TotalSum.hpp"
#include "calculator/row/CalculatorBubble.hpp"
#include "list/ListTestSupport.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/store/Database.hpp"

namespace quillet::testing {
namespace {

struct CalculatorTest : ListFixture {
    Calculator& calc() { return h.app->calculator(); }

    // A list of these items, opened, with the numbers of each found as typing them would.
    void openItems(const std::vector<std::string>& texts) {
        auto list = makeNode("Counts");
        list->type = NodeKind::group;
        list->color = 6;
        for (const auto& t : texts) list->children().push_back(makeItem(t));
        h.app->listData().push_back(list);
        tapRow("My lists");
        openListFromMyLists("Counts");
        for (const auto& r : active().windowRows()) r->updateData();
        h.waitMs(100);
    }
    Bounds plate(const std::string& text, std::size_t i = 0) {
        const CalculatorPlate* p = row(text)->graphics()->calculator();
        EXPECT_TRUE(p);
        return p ? p->plates().at(i)->screenBounds() : Bounds{};
    }
    void tapNumber(const std::string& text, std::size_t i = 0) {
        const Bounds b = plate(text, i);
        h.tap((b.xMin + b.xMax) / 2, rowY(text));
        h.waitMs(500);  // the buttons are in
    }
    static double middleX(const Bounds& b) { return (b.xMin + b.xMax) / 2; }
    static double middleY(const Bounds& b) { return (b.yMin + b.yMax) / 2; }
    void press(const CalculatorButton& b, double holdMs = 50) {
        const Bounds r = b.shade()->screenBounds();
        h.down(1, middleX(r), middleY(r));
        h.waitMs(holdMs);
        h.up(1, middleX(r), middleY(r));
        h.frame();
    }
    std::string text(const ListNodePtr& n) { return n->text.value_or(""); }
    int flipsAt(double pitch, std::size_t since) {
        int n = 0;
        const auto& records = h.platform->audio.records();
        for (std::size_t i = since; i < records.size(); ++i)
            if (records[i].name.find("flip") != std::string::npos && records[i].pitch == pitch) ++n;
        return n;
    }
    std::string shownResult() { return calc().resultText() ? calc().resultText()->text() : ""; }
};

TEST_F(CalculatorTest, MinusStopsAtZeroAndTheSecondPressIsSilent) {
    openItems({"Eggs 1"});
    auto node = row("Eggs 1")->node();
    tapNumber("Eggs 1");
    ASSERT_TRUE(calc().isActive());
    EXPECT_TRUE(h.app->inputCapture().active());
    EXPECT_FALSE(node->isCompleted());
    auto minus = calc().minusButton();

    std::size_t before = h.platform->audio.records().size();
    press(*minus);
    EXPECT_EQ(shownResult(), "0");
    EXPECT_EQ(flipsAt(10, before), 1);
    before = h.platform->audio.records().size();
    press(*minus);
    EXPECT_EQ(shownResult(), "0");
    EXPECT_EQ(flipsAt(10, before), 0);
    EXPECT_EQ(calc().count()->changeText(), "-1");

    h.waitMs(Calculator::kAutoCloseMs + 100);
    EXPECT_FALSE(calc().isActive());
    EXPECT_FALSE(h.app->inputCapture().active());
    EXPECT_EQ(text(node), "Eggs 0");
    // The text is scanned again: its number is the new one.
    ASSERT_TRUE(node->numbers && node->numbers->size() == 1);
    EXPECT_EQ(node->numbers->front().value, "0");
    h.waitMs(600);
    EXPECT_FALSE(calc().resultText());  // faded and gone
}

TEST_F(CalculatorTest, ClosesTwoSecondsAfterTheLastChangeButNotWhilePlusIsHeld) {
    openItems({"Rent 850"});
    auto node = row("Rent 850")->node();
    tapNumber("Rent 850");
    auto plus = calc().plusButton();
    const Bounds r = plus->shade()->screenBounds();
    h.down(1, middleX(r), middleY(r));
    h.waitMs(3 * Calculator::kAutoCloseMs);
    EXPECT_TRUE(calc().isActive());  // every repeat is a change
    h.up(1, middleX(r), middleY(r));
    h.frame();
    const std::string counted = shownResult();
    EXPECT_GT(counted.size(), 3u);
    h.waitMs(Calculator::kAutoCloseMs - 100);
    EXPECT_TRUE(calc().isActive());
    h.waitMs(200);
    EXPECT_FALSE(calc().isActive());
    EXPECT_EQ(text(node), "Rent " + counted);
}

TEST_F(CalculatorTest, OnlyATouchEndingOffTheRowCloses) {
    openItems({"Apples 3", "Pears 4"});
    auto node = row("Apples 3")->node();
    tapNumber("Apples 3");
    press(*calc().plusButton());
    EXPECT_TRUE(calc().isActive());  // the plus stands on the row
    // A touch that begins off the row but ends on it is on the row too.
    const double y = rowY("Apples 3");
    h.down(2, 320, y + 2 * S());
    h.frame();
    h.up(2, 100, y);
    h.frame();
    EXPECT_TRUE(calc().isActive());
    // Nor do the phone's keys, which only send an on-screen keyboard away.
    h.platform->input.dispatchKey({"back", true});
    h.frame();
    EXPECT_TRUE(calc().isActive());
    EXPECT_EQ(text(node), "Apples 3");  // not written while open

    h.tap(320, rowY("Pears 4"));
    EXPECT_FALSE(calc().isActive());
    EXPECT_EQ(text(node), "Apples 4");
    // The closing touch was the calculator's: the row below it is not ticked.
    h.waitMs(600);
    EXPECT_FALSE(row("Pears 4")->node()->isCompleted());
}

TEST_F(CalculatorTest, WhereATapOnAnItemWithNumbersGoes) {
    // A tap beside the number, or on a ticked item's number, ticks or unticks as any other tap;
    // with the setting off there is no plate to tap.
    struct Case {
        const char* name;
        bool ticked, settingOn, onNumber;
        bool opens;
    } cases[] = {
        {"on the number", false, true, true, true},
        {"beside the number", false, true, false, false},
        {"on a ticked item's number", true, true, true, false},
        {"with the setting off", false, false, true, false},
    };
    openItems({"Eggs 12"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.app->settings().set(Setting::calculator, c.settingOn ? 1 : 0);
        auto r = row("Eggs 12");
        r->updateData();  // drawn again with the setting as it is
        if (r->node()->isCompleted() != c.ticked) {
            h.tap(20, rowY("Eggs 12"));
            h.waitMs(600);
        }
        ASSERT_EQ(r->node()->isCompleted(), c.ticked);
        EXPECT_EQ(r->hasPatch(), c.settingOn);
        // The number stands where the plate would be; measured with the setting on.
        h.app->settings().set(Setting::calculator, 1);
        r->updateData();
        const Bounds b = plate("Eggs 12");
        h.app->settings().set(Setting::calculator, c.settingOn ? 1 : 0);
        r->updateData();
        const double x = c.onNumber ? middleX(b) : b.xMin - S() / 2;
        h.tap(x, rowY("Eggs 12"));
        EXPECT_EQ(calc().isActive(), c.opens);
        EXPECT_EQ(r->node()->isCompleted(), !c.opens && !c.ticked);
        if (c.opens) calc().close();
        h.waitMs(1000);
    }
}

TEST_F(CalculatorTest, ThePlateIsHiddenWhileTheItemIsTicked) {
    openItems({"Milk 2"});
    auto r = row("Milk 2");
    ASSERT_TRUE(r->graphics()->calculator());
    EXPECT_TRUE(r->graphics()->calculator()->isVisible());
    h.tap(20, rowY("Milk 2"));
    h.waitMs(600);
    EXPECT_FALSE(r->graphics()->calculator()->isVisible());
}

TEST_F(CalculatorTest, TheNumberIsWrittenBackWithoutLeadingZerosAndExactlyAtAnyLength) {
    struct Case {
        const char* text;
        int presses;  // of plus; negative: of minus
        const char* written;
    } cases[] = {
        {"Code 0800 x", 0, "Code 800 x"},
        {"999999999999999999999999999999", 1, "1000000000000000000000000000000"},
        {"100000000000000000000000000000", -1, "99999999999999999999999999999"},
        {"3 x 4", -1, "2 x 4"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    openItems(texts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = row(c.text);
        ASSERT_TRUE(r);
        auto node = r->node();
        tapNumber(c.text);
        ASSERT_TRUE(calc().isActive());
        for (int i = 0; i < std::abs(c.presses); ++i)
            press(*(c.presses > 0 ? calc().plusButton() : calc().minusButton()));
        calc().close();
        EXPECT_EQ(text(node), c.written);
        h.waitMs(700);
    }
}

TEST_F(CalculatorTest, TheBubbleGoesBelowARowNearTheTop) {
    openItems({"A 1", "B 2", "C 3", "D 4"});
    for (const char* t : {"A 1", "B 2", "C 3", "D 4"}) {
        SCOPED_TRACE(t);
        const double top = rowY(t) - S() / 2;
        tapNumber(t);
        ASSERT_TRUE(calc().bubble());
        EXPECT_EQ(calc().bubble()->isBelowRow(), top < 2 * S());
        // Above, it stands clear of the row; below, clear of the bar at the top.
        const Bounds b = calc().bubble()->group()->screenBounds();
        if (calc().bubble()->isBelowRow())
            EXPECT_GE(b.yMin, top + S() - 1);
        else
            EXPECT_LE(b.yMax, top + 1);
        calc().close();
        h.waitMs(700);
    }
}

TEST_F(CalculatorTest, ASuspendWhileOpenStoresTheCountedNumber) {
    openItems({"Eggs 5"});
    auto node = row("Eggs 5")->node();
    tapNumber("Eggs 5");
    press(*calc().plusButton());
    press(*calc().plusButton());
    press(*calc().plusButton());
    Json dump;
    h.app->writeDump(dump);
    EXPECT_EQ(dump["calculator"]["open"], true);
    EXPECT_EQ(dump["calculator"]["value"], "5");
    EXPECT_EQ(dump["calculator"]["added"], 3);
    h.event(SystemEvent::applicationSuspend);
    EXPECT_FALSE(calc().isActive());
    EXPECT_EQ(text(node), "Eggs 8");
    Database stored;
    stored.init(dir.str());
    EXPECT_NE(stored.getText("lists").value_or("").find("\"Eggs 8\""), std::string::npos);
    // The fading calculator is safe to leave behind with the lists.
    h.waitMs(1000);
}

// A count is one step of the undo history: Ctrl+Z gives back the number and its totals, Ctrl+Y
// the count again. A count that changed nothing leaves no step.
TEST_F(CalculatorTest, ACountIsUndoneAndRedoneLikeAnEdit) {
    openItems({"Eggs 5", "Milk 2"});
    auto eggs = row("Eggs 5")->node();
    tapNumber("Milk 2");
    h.tap(320, rowY("Eggs 5"));  // closed unchanged
    h.waitMs(800);
    tapNumber("Eggs 5");
    press(*calc().plusButton());
    press(*calc().plusButton());
    h.tap(320, rowY("Milk 2"));
    h.waitMs(800);
    ASSERT_EQ(text(eggs), "Eggs 7");
    EXPECT_EQ(h.app->totals().openSum().toString(), "9");

    h.key(DesktopKey::Z);
    h.waitMs(800);
    EXPECT_EQ(text(eggs), "Eggs 5");
    EXPECT_EQ(eggs->numbers->at(0).value, "5");
    EXPECT_EQ(h.app->totals().openSum().toString(), "7");
    h.key(DesktopKey::Y);
    h.waitMs(800);
    EXPECT_EQ(text(eggs), "Eggs 7");
    EXPECT_EQ(h.app->totals().openSum().toString(), "9");
    // Undone again, then once more: nothing older than the count is in the history.
    h.key(DesktopKey::Z);
    h.waitMs(800);
    h.key(DesktopKey::Z);
    h.waitMs(800);
    EXPECT_EQ(text(eggs), "Eggs 5");
    EXPECT_EQ(text(row("Milk 2")->node()), "Milk 2");
}

// The application goes while plus is held, or while the number flies back: the repeat, the
// auto-close and the fades find nothing to act on.
struct CalculatorGoneTest : CalculatorTest, ::testing::WithParamInterface<bool> {};

TEST_P(CalculatorGoneTest, NothingIsLeftWaitingWhenTheApplicationGoes) {
    openItems({"Tea 2"});
    tapNumber("Tea 2");
    ASSERT_TRUE(calc().isActive());
    const Bounds r = calc().plusButton()->shade()->screenBounds();
    h.down(1, middleX(r), middleY(r));
    h.waitMs(300);
    if (GetParam()) {
        h.up(1, middleX(r), middleY(r));
        calc().close();
        h.waitMs(200);
    }
    h.dropApp();
    h.up(1, middleX(r), middleY(r));
    h.waitMs(3000);
}
INSTANTIATE_TEST_SUITE_P(WhileHeldOrClosing, CalculatorGoneTest, ::testing::Bool());

}  // namespace
}  // namespace quillet::testing
