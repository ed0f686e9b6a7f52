/*
 * Drives alert windows through a headless application and checks them from opening to answer. A
 * window goes from entering to open, then to leaving once a button is chosen by a lift or by
 * cancel, and to removed when it has slid away and its listeners hear the answer. Touches, sounds
 * and times all go through the harness, so the tests step its clock in frames or milliseconds
 * between actions. Button positions are read from the live graphics, so a test lets the window
 * settle before it aims at a button.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "AlertTestSupport.hpp"
#include "foundation/DisplayPool.hpp"
#include "foundation/InputCapture.hpp"
#include "list/ListBrowser.hpp"
#include "list/TouchGesture.hpp"

namespace quillet::testing {
namespace {

// One frame in milliseconds, about 16.67. It serves as the tolerance for timed changes, which show
// only when a frame runs.
constexpr double kFrame = 1000.0 / 60.0;

struct AlertWindowTest : ::testing::Test {
    AlertApp app;
    ClickLog log;

    Alerts& alerts() { return app.alerts(); }
    bool captured() { return app.h.app->inputCapture().active(); }
    // The log is attached before the settling time, so an answer given during the entrance would
    // be recorded too. Tests that look at the entrance itself call app.show and step the frames
    // themselves.
    std::shared_ptr<AlertWindow> open(const std::string& message, std::vector<std::string> labels) {
        auto w = app.show(message, std::move(labels));
        log.listen(app, *w);
        app.settle();
        return w;
    }
    std::vector<std::string> soundNames(std::size_t from) {
        std::vector<std::string> names;
        for (const auto& r : app.h.soundsSince(from)) names.push_back(r.name);
        return names;
    }
};

TEST_F(AlertWindowTest, OpensCapturingInputAndSlidesToHalfARowBelowTheContentTop) {
    const double R = app.h.app->lists().size;
    const std::size_t sounds = app.h.soundCount();
    auto w = app.show("Clear check marks?", {"Yes", "no"});
    ASSERT_EQ(w->state(), AlertWindow::State::entering);
    EXPECT_TRUE(alerts().active());
    EXPECT_EQ(alerts().instance(), w);
    EXPECT_TRUE(captured());
    // The window starts exactly its own height above the content top, so its lower edge touches
    // that line before the slide begins.
    EXPECT_DOUBLE_EQ(w->group->y, -w->height());
    EXPECT_EQ(w->group->parent(), app.h.app->pool()._pool.get());
    const auto played = app.h.soundsSince(sounds);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "move_begin");
    EXPECT_DOUBLE_EQ(played[0].pitch, 3);

    // Six frames are 100 ms, halfway through the slide. Only the limits are checked here, so the
    // easing curve may change without breaking the test.
    app.h.frames(6);
    EXPECT_GT(w->group->y, -w->height());
    EXPECT_LT(w->group->y, R / 2);
    app.h.frames(6);  // 200 ms
    EXPECT_DOUBLE_EQ(w->group->y, R / 2);
    // The panel is 90% of the screen width and centred, which leaves 5% on each side: 32 on a
    // screen 640 wide.
    EXPECT_NEAR(w->group->x, (app.W() - 0.9 * app.W()) / 2, 1e-9);
    app.h.waitMs(300);
    EXPECT_EQ(w->state(), AlertWindow::State::open);
}

TEST_F(AlertWindowTest, EndsATouchUnderWayOnTheListAndIgnoresTheTouchThatOpenedIt) {
    // The finger is already on the list when the window opens. Opening must drop it from the
    // list's gesture, or the list would keep a finger whose lift it never hears.
    app.h.down(1, 320, 700);
    ASSERT_EQ(app.h.app->lists().gesture()->fingerCount(), 1u);
    auto w = app.show("Welcome to Quillet!", {"Next"});
    EXPECT_EQ(app.h.app->lists().gesture()->fingerCount(), 0u);
    EXPECT_FALSE(w->isTracking());
    app.h.up(1, 320, 700);  // still before the 1 ms start: not heard
    EXPECT_FALSE(w->currentId);
    app.h.frame();
    EXPECT_TRUE(w->isTracking());
}

struct PopCase {
    int n;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class AlertPopIn : public AlertWindowTest, public ::testing::WithParamInterface<int> {};

// Button i of n stays folded for 155·i/n ms, then unfolds downward from its top edge.
TEST_P(AlertPopIn, ButtonsUnfoldInTurnPushingTheOnesBelow) {
    const int n = GetParam();
    std::vector<std::string> labels;
    for (int i = 1; i <= n; ++i) labels.push_back("Choice " + std::to_string(i));
    // Read before the window is shown, so the delays below count from the call to show.
    const double t0 = app.h.platform->clock.now();
    auto w = app.show("Pick one", labels);
    std::vector<double> firstShown(n, -1);
    for (int f = 0; f < 40; ++f) {
        app.h.frame();
        const double t = app.h.platform->clock.now() - t0;
        // Rebuilds the layout each frame from the current scales. Each button moves the next one
        // down by its scaled height plus a quarter row: with a row of 100 and a scale of 0.5 that
        // is 50 + 25 = 75, growing to 125 when fully unfolded.
        double expectedTop = app.alerts().geometry().firstButtonTop(w->messageHeight());
        for (int i = 0; i < n; ++i) {
            const AlertButton& b = *w->_button[i];
            // Keeps only the first frame in which the button is visible. A button that never
            // appears stays at -1 and fails the lower limit below.
            if (firstShown[i] < 0 && b.graphics->group->isVisible) firstShown[i] = t;
            EXPECT_DOUBLE_EQ(b.graphics->group->y, expectedTop) << "frame " << f << " button " << i + 1;
            EXPECT_DOUBLE_EQ(b.graphics->group->yScale, b.scale);
            expectedTop += b.scale * app.h.app->lists().size + app.h.app->lists().size / 4;
        }
    }
    for (int i = 1; i <= n; ++i) {
        // For two buttons the delays are 77.5 and 155 ms. The first can show no earlier than the
        // fifth frame, at about 83.3 ms, which is within the one frame allowed after its delay.
        const double delay = 155.0 * i / n;
        EXPECT_GE(firstShown[i - 1], delay - 1e-6) << "button " << i;
        EXPECT_LT(firstShown[i - 1], delay + kFrame + 1e-6) << "button " << i;
        EXPECT_DOUBLE_EQ(w->_button[i - 1]->scale, 1);
    }
}

// Five buttons use up the whole button pool, so this is the largest window the pool can fill.
INSTANTIATE_TEST_SUITE_P(Counts, AlertPopIn, ::testing::Values(1, 2, 3, 5));

struct BandCase {
    const char* name;
    double x;  // as a share of the screen width
    // Test lists show the case by its name.
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};

class AlertBands : public AlertWindowTest, public ::testing::WithParamInterface<BandCase> {};

// The band of a button spans the whole screen: a release at the very edge, outside the panel,
// chooses it.
TEST_P(AlertBands, AReleaseAnywhereAcrossTheButtonsHeightChoosesIt) {
    auto w = open("Do you want to quit?", {"Yes", "no"});
    // Scaling by the width less one keeps a share of 1 on the last column: 639 on a screen 640
    // wide. There the panel ends at 608, so a share of 0.98, about 626, also falls outside it.
    const double x = GetParam().x * (app.W() - 1);
    app.h.tap(x, app.buttonY(*w, 2));
    // The value is set at the lift, but listeners hear it only after the exit, hence the wait
    // before the log is read.
    EXPECT_EQ(w->value, 2);
    EXPECT_EQ(w->state(), AlertWindow::State::leaving);
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 2);
    EXPECT_EQ(log.clicks[0].length, 2);
}

INSTANTIATE_TEST_SUITE_P(Across, AlertBands,
                         ::testing::Values(BandCase{"LeftEdge", 0}, BandCase{"PanelMiddle", 0.5},
                                           BandCase{"RightEdge", 1}, BandCase{"NearRightEdge", 0.98}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertWindowTest, AReleaseOnTheEdgeOfABandOrBetweenButtonsLeavesTheWindowOpen) {
    auto w = open("Do you want to quit?", {"Yes", "no"});
    const Bounds first = app.buttonBounds(*w, 1), second = app.buttonBounds(*w, 2);
    // The limits of a band do not belong to it, so a release exactly on yMin or yMax chooses
    // nothing. The other points lie midway between the buttons, just below the last one and just
    // inside the window's top.
    for (double y : {first.yMin, first.yMax, (first.yMax + second.yMin) / 2, second.yMax + 5,
                     w->group->screenBounds().yMin + 5}) {
        app.h.tap(320, y);
        // Longer than an exit, so a wrongly chosen button would have reached the log by the end of
        // the wait.
        app.h.waitMs(300);
        EXPECT_EQ(w->state(), AlertWindow::State::open) << "released at " << y;
    }
    EXPECT_TRUE(log.clicks.empty());
    EXPECT_TRUE(alerts().active());
}

TEST_F(AlertWindowTest, DraggingAcrossButtonsLightsEachInTurnAndTheLiftChoosesTheLast) {
    auto w = open("Choose how you want to share this list.", {"Email", "Message", "Cancel"});
    const std::size_t from = app.h.soundCount();
    // The last argument leaves the finger down, so the highlights can be checked before the lift
    // chooses.
    app.h.drag(20, app.buttonY(*w, 1), 20, app.buttonY(*w, 3), 300, false);
    EXPECT_FALSE(w->_button[0]->_isMouseOver);
    EXPECT_FALSE(w->_button[1]->_isMouseOver);
    EXPECT_TRUE(w->_button[2]->_isMouseOver);
    const auto played = app.h.soundsSince(from);
    // One sound for each button entered, the first touch included. Moving within a button or
    // across a gap adds none.
    ASSERT_EQ(played.size(), 3u);
    for (const auto& p : played) {
        EXPECT_EQ(p.name, "keyboard_press");
        EXPECT_DOUBLE_EQ(p.pitch, 2);
    }
    app.h.up(1, 20, app.buttonY(*w, 3));
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 3);
    EXPECT_EQ(log.clicks[0].length, 3);
}

TEST_F(AlertWindowTest, AHighlightLightsAtOnceAndFadesHalfASecondAfterTheFingerLeaves) {
    auto w = open("Clear check marks?", {"Yes", "no"});
    const RectShapePtr& highlight = w->_button[0]->graphics->highlight;
    app.h.down(1, 320, app.buttonY(*w, 1));
    EXPECT_DOUBLE_EQ(highlight->alpha, 1);
    app.h.move(1, 320, app.buttonY(*w, 1) + 3);  // still on it: no second sound, no fade
    // Lifting in the gap chooses nothing, so the window stays open and the fade can be watched.
    // The checks fall at 480 ms, still fully lit, at 580 ms, partly faded, and at 680 ms, gone.
    app.h.up(1, 320, (app.buttonBounds(*w, 1).yMax + app.buttonBounds(*w, 2).yMin) / 2);
    app.h.waitMs(480);
    EXPECT_DOUBLE_EQ(highlight->alpha, 1);
    app.h.waitMs(100);
    EXPECT_GT(highlight->alpha, 0);
    EXPECT_LT(highlight->alpha, 1);
    app.h.waitMs(100);
    EXPECT_DOUBLE_EQ(highlight->alpha, 0);
    EXPECT_EQ(w->state(), AlertWindow::State::open);
}

TEST_F(AlertWindowTest, ASecondFingerIsIgnoredButItsLiftEndsTheTracking) {
    auto w = open("Do you want to quit?", {"Yes", "no"});
    app.h.down(1, 320, app.buttonY(*w, 1));
    ASSERT_EQ(w->currentId, 1);
    app.h.down(2, 320, app.buttonY(*w, 2));
    app.h.move(2, 330, app.buttonY(*w, 2));
    EXPECT_EQ(w->currentId, 1);
    EXPECT_TRUE(w->_button[0]->_isMouseOver);
    EXPECT_FALSE(w->_button[1]->_isMouseOver);
    // The lift of any finger clears currentId, even one that was not tracked. Finger 1 is still
    // down but no longer tracked, so its later move and lift over button 2 choose nothing.
    app.h.up(2, 330, app.buttonY(*w, 2));  // chooses nothing, and forgets finger 1
    EXPECT_FALSE(w->currentId);
    app.h.move(1, 320, app.buttonY(*w, 2));
    app.h.up(1, 320, app.buttonY(*w, 2));
    app.h.waitMs(400);
    EXPECT_EQ(w->state(), AlertWindow::State::open);
    EXPECT_TRUE(log.clicks.empty());
    // The next touch is tracked afresh.
    app.h.tap(320, app.buttonY(*w, 1));
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 1);
}

TEST_F(AlertWindowTest, CancelChoosesTheLastButtonAndDoesNothingOnceNoWindowIsActive) {
    auto w = open("Clear check marks?", {"Yes", "no"});
    alerts().cancel();
    EXPECT_FALSE(alerts().active());
    EXPECT_EQ(w->value, 2);
    // The window is still leaving but no longer active, so this call changes nothing. With the one
    // after the removal, three cancels give a single answer.
    alerts().cancel();
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 2);
    EXPECT_EQ(log.clicks[0].length, 2);
    alerts().cancel();
    app.h.waitMs(200);
    EXPECT_EQ(log.clicks.size(), 1u);
}

TEST_F(AlertWindowTest, CancelDuringTheEntranceStillSlidesAwayAndAnswers) {
    auto w = app.show("Do you like Quillet? Please rate us! =)", {"Yes", "No, never", "Remind me later"});
    log.listen(app, *w);
    // Three frames are 50 ms: the 200 ms slide is still running and even the first of three
    // buttons, due at about 51.7 ms, is folded. Cancel can therefore choose a button that no touch
    // could.
    app.h.frames(3);
    alerts().cancel();
    EXPECT_FALSE(w->isTracking());
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 3);
    EXPECT_EQ(w->state(), AlertWindow::State::removed);
    EXPECT_EQ(w->group->parent(), nullptr);
}

// The answer comes once the window has slid away: input is released, the graphics are back.
TEST_F(AlertWindowTest, TheAnswerArrivesAfterTheExitWithInputReleased) {
    auto w = open("Do you want to quit?", {"Yes", "no"});
    app.h.tap(320, app.buttonY(*w, 1));
    const double chosenAt = app.h.platform->clock.now();
    // The window stops being active as soon as a button is chosen, yet input stays captured until
    // the exit ends, so touches in between do not reach the list.
    EXPECT_FALSE(alerts().active());
    EXPECT_FALSE(w->isTracking());
    EXPECT_TRUE(captured());
    EXPECT_TRUE(w->_button[0]->graphics->highlight->alpha > 0.99);
    // Just short of the 170 ms exit, so the answer must not have come yet.
    app.h.waitMs(160);
    EXPECT_TRUE(log.clicks.empty());
    EXPECT_TRUE(captured());
    EXPECT_LT(w->group->y, 0);
    // Touches while it leaves choose nothing.
    app.h.tap(320, app.buttonY(*w, 2));
    app.h.waitMs(100);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 1);
    // The log notes the capture flag inside the listener, so this proves that input was released
    // before the answer was sent, not merely by the time of this check.
    EXPECT_FALSE(log.clicks[0].captured);
    EXPECT_GE(log.clicks[0].time - chosenAt, 170);
    // Two frames of slack, so the answer must come at least 170 ms and less than about 203.3 ms
    // after the choice.
    EXPECT_LT(log.clicks[0].time - chosenAt, 170 + 2 * kFrame);
    EXPECT_EQ(alerts().freeButtonCount(), AlertButtonPool::kCount);
    EXPECT_TRUE(alerts().shown().empty());
    EXPECT_EQ(w->state(), AlertWindow::State::removed);
}

// The first-run messages chain this way: the answer to one opens the next at once.
TEST_F(AlertWindowTest, AListenerOfTheAnswerOpensTheNextWindowAtOnce) {
    auto first = open("Welcome to Quillet!", {"Next"});
    std::shared_ptr<AlertWindow> second;
    first->addEventListener(AlertEvent::onClick, &second, [&](const Event&) {
        EXPECT_FALSE(captured());
        EXPECT_EQ(alerts().freeButtonCount(), AlertButtonPool::kCount);
        // Five labels need every button in the pool, so this works only because the first window
        // gave its button back before its listeners were called.
        second =
            app.show("The keyboard has been set to English. You can change this later in the settings menu.",
                     {"One", "Two", "Three", "Four", "Five"});
    });
    app.h.tap(5, app.buttonY(*first, 1));
    // The exit takes about 170 ms of this, so the second window has been up for only a few frames
    // and is still entering.
    app.h.waitMs(200);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->state(), AlertWindow::State::entering);
    EXPECT_TRUE(captured());
    EXPECT_TRUE(alerts().active());
    EXPECT_EQ(alerts().instance(), second);
    EXPECT_EQ(alerts().freeButtonCount(), 0u);
    // A separate log for the second window, so that the last check can count the first window's
    // answers alone.
    ClickLog secondLog;
    secondLog.listen(app, *second);
    app.settle();
    app.h.tap(320, app.buttonY(*second, 4));
    app.h.waitMs(200);
    ASSERT_EQ(secondLog.clicks.size(), 1u);
    EXPECT_EQ(secondLog.clicks[0].value, 4);
    EXPECT_EQ(secondLog.clicks[0].length, 5);
    EXPECT_FALSE(captured());
    EXPECT_EQ(log.clicks.size(), 1u);  // the first window answered once
}

// Until a button has unfolded it has no band: a quick tap during the entrance cannot choose it.
TEST_F(AlertWindowTest, AFoldedButtonCannotBeChosen) {
    auto w = app.show("Welcome to Quillet!", {"Next"});
    log.listen(app, *w);
    // A single button waits the full 155 ms, and two frames are only about 33 ms.
    app.h.frames(2);
    ASSERT_FALSE(w->_button[0]->graphics->group->isVisible);
    const double R = app.h.app->lists().size;
    // Works out where the middle of the button will come to rest, since the bounds of a folded
    // button do not give it: the window's resting place, the button's top within it and half a
    // row. With a row of 100 and a top of 300 that is 50 + 300 + 50 = 400.
    const double y = R / 2 + app.alerts().geometry().firstButtonTop(w->messageHeight()) + R / 2;
    app.h.tap(320, y);
    app.h.waitMs(500);
    EXPECT_TRUE(log.clicks.empty());
    EXPECT_EQ(w->state(), AlertWindow::State::open);
}

TEST_F(AlertWindowTest, TheListGetsNoTouchWhileAWindowIsOpenAndGetsThemAgainAfter) {
    auto w = open("Clear check marks?", {"Yes", "no"});
    // Below the panel and all its bands, so the touch chooses nothing, and a finger counted by the
    // list could only mean that the capture let it through.
    const double belowPanel = w->group->screenBounds().yMax + 100;
    app.h.down(1, 320, belowPanel);
    EXPECT_EQ(app.h.app->lists().gesture()->fingerCount(), 0u);
    app.h.up(1, 320, belowPanel);
    alerts().cancel();
    // Capture lasts until the exit ends, so the same point reaches the list only after this wait.
    app.h.waitMs(200);
    app.h.down(1, 320, belowPanel);
    EXPECT_EQ(app.h.app->lists().gesture()->fingerCount(), 1u);
    app.h.up(1, 320, belowPanel);
}

TEST_F(AlertWindowTest, TheDumpNamesTheFrontWindowAndAFlowCanTapALabelFoundByItsText) {
    EXPECT_TRUE(app.h.host->dump()["alert"].is_null());
    auto w = open("Do you want to quit?", {"Yes", "no"});
    Json dump = app.h.host->dump();
    EXPECT_EQ(dump["alert"]["message"], "Do you want to quit?");
    EXPECT_EQ(dump["alert"]["buttons"], Json::array({"Yes", "no"}));
    EXPECT_EQ(dump["alert"]["state"], "open");
    // Points into dump, which must stay alive and unchanged while the label is used. If several
    // texts match, the last one is kept.
    const Json* label = nullptr;
    for (const Json& t : dump["texts"])
        if (t["text"] == "no") label = &t;
    ASSERT_NE(label, nullptr);
    // Takes x and y as the top left corner and adds half the size to reach the middle: 300 and 400
    // with a size of 40 by 20 give 320 and 410.
    app.h.tap((*label)["x"].get<double>() + (*label)["width"].get<double>() / 2,
              (*label)["y"].get<double>() + (*label)["height"].get<double>() / 2);
    // The dump still names the window while it slides away and goes back to null only once it is
    // removed.
    EXPECT_EQ(app.h.host->dump()["alert"]["state"], "leaving");
    app.h.waitMs(200);
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0].value, 2);
    EXPECT_TRUE(app.h.host->dump()["alert"].is_null());
}

}  // namespace
}  // namespace quillet::testing
