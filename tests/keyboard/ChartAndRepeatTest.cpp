// The long press that opens the alternates chart, choosing from it, the chart that follows the
// finger on a narrow screen, and backspace repeating while held.
#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

std::vector<std::string> chartCharacters(const MonoKeyboard& k) {
    std::vector<std::string> out;
    const MonoKeyChart* chart = k.chart();
    if (!chart) return out;
    for (auto it = chart->_keys.rbegin(); it != chart->_keys.rend(); ++it) out.push_back((*it)->character());
    return out;
}

// Held 299 ms a key types its own character; at 300 ms the chart opens with the base pressed,
// and lifting without moving types the base (in the case shift selects).
TEST(Chart, OpensAtThreeHundredMilliseconds) {
    for (const double held : {299.0, 300.0}) {
        SCOPED_TRACE(held);
        KeyboardRig rig;
        rig.open("");
        const Point e = rig.centre(*rig.key("e"));
        const double t0 = rig.now();
        rig.down(e.x, e.y);
        rig.at(t0 + held);
        const bool opened = held >= 300;
        ASSERT_EQ(rig.keyboard->chart() != nullptr, opened);
        EXPECT_EQ(rig.keyboard->takesTyping(), !opened);
        if (opened) {
            EXPECT_EQ(chartCharacters(*rig.keyboard),
                      (std::vector<std::string>{"e", "è", "é", "ê", "ë", "ē", "ė", "ę"}));
            EXPECT_TRUE(rig.keyboard->chart()->_keys.back()->isMouseOver());
            EXPECT_FALSE(rig.key("e")->isMouseOver());
            rig.wait(400);
            EXPECT_NEAR(rig.keyboard->cover().alpha, 0.5, 1e-9);
            // Directly above the keyboard, from the screen's left edge.
            const Bounds base = rig.keyboard->chart()->_keys.back()->screenRect();
            EXPECT_NEAR(base.xMin, 0, 1e-9);
            EXPECT_NEAR(base.yMax, rig.H - 4 * rig.S, 1e-9);
        }
        rig.up(e.x, e.y);
        EXPECT_EQ(rig.text(), "E");  // shift was on for the empty text
        EXPECT_FALSE(rig.keyboard->chart());
        EXPECT_TRUE(rig.keyboard->takesTyping());
        rig.wait(500);
        EXPECT_NEAR(rig.keyboard->cover().alpha, 0, 1e-9);
        rig.expectPoolWhole();
    }
}

TEST(Chart, TheFingerSlidesOntoACharacterAndLifts) {
    KeyboardRig rig;
    rig.open("caf");
    const Point e = rig.centre(*rig.key("e"));
    rig.down(e.x, e.y);
    rig.wait(400);
    ASSERT_TRUE(rig.keyboard->chart());
    int keys = 0;
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &keys, [&](const Event&) { ++keys; });
    const auto& chartKeys = rig.keyboard->chart()->_keys;
    const Bounds acute = chartKeys[chartKeys.size() - 3]->screenRect();  // "é"
    const double x = (acute.xMin + acute.xMax) / 2, y = (acute.yMin + acute.yMax) / 2;
    rig.move(x, y);
    EXPECT_TRUE(chartKeys[chartKeys.size() - 3]->isMouseOver());
    EXPECT_FALSE(chartKeys.back()->isMouseOver());
    rig.up(x, y);
    EXPECT_EQ(rig.text(), "café");
    EXPECT_EQ(keys, 1);
}

// The chart's keys read as they will type: capitals while shift is on, small letters otherwise.
TEST(Chart, KeysShowTheCaseThatWillBeTyped) {
    struct Case {
        const char* text;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{"", {"E", "È", "É", "Ê", "Ë", "Ē", "Ė", "Ę"}},
                          Case{"caf", {"e", "è", "é", "ê", "ë", "ē", "ė", "ę"}}}) {
        SCOPED_TRACE(c.text);
        KeyboardRig rig;
        rig.open(c.text);
        const Point e = rig.centre(*rig.key("e"));
        rig.down(e.x, e.y);
        rig.wait(400);
        ASSERT_TRUE(rig.keyboard->chart());
        std::vector<std::string> labels;
        const auto& keys = rig.keyboard->chart()->_keys;
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            labels.push_back((*it)->graphics()->text->text());
        EXPECT_EQ(labels, c.labels);
        rig.up(e.x, e.y);
        EXPECT_EQ(rig.text(), std::string(c.text) + c.labels.front());
    }
}

TEST(Chart, LiftingOutsideAfterVisitingTypesNothing) {
    KeyboardRig rig;
    rig.open("a");
    const Point o = rig.centre(*rig.key("o"));
    rig.down(o.x, o.y);
    rig.wait(400);
    ASSERT_TRUE(rig.keyboard->chart());
    const Bounds first = rig.keyboard->chart()->_keys.back()->screenRect();
    rig.move(first.xMin + 5, first.yMin + 5);
    rig.move(rig.W / 2, rig.H / 6);
    rig.up(rig.W / 2, rig.H / 6);
    EXPECT_EQ(rig.text(), "a");
    EXPECT_FALSE(rig.keyboard->chart());
    rig.expectPoolWhole();
}

TEST(Chart, KeysOfOneCharacterNeverOpenOne) {
    KeyboardRig rig;
    rig.open("");
    const Point r = rig.centre(*rig.key("r"));
    rig.down(r.x, r.y);
    rig.wait(1000);
    EXPECT_FALSE(rig.keyboard->chart());
    rig.up(r.x, r.y);
    EXPECT_EQ(rig.text(), "R");
}

