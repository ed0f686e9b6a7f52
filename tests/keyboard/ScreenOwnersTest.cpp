// The keyboard and the windows opened over it share the screen: the one in charge takes the
// touches, the typing and the phone's keys; the other waits, and gets the screen back when the
// one over it has gone, in whatever order they go.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../list/ListTestSupport.hpp"
#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/CalculatorButton.hpp"
#include "foundation/DisplayPool.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "support/CaptureRule.hpp"

namespace quillet::testing {
namespace {

struct ScreenOwners : ListFixture {
    void SetUp() override {
        ListFixture::SetUp();
        list = openNewList(3);
        // A new item pulled down at the top of the list, written on the keyboard.
        h.drag(320, 60, 320, 400, 300);
        h.waitMs(800);
        h.type("Milk");
        ASSERT_TRUE(keyboard().isInCharge());
    }

    MonoKeyboard& keyboard() { return h.app->keyboard(); }
    InputCapture& capture() { return h.app->inputCapture(); }
    std::string edited() { return list->children()[0]->text.value_or(""); }
    void expectRule(const std::string& when) {
        if (auto fault = captureFault(*h.app)) ADD_FAILURE() << *fault << " " << when;
    }

    MonoKey* key(const std::string& character) {
        for (const auto& k : keyboard().activeButtons())
            if (k->character() == character ||
                (character == "backspace" && k == keyboard().backspaceButton()))
                return k.get();
        return nullptr;
    }
    // The middle of a key where the keyboard rests.
    Point keyCentre(const std::string& character) {
        MonoKey* k = key(character);
        EXPECT_NE(k, nullptr) << "no key " << character;
        if (!k) return {};
        return {k->x() + k->width() / 2, lists().Hs - 4 * S() + k->y() + k->height() / 2};
    }
    void tapKey(const std::string& character) {
        const Point p = keyCentre(character);
        h.tap(p.x, p.y);
        h.frame();
    }

    // A window with the given buttons, slid in and unfolded; its answers are kept in `answers`.
    std::shared_ptr<AlertWindow> ask(std::vector<std::string> labels, std::function<void(int)> then = {}) {
        auto w = h.app->alerts().show("Are you sure?", std::move(labels));
        w->addEventListener(AlertEvent::onClick, w.get(), [this, then](const Event& e) {
            answers.push_back(e.value.value_or(0));
            if (then) then(e.value.value_or(0));
        });
        h.waitMs(600);
        expectRule("with a window up");
        return w;
    }
    void answer(const AlertWindow& w, int i) {
        const Bounds b = w._button[static_cast<std::size_t>(i - 1)]->graphics->face->screenBounds();
        h.tap(320, (b.yMin + b.yMax) / 2);
        h.waitMs(300);
        expectRule("after an answer");
    }

