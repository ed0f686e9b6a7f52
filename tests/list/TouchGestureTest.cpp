/*
 * Feeds touches to a TouchGesture and checks both the events it sends and the state it is left in.
 * The fixture's helpers push touches into an Input, the recogniser picks them up there unless the
 * InputCapture is claimed, and its events land in one shared log, so the order between different
 * event names can be compared too. Several tests clear that log midway, so that the counts after
 * it cover just the later touches. Two derived fixtures build on this: one tries distances around
 * the pinch limit from a table, the other replays a list of moves and follows the smoothed value.
 * GoogleTest makes a new fixture for each test, so fingers and log start empty.
 */
#include "list/TouchGesture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/InputCapture.hpp"
#include "platform/input/Input.hpp"

namespace quillet {
namespace {

// The literals in the tests follow from these sizes: 208 is 240 − 32, 328 is 360 − 32, and the
// zoom values are fractions of 568. Changing a size means working them all out again.
constexpr double W = 640, Hc = 1136;  // limit 32, half height 568
// Where a reset puts its end. It differs from the (−100, −100) end sent when a second finger or an
// untracked touch comes down, so the tests can tell which path ran.
constexpr double kFarX = -100000000, kFarY = -10000000;

struct Logged {
    std::string name;
    // Held by value, so an entry stays readable after the recogniser has been destroyed.
    GestureEvent e;
};

using enum GestureEventName;

const char* nameOf(GestureEventName n) {
    switch (n) {
        case touch:
            return "touch";
        case onPinchStarted:
            return "onPinchStarted";
        case onPinchChanged:
            return "onPinchChanged";
        case onPinchEnded:
            return "onPinchEnded";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default.
    return "?";
}

class TouchGestureTest : public ::testing::Test {
protected:
    // The members declared further down are already built when this body runs, so `gesture` can be
    // used here. The listeners are registered under `this`; a test that adds its own needs another
    // key.
    TouchGestureTest() {
        for (GestureEventName name : {touch, onPinchStarted, onPinchChanged, onPinchEnded})
            gesture->addEventListener(name, this, [this, name](const GestureEvent& e) {
                log.push_back({nameOf(name), e});
            });
    }

    void send(TouchPhase phase, std::int64_t id, double x, double y) {
        // The id comes after the coordinates here, unlike in the parameters of send().
        input.dispatchTouch({phase, x, y, id, 0});
    }
    void down(std::int64_t id, double x, double y) { send(TouchPhase::Began, id, x, y); }
    void move(std::int64_t id, double x, double y) { send(TouchPhase::Moved, id, x, y); }
    void up(std::int64_t id, double x, double y) { send(TouchPhase::Ended, id, x, y); }

    // Returns copies in the order of arrival. The vector is a temporary, so callers copy an
    // element out of it and don't keep a reference.
    std::vector<GestureEvent> named(const std::string& name) const {
        std::vector<GestureEvent> out;
        for (const Logged& l : log)
            if (l.name == name) out.push_back(l.e);
        return out;
    }
    std::vector<GestureEvent> touches() const { return named("touch"); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Logged& l : log) out.push_back(l.name);
        return out;
    }

    Input input;
    InputCapture capture;
    // Declared after `input` and `capture`, so it is destroyed before them. It is a pointer so
    // that a test can destroy the recogniser in the middle of an event.
    std::unique_ptr<TouchGesture> gesture = std::make_unique<TouchGesture>(input, capture, W, Hc);
    std::vector<Logged> log;
};

void expectAt(const GestureEvent& e, TouchPhase phase, double x, double y, bool cancel) {
    EXPECT_EQ(e.phase, phase);
    EXPECT_DOUBLE_EQ(e.x, x);
    EXPECT_DOUBLE_EQ(e.y, y);
    EXPECT_EQ(e.isCancel, cancel);
}

TEST_F(TouchGestureTest, OneFingerIsForwardedWithEveryPhase) {
    down(4, 100, 200);
    move(4, 130, 210);
    up(4, 140, 220);
    const auto t = touches();
    ASSERT_EQ(t.size(), 4u);
    expectAt(t[0], TouchPhase::Began, 100, 200, false);
    EXPECT_EQ(t[0].id, 4);
    expectAt(t[1], TouchPhase::Moved, 130, 210, false);
    // The real end comes first, then the reset's end far outside the screen.
    expectAt(t[2], TouchPhase::Ended, 140, 220, false);
    // One lift gives two ends, and isCancel is what separates them: false for the finger's own,
    // true for the reset's.
    expectAt(t[3], TouchPhase::Ended, kFarX, kFarY, true);
    EXPECT_EQ(gesture->fingerCount(), 0u);
    EXPECT_DOUBLE_EQ(gesture->limit(), W / 20);
}

TEST_F(TouchGestureTest, SecondFingerEndsTheFirstFingersGestureAtOnce) {
    down(1, 100, 300);
    move(1, 150, 300);
    down(2, 100, 700);
    auto t = touches();
    ASSERT_EQ(t.size(), 3u);
    // The second finger gets no Began of its own; the third event is the cancelling end for the
    // first.
    expectAt(t[2], TouchPhase::Ended, -100, -100, true);
    EXPECT_TRUE(gesture->hasCancelRecord());
    EXPECT_EQ(gesture->fingerCount(), 2u);

    // Neither finger is forwarded now; a third finger is neither tracked nor cancels again.
    move(1, 160, 300);
    // The fingers are now about 395 apart after about 400, a change well within the limit of 32,
    // so no pinch starts yet. The later move to 600 brings them to about 306, which is beyond it.
    move(2, 100, 690);
    down(3, 400, 400);
    move(3, 410, 400);
    EXPECT_EQ(touches().size(), 3u);
    EXPECT_EQ(gesture->fingerCount(), 2u);

    // The two fingers may still pinch.
    move(2, 100, 600);
    EXPECT_TRUE(gesture->pinchStarted());
    EXPECT_EQ(named("onPinchStarted").size(), 1u);
}

TEST_F(TouchGestureTest, EveryLiftSendsOneFarEndAndForgetsTheOtherFinger) {
    down(1, 100, 300);
    down(2, 100, 500);
    log.clear();

    up(2, 100, 500);
    auto t = touches();
    // Just the reset's end: with two fingers down the lift itself is not forwarded.
    ASSERT_EQ(t.size(), 1u);
    expectAt(t[0], TouchPhase::Ended, kFarX, kFarY, true);
    EXPECT_EQ(gesture->fingerCount(), 0u);
    EXPECT_FALSE(gesture->hasCancelRecord());

    // The finger left on the screen is no longer forwarded; its own lift resets once more.
    log.clear();
    move(1, 120, 300);
    EXPECT_TRUE(touches().empty());
    up(1, 120, 300);
    t = touches();
    ASSERT_EQ(t.size(), 1u);
    expectAt(t[0], TouchPhase::Ended, kFarX, kFarY, true);
}

struct LimitCase {
    const char* name;
    double delta;  // change of the fingers' distance from 200
    bool starts;
    // Compared only when `starts` is true; in the other rows it is a filler.
    PinchMode mode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LimitCase.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchGestureLimit : public TouchGestureTest, public ::testing::WithParamInterface<LimitCase> {};

// The limit itself does not count: a change of 32 starts nothing, 33 does. With −33 the second
// finger goes to 467, the distance falls from 200 to 167 and the centre lies at 383.5.
TEST_P(TouchGestureLimit, PinchStartsOnlyBeyondTheLimit) {
    const LimitCase& c = GetParam();
    down(1, 320, 300);
    down(2, 320, 500);
    move(2, 320, 500 + c.delta);
    EXPECT_EQ(gesture->pinchStarted(), c.starts);
    // An assertion that stops the test, since element 0 is read below.
    ASSERT_EQ(named("onPinchStarted").size(), c.starts ? 1u : 0u);
    if (!c.starts) return;
    EXPECT_EQ(gesture->pinchMode(), c.mode);
    const GestureEvent started = named("onPinchStarted")[0];
    // The value starts at the end of its range that the mode leaves from: a zoom rises from 0, a
    // pinch falls from 1.
    EXPECT_DOUBLE_EQ(started.value, c.mode == PinchMode::zoom ? 0 : 1);
    EXPECT_DOUBLE_EQ(started.centerX, 320);
    EXPECT_DOUBLE_EQ(started.centerY, (300 + 500 + c.delta) / 2);
    // The start positions are rebased to where the pinch began.
    for (const auto& f : gesture->fingers()) {
        EXPECT_DOUBLE_EQ(f.startX, f.x);
        EXPECT_DOUBLE_EQ(f.startY, f.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, TouchGestureLimit,
                         ::testing::Values(LimitCase{"ApartByLimit", 32, false, PinchMode::zoom},
                                           LimitCase{"ApartByLimitPlusOne", 33, true, PinchMode::zoom},
                                           LimitCase{"TogetherByLimit", -32, false, PinchMode::zoom},
                                           LimitCase{"TogetherByLimitPlusOne", -33, true, PinchMode::pinch}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Step {
    std::int64_t id;
    double y;
    double value;  // expected after the move
};

// Each move takes the value to the mean of its previous value and the target, so the steps depend
// on one another and their order matters.
class TouchGestureSmoothing : public TouchGestureTest {
protected:
    // Fingers on x = 320; each step moves one finger vertically and checks the value.
    void run(double y1, double y2, const std::vector<Step>& steps) {
        down(1, 320, y1);
        down(2, 320, y2);
        for (const Step& s : steps) {
            move(s.id, 320, s.y);
            EXPECT_NEAR(gesture->value(), s.value, 1e-12) << "finger " << s.id << " to " << s.y;
            // The first move must both start the pinch and send a change. The check also keeps
            // back() off an empty vector; on failure it leaves run(), not the calling test.
            ASSERT_FALSE(named("onPinchChanged").empty());
            EXPECT_NEAR(named("onPinchChanged").back().value, s.value, 1e-12);
        }
    }
};

// In 568ths: (0 + 32) ÷ 2 = 16, (16 + 316) ÷ 2 = 166, (166 + 600) ÷ 2 = 383, (383 + 616) ÷ 2 =
// 499.5, then 557.75. The next mean, 586.875, is cut to 568. The clamp acts on the mean and not on
// the target: a target cut to 568 would give 367 in the third step.
TEST_F(TouchGestureSmoothing, ZoomValueMovesHalfWayToItsTarget) {
    // Start at d = 240 (d0 − limit = 208): the target is (d − 208) ÷ 568.
    run(300, 500,
        {
            {2, 540, 16.0 / 568},    // target 32/568
            {2, 824, 166.0 / 568},   // d 524, target 316/568
            {1, 16, 383.0 / 568},    // d 808, target 600/568
            {1, 0, 499.5 / 568},     // d 824, target 616/568
            {2, 824, 557.75 / 568},  // same target again
            {2, 824, 1},             // would pass 1: clamped
        });
    EXPECT_EQ(gesture->pinchMode(), PinchMode::zoom);
    const GestureEvent last = named("onPinchChanged").back();
    // The midpoint of the last positions, 0 and 824.
    EXPECT_DOUBLE_EQ(last.centerY, 412);
}

// The first mean is (1 + 360 ÷ 328) ÷ 2, about 1.05, and is cut to 1. From there (1 + 0.5) ÷ 2 =
// 0.75 and (0.75 + 0.25) ÷ 2 = 0.5.
TEST_F(TouchGestureSmoothing, PinchValueFallsAsTheFingersClose) {
    // Start at d = 360 (d0 − limit = 328): the target is d ÷ 328.
    run(300, 700,
        {
            {2, 660, 1},     // target above 1: clamped
            {2, 464, 0.75},  // d 164, target 0.5
            {2, 382, 0.5},   // d 82, target 0.25
        });
    EXPECT_EQ(gesture->pinchMode(), PinchMode::pinch);
}

// The mode is settled when the pinch starts, even if the fingers later come closer than they
// began. In 568ths the value goes (166 − 108) ÷ 2 = 29, then (29 − 108) ÷ 2 = −39.5, which is cut
// to 0.
TEST_F(TouchGestureSmoothing, ZoomThatClosesAgainStaysZoomAndFallsToZero) {
    run(300, 500,
        {
            {2, 540, 16.0 / 568},
            {2, 824, 166.0 / 568},
            {2, 400, 29.0 / 568},  // d 100, target −108/568
            {2, 400, 0},           // below 0: clamped
        });
    EXPECT_EQ(gesture->pinchMode(), PinchMode::zoom);
}

// The fingers start 65 apart and close by 33 to 32, which makes the divisor 32 − 32 = 0. The
// infinite target is clamped to 1, and the undefined one after it must leave that 1 in place; a
// NaN would fail the comparison.
TEST_F(TouchGestureSmoothing, FingersMeetingAfterAPinchAtTheLimitKeepANumber) {
    // The pinch starts at d0 = limit, so d ÷ (d0 − limit) is infinite, then 0 ÷ 0.
    run(300, 365,
        {
            {2, 332, 1},
            {2, 300, 1},
        });
}

TEST_F(TouchGestureTest, LiftOrResetEndsARunningPinchAfterTheFarEnd) {
    down(1, 320, 300);
    down(2, 320, 500);
    move(2, 320, 600);
    ASSERT_TRUE(gesture->pinchStarted());
    // Read before the reset, because onPinchEnded has to carry the last smoothed value.
    const double value = gesture->value();
    log.clear();
    gesture->reset();
    EXPECT_EQ(names(), (std::vector<std::string>{"touch", "onPinchEnded"}));
    EXPECT_DOUBLE_EQ(named("onPinchEnded")[0].value, value);
    EXPECT_FALSE(gesture->pinchStarted());
    EXPECT_EQ(gesture->fingerCount(), 0u);

    // The same fingers again, this time ended by a lift, which must give the same two events in
    // the same order.
    down(1, 320, 300);
    down(2, 320, 500);
    move(2, 320, 600);
    log.clear();
    up(1, 320, 300);
    EXPECT_EQ(names(), (std::vector<std::string>{"touch", "onPinchEnded"}));
}

TEST_F(TouchGestureTest, CapturedInputChangesNothingNotEvenTheFingers) {
    down(1, 100, 300);
    log.clear();
    const auto owner = std::make_shared<char>();
    auto claim = capture.claim(InputCapture::Rank::screen, {}, owner);
    move(1, 200, 400);
    down(2, 100, 700);
    // Dropped like the others, so finger 1 stays tracked at its old place and its moves are
    // forwarded again once the claim is released.
    up(1, 200, 400);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(gesture->fingerCount(), 1u);
    EXPECT_DOUBLE_EQ(gesture->fingers()[0].x, 100);
    EXPECT_DOUBLE_EQ(gesture->fingers()[0].y, 300);
    EXPECT_FALSE(gesture->hasCancelRecord());

    claim.release();
    move(1, 110, 310);
    ASSERT_EQ(touches().size(), 1u);
    expectAt(touches()[0], TouchPhase::Moved, 110, 310, false);
}

TEST_F(TouchGestureTest, TouchesOnTheKeyboardDoNotBecomeFingers) {
    capture.keyboardTop = 600;
    // The edge belongs to the keyboard: 600 is refused here, while 599 below is accepted.
    down(1, 100, 600);  // on the keyboard's top edge
    EXPECT_EQ(gesture->fingerCount(), 0u);
    // An untracked touch ends whatever was under way, and nothing it does is forwarded.
    auto t = touches();
    ASSERT_EQ(t.size(), 1u);
    expectAt(t[0], TouchPhase::Ended, -100, -100, true);
    // Leaving the keyboard area does not turn the touch into a finger; that is decided when it
    // comes down.
    move(1, 100, 500);
    EXPECT_EQ(touches().size(), 1u);
    up(1, 100, 500);
    EXPECT_EQ(touches().size(), 2u);
    EXPECT_FALSE(gesture->hasCancelRecord());

    log.clear();
    down(2, 100, 599);
    EXPECT_EQ(gesture->fingerCount(), 1u);
    ASSERT_EQ(touches().size(), 1u);
    expectAt(touches()[0], TouchPhase::Began, 100, 599, false);
}

TEST_F(TouchGestureTest, UntrackedIdsAreNeverForwardedButTheirEndResets) {
    move(9, 50, 50);
    EXPECT_TRUE(log.empty());

    down(1, 100, 300);
    log.clear();
    move(9, 50, 50);
    // For an untracked id Cancelled does nothing, whereas Ended below resets and drops finger 1 as
    // well.
    send(TouchPhase::Cancelled, 9, 50, 50);
    EXPECT_TRUE(log.empty());

    up(9, 50, 50);
    const auto t = touches();
    ASSERT_EQ(t.size(), 1u);
    expectAt(t[0], TouchPhase::Ended, kFarX, kFarY, true);
    EXPECT_EQ(gesture->fingerCount(), 0u);
}

TEST_F(TouchGestureTest, OtherPhasesAreForwardedAndKeepTheFinger) {
    down(1, 100, 300);
    send(TouchPhase::Cancelled, 1, 120, 320);
    const auto t = touches();
    ASSERT_EQ(t.size(), 2u);
    // isCancel stays false: it marks ends the recogniser makes up itself, not the platform's
    // Cancelled phase.
    expectAt(t[1], TouchPhase::Cancelled, 120, 320, false);
    EXPECT_EQ(gesture->fingerCount(), 1u);
    move(1, 130, 330);
    EXPECT_EQ(touches().size(), 3u);
}

TEST_F(TouchGestureTest, ListenersAreCalledEarliestFirstByTheRegistryRule) {
    // A second recogniser, driven by reset() alone. Even with no finger down that sends one touch
    // end, but no onPinchEnded, so "pinch" never shows up in `calls`.
    TouchGesture g(input, capture, W, Hc);
    std::vector<std::string> calls;
    // Only the addresses are used, as keys for the listeners.
    int a = 0, b = 0, c = 0, d = 0;
    const auto record = [&](const char* tag) {
        return [&calls, tag](const GestureEvent&) { calls.push_back(tag); };
    };
    g.addEventListener(touch, &a, [&](const GestureEvent&) {
        calls.push_back("a");
        g.removeEventListener(touch, &c);
        // Without this check the second reset would register `d` again, although it is already
        // there.
        if (!g.hasEventListener(touch, &d)) g.addEventListener(touch, &d, record("d"));
    });
    g.addEventListener(touch, &b, record("b"));
    g.addEventListener(touch, &c, record("c"));
    g.addEventListener(onPinchEnded, &b, record("pinch"));

    g.reset();
    // `d` was added during this call and has to wait for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));  // c was removed during the call
    calls.clear();
    g.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));

    // Registering a pair again makes it the most recent, once.
    calls.clear();
    g.addEventListener(touch, &b, record("b"));
    g.removeEventListener(touch, &a);
    g.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "b"}));
    EXPECT_TRUE(g.hasEventListener(onPinchEnded, &b));
}

// The fourth argument ties the handler to an owner: once that has gone, the handler is no longer
// called and no longer counts as registered.
TEST_F(TouchGestureTest, HandlersOfAGoneOwnerAreInert) {
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    gesture->addEventListener(
        touch, &calls, [&calls](const GestureEvent&) { ++calls; }, owner);
    gesture->reset();
    EXPECT_EQ(calls, 1);
    owner.reset();
    gesture->reset();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gesture->hasEventListener(touch, &calls));
}

TEST_F(TouchGestureTest, HandlersMayResetOrDestroyTheRecogniser) {
    // A tap that opens a list resets the recogniser from inside the forwarded end.
    gesture->addEventListener(onPinchStarted, &input, [this](const GestureEvent&) { gesture->reset(); });
    down(1, 320, 300);
    down(2, 320, 500);
    move(2, 320, 600);
    EXPECT_EQ(gesture->fingerCount(), 0u);
    EXPECT_FALSE(gesture->pinchStarted());
    EXPECT_EQ(named("onPinchEnded").size(), 1u);
    // The handler's reset ends the pinch before the change that the same move would otherwise
    // send.
    EXPECT_TRUE(named("onPinchChanged").empty());

    gesture->addEventListener(touch, &input, [this](const GestureEvent& e) {
        // This is the pointer's reset(), which destroys the recogniser while it is still sending
        // the event; `gesture->reset()` above merely clears its state.
        if (e.phase == TouchPhase::Began) gesture.reset();
    });
    down(3, 100, 100);
    EXPECT_EQ(gesture, nullptr);
    move(3, 110, 100);  // the platform's listener is inert now
}

}  // namespace
}  // namespace quillet