// Sliding onto a neighbour before 300 ms cancels the first key's long press and starts the
// neighbour's.
TEST(Chart, SlidingToANeighbourRestartsTheLongPress) {
    KeyboardRig rig;
    rig.open("a");
    const Point t = rig.centre(*rig.key("t")), y = rig.centre(*rig.key("y"));
    rig.down(t.x, t.y);
    rig.wait(200);
    rig.move(y.x, y.y);
    const double moved = rig.now();
    rig.at(moved + 299);
    EXPECT_FALSE(rig.keyboard->chart());
    rig.at(moved + 300);
    ASSERT_TRUE(rig.keyboard->chart());
    EXPECT_EQ(chartCharacters(*rig.keyboard), (std::vector<std::string>{"y", "ÿ"}));
    rig.up(y.x, y.y);
    EXPECT_EQ(rig.text(), "ay");
}

// Eleven alternates on a narrow screen make a chart wider than the screen: as the finger moves
// right, the chart slides left, a tenth of the way each frame.
TEST(Chart, AWideChartFollowsTheFinger) {
    LayoutRegistry registry = makeLayoutRegistry();
    KeyboardLayout wide;
    wide.id = "xx";
    wide.name = "Wide";
    wide.country = "XX";
    wide.buttons = {{{"aàáâäæãåāăą", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                     {"k", "l", "m", "n", "o", "p", "q", "r", "s"},
                     {"t", "u", "v", "w", "x", "y", "z"}}};
    const int nr = registry.registerKeyboard(wide);
    KeyboardRig rig(phoneDevice(320, 568), nr, std::move(registry));
    rig.open("");
    const Point a = rig.centre(*rig.key("a"));
    rig.down(a.x, a.y);
    rig.wait(400);
    MonoKeyChart* chart = rig.keyboard->chart();
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->_keys.size(), 11u);
    EXPECT_GT(chart->width(), rig.W);
    const DisplayObjectPtr holder = rig.keyboard->group().children().back();
    EXPECT_EQ(holder->x, 0);
    // Not before the finger reaches the chart.
    rig.wait(100);
    EXPECT_EQ(holder->x, 0);

    const double rowY = rig.H - 4 * rig.S - rig.S / 2;
    rig.move(20, rowY);
    ASSERT_TRUE(chart->_started);
    double last = holder->x;
    for (double x = 40; x <= rig.W - 20; x += 20) {
        rig.move(x, rowY);
        rig.frame();
        EXPECT_LE(holder->x, last);
        last = holder->x;
    }
    // Near the right edge the whole chart has come in: its last key ends at the screen's edge.
    for (int i = 0; i < 120; ++i) rig.frame();
    EXPECT_NEAR(holder->x, -(chart->width() - rig.W), 0.5);
    const Bounds end = chart->_keys.front()->screenRect();
    rig.move(end.xMax - 3, rowY);
    rig.up(end.xMax - 3, rowY);
    EXPECT_EQ(rig.text(), "Ą");
}

// Backspace acts on the press and repeats while held: ten characters in 1.55 s, the eleventh
// at 1.56 s; lifting deletes nothing more.
TEST(Backspace, RepeatsTenCharactersInOneAndAHalfSeconds) {
    for (const double held : {1550.0, 1559.0, 1560.0}) {
        SCOPED_TRACE(held);
        KeyboardRig rig;
        rig.open("abcdefghijklmnop");
        const Point b = rig.centre(*rig.keyboard->backspaceButton());
        rig.down(b.x, b.y);
        EXPECT_EQ(rig.text(), "abcdefghijklmno");
        rig.wait(held);
        rig.up(b.x, b.y);
        rig.wait(300);
        EXPECT_EQ(rig.utf8.len(rig.text()), held < 1560 ? 6 : 5);
    }
}

TEST(Backspace, FiresOnTheScheduleFromThePress) {
    KeyboardRig rig;
    rig.open("abcdefghijklmnopqrstuvwxyz");
    std::vector<double> at;
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &at, [&](const Event&) { at.push_back(rig.now()); });
    const Point b = rig.centre(*rig.keyboard->backspaceButton());
    const double t0 = rig.now();
    rig.down(b.x, b.y);
    rig.wait(1700);
    rig.up(b.x, b.y);
    const std::vector<double> want{0, 250, 500, 750, 875, 1000, 1125, 1250, 1375, 1500, 1560, 1620, 1680};
    ASSERT_EQ(at.size(), want.size());
    // Each firing comes with the first frame at or after its moment; lateness never adds up.
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_GE(at[i] - t0, want[i] - 1e-6) << i;
        EXPECT_LT(at[i] - t0, want[i] + FrameTicker::kFrameMs) << i;
    }
}

TEST(Backspace, SlidingOffTheKeyStopsIt) {
    KeyboardRig rig;
    rig.open("abcdefgh");
    const Point b = rig.centre(*rig.keyboard->backspaceButton()), m = rig.centre(*rig.key("m"));
    rig.down(b.x, b.y);
    rig.wait(300);
    EXPECT_EQ(rig.text(), "abcdef");
    rig.move(m.x, m.y);
    rig.wait(1000);
    rig.up(m.x, m.y);
    EXPECT_EQ(rig.text(), "abcdefm");
}

}  // namespace
}  // namespace quillet::testing