    ListNodePtr list;
    std::vector<int> answers;
};

// Under a window nothing reaches the edit: not the keys, not the computer's typing, not the add
// button; once the window has gone, all of them do again.
TEST_F(ScreenOwners, UnderAWindowNeitherKeysNorTypingNorTheAddButtonReachTheEdit) {
    const std::size_t items = list->childCount();
    auto w = ask({"Yes", "No"});
    ASSERT_TRUE(w->isInCharge());
    EXPECT_FALSE(keyboard().isInCharge());
    EXPECT_TRUE(keyboard().holdsScreen());
    tapKey("a");
    h.type("b");
    h.key(DesktopKey::Backspace);
    const Bounds add = h.app->textEntry().addButton()->group->screenBounds();
    h.tap((add.xMin + add.xMax) / 2, (add.yMin + add.yMax) / 2);
    h.waitMs(600);
    EXPECT_EQ(edited(), "Milk");
    EXPECT_EQ(list->childCount(), items);
    EXPECT_TRUE(answers.empty()) << "the taps were on no button of the window";

    answer(*w, 1);
    ASSERT_TRUE(keyboard().isInCharge());
    tapKey("a");
    h.type("b");
    EXPECT_EQ(edited(), "Milkab");
}

// A finger on the keyboard when a window opens lets go: its lift types nothing, a held
// backspace stops repeating, an open chart of accents closes.
struct HeldCase {
    const char* name;
    const char* key;
    double holdMs;  // before the window opens
    const char* text;
    bool chart;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldKey : public ScreenOwners, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldKey, AWindowOpenedUnderAFingerEndsItsTouch) {
    const HeldCase& c = GetParam();
    const Point p = keyCentre(c.key);
    h.down(1, p.x, p.y);
    h.waitMs(c.holdMs);
    EXPECT_EQ(keyboard().chart() != nullptr, c.chart);
    ask({"OK"});
    EXPECT_EQ(keyboard().chart(), nullptr);
    EXPECT_FALSE(keyboard().takesTyping());
    h.waitMs(2000);
    h.up(1, p.x, p.y);
    h.waitMs(100);
    EXPECT_EQ(edited(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKey,
                         ::testing::Values(HeldCase{"ALetter", "s", 100, "Milk", false},
                                           HeldCase{"Backspace", "backspace", 100, "Mil", false},
                                           HeldCase{"AChartOfAccents", "e", 600, "Milk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows over the keyboard, closed in either order: whoever is left holds the screen, and it
// is free only when both have gone.
struct OrderCase {
    const char* name;
    std::function<void(ScreenOwners&)> beforeTheWindow;  // what the keyboard does first
    std::function<void(ScreenOwners&)> underTheWindow;
    bool keyboardStaysUp;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowOverTheKeyboard : public ScreenOwners, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WindowOverTheKeyboard, LeavesTheRightOwnerInCharge) {
    const OrderCase& c = GetParam();
    if (c.beforeTheWindow) c.beforeTheWindow(*this);
    auto w = ask({"Yes", "No"});
    ASSERT_TRUE(w->isInCharge());
    if (c.underTheWindow) c.underTheWindow(*this);
    h.waitMs(400);
    expectRule("under the window");
    EXPECT_TRUE(capture().active());
    EXPECT_TRUE(w->isInCharge());
    EXPECT_EQ(keyboard().holdsScreen(), c.keyboardStaysUp);

    answer(*w, 2);
    EXPECT_EQ(answers, std::vector<int>{2});
    EXPECT_EQ(capture().active(), c.keyboardStaysUp);
    EXPECT_EQ(keyboard().isInCharge(), c.keyboardStaysUp);
    if (c.keyboardStaysUp) {
        tapKey("s");
        EXPECT_EQ(edited(), "Milks");
        h.key(DesktopKey::Return);
        h.waitMs(400);
    }
    EXPECT_FALSE(capture().active());
    expectRule("at the end");
}

INSTANTIATE_TEST_SUITE_P(Orders, WindowOverTheKeyboard,
                         ::testing::Values(OrderCase{"AnsweredWhileTheKeyboardIsUp", nullptr, nullptr, true},
                                           OrderCase{"OpenedWhileTheKeyboardSlidesAway",
                                                     [](ScreenOwners& t) {
                                                         t.h.key(DesktopKey::Return);
                                                         t.h.waitMs(100);
                                                     },
                                                     nullptr, false},
                                           OrderCase{"TheKeyboardSentAwayUnderIt", nullptr,
                                                     [](ScreenOwners& t) { t.keyboard().animateOut(); },
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first-run messages chain windows: each answer opens the next at once, over the keyboard.
TEST_F(ScreenOwners, AWindowChainedFromAnAnswerTakesTheScreenUntilItIsAnswered) {
    std::shared_ptr<AlertWindow> second;
    auto first = ask({"Next"}, [this, &second](int) { second = h.app->alerts().show("And now?", {"OK"}); });
    answer(*first, 1);
    ASSERT_TRUE(second);
    h.waitMs(600);
    EXPECT_TRUE(second->isInCharge());
    EXPECT_FALSE(keyboard().isInCharge());
    tapKey("s");
    EXPECT_EQ(edited(), "Milk");
    answer(*second, 1);
    EXPECT_TRUE(keyboard().isInCharge());
    tapKey("s");
    EXPECT_EQ(edited(), "Milks");
}

// The phone's back key answers the window in front with its last button and nothing else; once
// the windows have gone it sends the keyboard down; after that it is not ours.
TEST_F(ScreenOwners, ThePhonesBackKeyGoesToTheOwnerInCharge) {
    auto back = ask({"Yes", "No"});
    auto front = ask({"A", "B", "C"});
    ASSERT_TRUE(h.host->key("back"));
    h.waitMs(300);
    EXPECT_EQ(answers, std::vector<int>{3});
    EXPECT_EQ(back->state(), AlertWindow::State::open);
    EXPECT_TRUE(keyboard().isShown());
    ASSERT_TRUE(h.host->key("back"));
    h.waitMs(300);
    EXPECT_EQ(answers, (std::vector<int>{3, 2}));
    EXPECT_TRUE(keyboard().isShown());
    EXPECT_TRUE(keyboard().isInCharge());
    ASSERT_TRUE(h.host->key("back"));
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_TRUE(h.host->key("back")) << "the keyboard holds the screen until it has slid away";
    h.waitMs(400);
    EXPECT_FALSE(capture().active());
    EXPECT_TRUE(h.host->key("back")) << "the tools bar takes every key";
    EXPECT_EQ(edited(), "Milk");
    expectRule("at the end");
}

// A claim ends with its holder: windows go with the alerts (one its caller keeps holds nothing),
// and the keyboard has the screen again.
TEST_F(ScreenOwners, TheWindowsGoneWithTheAlertsGiveTheScreenBack) {
    // Alerts of their own on the application's screen, so that they can go while it runs.
    Platform& p = *h.platform;
    ListBrowser& browser = lists();
    auto alerts = std::make_unique<Alerts>(
        AlertContext{p.display, h.app->timeWarp(), p.timers, p.input, h.app->inputCapture(), h.app->sounds(),
                     h.app->pool()._pool, h.app->alerts().geometry(), [&browser] { return *browser._color; },
                     [&browser] { return browser.brightness(); }, [] {}, [] {}});
    auto w = alerts->show("Are you sure?", {"Yes", "No"});
    h.waitMs(600);
    ASSERT_TRUE(w->holdsScreen());
    ASSERT_FALSE(keyboard().isInCharge());
    alerts.reset();
    EXPECT_FALSE(w->holdsScreen());
    EXPECT_TRUE(keyboard().isInCharge());
    expectRule("without the alerts");
    tapKey("s");
    EXPECT_EQ(edited(), "Milks");
    w.reset();
}

// A window its caller keeps after the application has gone holds nothing and harms nothing.
TEST_F(ScreenOwners, AWindowKeptPastTheApplicationHoldsNothing) {
    auto w = ask({"OK"});
    ASSERT_TRUE(w->holdsScreen());
    h.dropApp();
    EXPECT_FALSE(w->holdsScreen());
    EXPECT_FALSE(w->isInCharge());
    w->dismiss(1);
    w.reset();
}

}  // namespace
}  // namespace quillet::testing
