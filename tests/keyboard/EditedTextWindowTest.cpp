// A text longer than its place in the edited row keeps its size and scrolls in a window that ends
// a quarter row short of the add button (of a list's count for a list's name), keeping the
// cursor in view; the cursor, its touches and the selection follow the scroll, and the row is
// drawn as at rest once the edit ends. Checked on the drawn pixels as well as on the objects.
#include <SDL_image.h>

#include <cmath>
#include <string>

#include "../list/ListTestSupport.hpp"
#include "calculator/CalculatorButton.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "support/Picture.hpp"

namespace quillet::testing {
namespace {

const std::string kWide(30, 'W');

struct Edit {
    const char* what;
    bool item;  // an item, with the add button; else a list's name, without
};

struct EditedTextWindow : ListFixture, ::testing::WithParamInterface<Edit> {
    KeyBoard& entry() { return h.app->textEntry(); }
    MonoKeyboard& keyboard() { return h.app->keyboard(); }

    // A row already holding the wide text at rest, then a new row at the top, edited.
    void startNewRow(bool item) {
        if (item) {
            auto list = makeNode("Wide");
            list->type = NodeKind::group;
            list->color = 6;
            list->children().push_back(makeItem(kWide));
            h.app->listData().push_back(list);
            tapRow("My lists");
            openListFromMyLists("Wide");
        } else {
            auto list = makeNode(kWide);
            list->type = NodeKind::group;
            h.app->listData().push_back(list);
            tapRow("My lists");
        }
        h.drag(320, 60, 320, 400, 300);
        h.waitMs(800);
    }
    // What the edited text keeps clear of: the add button, or a list's count.
    double nextInk(bool item) {
        if (item) {
            const CalculatorButton& add = *entry().addButton();
            EXPECT_TRUE(add.isShown());
            return add.group->screenBounds().xMin;
        }
        const TextObject& count = *entry().editedRow()->graphics()->information();
        EXPECT_TRUE(count.isVisible);
        return count.screenBounds().xMin;
    }
    // Where the edited text's window has to end.
    double windowEnd(bool item) { return nextInk(item) - S() / 4; }
    // The edited text's clip, on the screen.
    Bounds window(const ListViewButtonGraphics& g) {
        const Group& field = *g.textField();
        EXPECT_TRUE(field.clip()) << "the edited text is not clipped";
        if (!field.clip()) return {};
        const Bounds& c = *field.clip();
        return field.worldTransform().mapBounds(c.xMin, c.yMin, c.xMax, c.yMax);
    }
    std::string shotPath() { return dir.str() + "/screen.png"; }
};

TEST_P(EditedTextWindow, KeepsTheTextClearOfTheButtonAndTheCursorInView) {
    const Edit edit = GetParam();
    startNewRow(edit.item);
    ASSERT_TRUE(entry().isActive()) << edit.what;
    const auto edited = entry().editedRow();
    h.type(kWide);
    h.waitMs(400);
    ASSERT_EQ(edited->node()->text, kWide);
    const ListViewButtonGraphics& g = *edited->graphics();
    const TextObject& text = *g.text();
    const RectShape& bar = *keyboard().cursor()._marker;
    const double end = windowEnd(edit.item);
    const double beyond = nextInk(edit.item);
    const Bounds row = g.background()->screenBounds();
    ASSERT_NEAR(row.yMin, 0, 1e-6) << edit.what << ": the edited row is the top row";

    // Full size, wider than its window, which runs from a quarter row in to its end.
    EXPECT_EQ(text.xScale, 1) << edit.what;
    const Bounds w = window(g);
    EXPECT_NEAR(w.xMin, S() / 4, 1) << edit.what;
    EXPECT_LE(w.xMax, end + 1e-6) << edit.what;
    EXPECT_GE(w.xMax, end - 1) << edit.what;
    ASSERT_GT(text.width(), 2 * w.width()) << edit.what;

    const auto expectDrawnInside = [&](const std::string& when) {
        ASSERT_TRUE(h.host->shot(shotPath()));
        const Picture screen(shotPath());
        ASSERT_TRUE(screen.loaded());
        const Bounds t = text.screenBounds();
        EXPECT_FALSE(screen.inkBetween(end + 1, beyond - 2, std::max(t.yMin, 0.0), t.yMax))
            << edit.what << ", " << when << ": text drawn past the window";
        EXPECT_TRUE(screen.inkBetween(S() / 4, end - 1, std::max(t.yMin, 0.0), t.yMax))
            << edit.what << ", " << when << ": no text in the window";
        const Bounds b = bar.screenBounds();
        EXPECT_GE(b.xMin, S() / 4) << edit.what << ", " << when << ": cursor";
        EXPECT_LE(b.xMax, end) << edit.what << ", " << when << ": cursor";
    };

    // Typing at the end shows the end.
    EXPECT_EQ(keyboard().cursorIndex(), 30);
    EXPECT_LE(text.screenBounds().xMax, end) << edit.what;
    EXPECT_GT(text.screenBounds().xMax, end - S() / 4) << edit.what;
    expectDrawnInside("typed");

    // The cursor moved to the start scrolls back to the start.
    h.key(DesktopKey::Home);
    h.waitMs(100);
    EXPECT_EQ(keyboard().cursorIndex(), 0);
    EXPECT_NEAR(text.screenBounds().xMin, S() / 4, 1) << edit.what;
    expectDrawnInside("at the start");

    // Enter: drawn as the row that held the text at rest all along.
    h.key(DesktopKey::Return);
    h.waitMs(1200);
    ASSERT_FALSE(entry().isActive());
    std::shared_ptr<ListViewButton> resting;
    for (const auto& r : active().windowRows())
        if (r != edited && r->node()->text == kWide) resting = r;
    ASSERT_TRUE(resting && resting->graphics()) << edit.what;
    ASSERT_TRUE(edited->graphics()) << edit.what;
    const ListViewButtonGraphics& after = *edited->graphics();
    const ListViewButtonGraphics& rest = *resting->graphics();
    EXPECT_FALSE(after.textField()->clip()) << edit.what;
    EXPECT_EQ(after.textField()->x, 0) << edit.what;
    EXPECT_LT(after.text()->xScale, 1) << edit.what;
    EXPECT_EQ(after.text()->xScale, rest.text()->xScale) << edit.what;
    EXPECT_EQ(after.text()->x, rest.text()->x) << edit.what;
    EXPECT_EQ(after.text()->y, rest.text()->y) << edit.what;
}

INSTANTIATE_TEST_SUITE_P(ItemAndListName, EditedTextWindow,
                         ::testing::Values(Edit{"item", true}, Edit{"list name", false}),
                         [](const auto& info) { return info.param.item ? "item" : "listName"; });

// Scrolled to the end, a tap on the visible text puts the cursor under the finger, and a selection
// lies over the letters it holds, inside the window.
TEST_F(EditedTextWindow, TouchesAndTheSelectionFollowTheScroll) {
    startNewRow(true);
    const auto edited = entry().editedRow();
    h.type(kWide);
    h.waitMs(400);
    const ListViewButtonGraphics& g = *edited->graphics();
    const TextObject& text = *g.text();
    const double end = windowEnd(true);
    const double glyph = text.screenBounds().width() / 30;
    ASSERT_GT(g.textScroll(), 0);

    for (const double x : {S() / 4 + glyph * 1.5, (S() / 4 + end) / 2, end - glyph / 2}) {
        const Bounds box = text.screenBounds();
        h.tap(x, S() / 2);
        h.waitMs(100);
        const int under = static_cast<int>(std::floor((x - box.xMin) / glyph));
        EXPECT_EQ(keyboard().cursorIndex(), under) << "a tap at " << x;
        EXPECT_LE(std::abs(keyboard().cursor()._marker->x - x), glyph) << "a tap at " << x;
    }

    h.key(DesktopKey::End);
    h.key(DesktopKey::Left, true);
    h.key(DesktopKey::Left, true);
    h.key(DesktopKey::Left, true);
    h.waitMs(100);
    ASSERT_EQ(keyboard().selectedText(), "WWW");
    const RectShape& hl = *keyboard().textSelect().bg;
    ASSERT_TRUE(hl.isVisible);
    const Bounds lit = hl.screenBounds(), box = text.screenBounds();
    EXPECT_NEAR(lit.xMin, box.xMin + 27 * glyph, 2);
    EXPECT_NEAR(lit.xMax, box.xMax, 2);
    EXPECT_LE(lit.xMax, end);
}

}  // namespace
}  // namespace quillet::testing
