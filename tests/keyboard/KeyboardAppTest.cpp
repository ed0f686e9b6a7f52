// The keyboard inside the application: made at start, the layout it falls back to, the state a
// dump shows, its labels among the dump's texts, and the screen it takes from the gestures.
#include "KeyboardAppSupport.hpp"
#include "list/TouchGesture.hpp"

namespace quillet::testing {
namespace {

TEST(KeyboardApp, IsMadeAtStartWithItsKeysHidden) {
    KeyboardApp app;
    MonoKeyboard& k = app.keyboard();
    EXPECT_FALSE(k.isShown());
    EXPECT_FALSE(app.h.app->inputCapture().active());
    EXPECT_GT(app.h.app->inputCapture().keyboardTop, app.lists().Hc);
    EXPECT_EQ(k.activeId().id(), "en");
    EXPECT_EQ(app.h.app->keyGraphics().lentCount(), 31u);
    for (const auto& key : k.activeButtons()) EXPECT_FALSE(key->isShown());
    ASSERT_TRUE(app.h.app->hasDesktopTyping());
}

// A layout number that names no language layout (none chosen yet, one from another version, a
// symbol page) falls back to English.
TEST(KeyboardApp, ALayoutNumberThatNamesNoLanguageFallsBackToEnglish) {
    KeyboardApp app;
    const std::pair<int, std::string> cases[] = {{0, "English"},  {99, "English"}, {-3, "English"},
                                                 {41, "English"}, {42, "English"}, {31, "Russian"},
                                                 {39, "Hebrew"},  {9, "English"}};
    for (const auto& [nr, name] : cases) {
        app.h.app->chooseLayout(nr);
        const KeyboardLayout* l = app.keyboard().activeLayout();
        ASSERT_TRUE(l) << nr;
        EXPECT_EQ(l->name, name) << nr;
        app.keyboard().reset();
        EXPECT_EQ(app.keyboard().activeId(), KeyboardPage::letters(l)) << nr;
    }
}

TEST(KeyboardApp, TheDumpShowsTheKeyboardAndAFlowCanTapTheLabels) {
    KeyboardApp app;
    app.openList("Shopping list");
    app.open("Jam");
    Json d = app.h.host->dump();
    ASSERT_TRUE(d.contains("keyboard"));
    const Json& k = d["keyboard"];
    EXPECT_EQ(k["shown"], true);
    EXPECT_EQ(k["layout"]["id"], "en");
    EXPECT_EQ(k["layout"]["nr"], 9);
    EXPECT_EQ(k["page"], "en");
    EXPECT_EQ(k["shift"], false);
    EXPECT_EQ(k["capsLock"], false);
    EXPECT_EQ(k["cursor"], 3);
    EXPECT_TRUE(k["selection"].is_null());
    EXPECT_EQ(k["text"], "Jam");
    EXPECT_TRUE(k["chart"].is_null());
    EXPECT_EQ(k["pool"]["free"].get<int>() + k["pool"]["lent"].get<int>(), 70);
    EXPECT_EQ(k["pool"]["keys"], k["pool"]["lent"]);

    // Tap the labels found in the dump, as a flow does.
    for (const char* label : {"s", "123", "ABC"}) {
        const Json texts = app.h.host->dump()["texts"];
        auto it = std::find_if(texts.begin(), texts.end(), [&](const Json& t) { return t["text"] == label; });
        ASSERT_NE(it, texts.end()) << label;
        app.h.tap((*it)["x"].get<double>() + (*it)["width"].get<double>() / 2,
                  (*it)["y"].get<double>() + (*it)["height"].get<double>() / 2);
        app.h.waitMs(700);
    }
    EXPECT_EQ(app.row->value, "Jams");
    app.keyboard().selectRange(0, 2);
    d = app.h.host->dump();
    EXPECT_EQ(d["keyboard"]["selection"], (Json{{"start", 0}, {"end", 2}, {"text", "Ja"}}));
}

// While the keyboard is up the gesture recogniser sees nothing; once it has slid away it
// listens again, from a fresh start.
TEST(KeyboardApp, TheKeyboardTakesTheScreenUntilItHasSlidAway) {
    KeyboardApp app;
    int touches = 0;
    app.lists().gesture()->addEventListener(GestureEventName::touch, &touches,
                                            [&](const GestureEvent& e) { touches += e.isCancel ? 0 : 1; });
    app.open("Bread");
    EXPECT_TRUE(app.h.app->inputCapture().active());
    EXPECT_NEAR(app.h.app->inputCapture().keyboardTop, app.restTop() - app.lists().Hs / 15, 1e-9);
    app.h.tap(320, 300);
    EXPECT_EQ(touches, 0);
    app.h.host->key("back");  // the hardware keys belong to the tools bar, which sends the keyboard away
    app.keyboard().animateOut();
    app.h.waitMs(400);
    EXPECT_FALSE(app.h.app->inputCapture().active());
    app.h.tap(320, 300);
    EXPECT_EQ(touches, 2);
}

// The computer's keyboard through the headless host, as a flow's `type` and `key` reach it.
TEST(KeyboardApp, TheHostsTypingReachesTheEditedText) {
    KeyboardApp app;
    app.open("");
    app.h.host->type("jam");
    EXPECT_EQ(app.row->value, "Jam");
    app.h.host->desktopKey({DesktopKey::Left, true});
    app.h.host->desktopKey({DesktopKey::C, false, true});
    EXPECT_EQ(app.h.platform->clipboard.text(), "m");
    app.h.host->desktopKey({DesktopKey::End});
    app.h.host->setClipboard(" & bread\n");
    app.h.host->desktopKey({DesktopKey::V, false, true});
    EXPECT_EQ(app.row->value, "Jam & bread ");
    app.h.host->desktopKey({DesktopKey::Return});
    EXPECT_FALSE(app.keyboard().isShown());
}

}  // namespace
}  // namespace quillet::testing
