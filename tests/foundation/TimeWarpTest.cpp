/*
 * Checks the tween engine against a clock that moves only when a test says so, which makes
 * positions exact enough to compare. A test creates tweens, advances the clock and calls update,
 * either through tick or through a FrameTicker, then reads the target, the tween's own state or
 * the log of callbacks. The cases cover step and delay arithmetic, the order in which callbacks
 * run, removal, targets and owners that go away, and scrubbing by hand. A last test outside the
 * fixture checks that reuse of ended tweens leaves held ones alone.
 */
#include "foundation/TimeWarp.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

struct Record {
    double x = 0, y = 0;
};
constexpr auto X = &Record::x;
constexpr auto Y = &Record::y;

class TimeWarpTest : public ::testing::Test {
protected:
    // The clock has to move before update, because the engine takes its step from the clock's
    // change. One step counts for at most 1000 / 30 ms, so longer stretches need several ticks
    // rather than one big one.
    void tick(double ms, int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance(ms);
            warp.update();
        }
    }
    // Settings whose callbacks append "<tag>.<callback>" to the log.
    TweenSettings logged(const std::string& tag, TweenSettings s = {}) {
        // Only the four callbacks are replaced; time, delay, owner and the other settings passed
        // in stay as they were.
        s.onMiddle = [this, tag] { log.push_back(tag + ".middle"); };
        s.onStart = [this, tag] { log.push_back(tag + ".start"); };
        s.onUpdate = [this, tag] { log.push_back(tag + ".update"); };
        s.onComplete = [this, tag] { log.push_back(tag + ".complete"); };
        return s;
    }
    int countOf(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    Clock clock;
    TimeWarp warp{clock};
    // Held by shared_ptr so that a test can destroy the target with reset while a tween on it is
    // still live.
    std::shared_ptr<Record> r = std::make_shared<Record>();
    std::vector<std::string> log;
};

struct TimingCase {
    const char* name;
    double time, delay, step;
    int ticks;
    double expectedX;  // a linear tween of x from 0 to `time`, so x reads as the motion's time
    // Whether the engine still has the tween after the ticks; the test expects one onComplete
    // exactly when this is false.
    bool live;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeWarpTiming : public TimeWarpTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimeWarpTiming, AdvancesByTheCappedStepAfterTheDelay) {
    const TimingCase& c = GetParam();
    int completes = 0;
    warp.to(r, {{X, c.time}}, {.time = c.time, .delay = c.delay, .onComplete = [&] { ++completes; }});
    tick(c.step, c.ticks);
    EXPECT_DOUBLE_EQ(r->x, c.expectedX);
    EXPECT_EQ(warp.count(), c.live ? 1u : 0u);
    EXPECT_EQ(completes, c.live ? 0 : 1);
}

// In DelayOvershootCountsAsMotion three ticks use 48 of the 50 ms delay. The fourth overshoots it
// by 14 ms and also counts its own 16 ms step, so x reads 30. A negative delay is time already
// spent: -100 and one tick of 16 give 116.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeWarpTiming,
    ::testing::Values(TimingCase{"OneTickShortOfTheEnd", 150, 0, 16, 9, 144, true},
                      TimingCase{"EndsInTheTickThatReachesTheTime", 150, 0, 16, 10, 150, false},
                      TimingCase{"CompletesOnlyOnce", 150, 0, 16, 30, 150, false},
                      TimingCase{"LongGapIsCappedAtTwoFrames", 1000, 0, 500, 1, 1000.0 / 30, true},
                      TimingCase{"WaitsWhileTheDelayRuns", 100, 50, 16, 3, 0, true},
                      TimingCase{"DelayOvershootCountsAsMotion", 100, 50, 16, 4, 14 + 16, true},
                      TimingCase{"NegativeDelayStartsPartWayIn", 140, -100, 16, 1, 116, true},
                      TimingCase{"NegativeDelayEndsEarly", 140, -100, 16, 3, 140, false},
                      TimingCase{"TimeZeroCompletesAtTheTarget", 0, 0, 16, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeWarpTest, TimeZeroLandsOnTheTargetWhateverTheEasing) {
    r->x = 5;
    warp.to(r, {{X, 40}}, {.time = 0, .transition = Easing::InExpo});
    tick(16);
    EXPECT_EQ(r->x, 40);
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(TimeWarpTest, StepIsMeasuredFromTheClockAtConstruction) {
    Clock late;
    // An engine that measured from zero would see a first gap of 5016 ms, cap it and move x by
    // about 33 instead of 16.
    late.setNow(5000);
    TimeWarp engine(late);
    engine.to(r, {{X, 1000}}, {.time = 1000});
    late.advance(16);
    engine.update();
    EXPECT_DOUBLE_EQ(r->x, 16);
    EXPECT_DOUBLE_EQ(engine.deltaTime(), 16);
}

TEST_F(TimeWarpTest, NothingMovesBeforeTheNextUpdate) {
    r->x = 3;
    warp.to(r, {{X, 10}}, {.time = 0});
    EXPECT_EQ(r->x, 3);
}

// An ambient motion keeps the engine busy (frames keep coming) without counting as motion, so
// whoever waits for the screen to come to rest is not held up by a blinking cursor.
TEST_F(TimeWarpTest, AnAmbientMotionIsNoMotion) {
    FrameTicker frames;
    warp.init(frames);
    // Long enough that the blink outlives the test, so what keeps the ticker busy at the end is
    // this tween until removeTweens takes it out.
    TweenSettings blink{.time = 1e9};
    blink.ambient = true;
    warp.to(r, {{X, 1}}, blink);
    EXPECT_FALSE(warp.moving());
    EXPECT_TRUE(frames.busy());
    auto slide = warp.to(r, {{Y, 10}}, {.time = 100});
    EXPECT_TRUE(warp.moving());
    tick(20, 8);
    EXPECT_FALSE(warp.contains(slide));
    EXPECT_FALSE(warp.moving());
    EXPECT_GT(r->x, 0);
    warp.removeTweens(*r);
    EXPECT_FALSE(frames.busy());
}

TEST_F(TimeWarpTest, RemovingTweensMidMotionFreezesThePropertiesSilently) {
    warp.to(r, {{X, 100}, {Y, 100}}, logged("a", {.time = 100}));
    // 40 of 100 ms have run, so both properties stand at 40 and must stay there through the five
    // ticks after the removal.
    tick(20, 2);
    log.clear();
    warp.removeTweens(*r);
    tick(20, 5);
    EXPECT_DOUBLE_EQ(r->x, 40);
    EXPECT_DOUBLE_EQ(r->y, 40);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(TimeWarpTest, RemoveTweensOnlyTouchesThatTarget) {
    auto other = std::make_shared<Record>();
    warp.to(r, {{X, 100}}, {.time = 100});
    warp.to(other, {{X, 100}}, {.time = 100});
    warp.removeTweens(*r);
    tick(25, 2);
    EXPECT_EQ(r->x, 0);
    EXPECT_DOUBLE_EQ(other->x, 50);
}

TEST_F(TimeWarpTest, RemovingNamedPropertiesKeepsTheRestAndTheCallbacks) {
    warp.to(r, {{X, 100}, {Y, 100}}, logged("a", {.time = 100}));
    tick(25);
    warp.removeTweens(*r, {X});
    // With x frozen at 25, y runs on past its 100 ms and completes the tween. Taking out one
    // property must not end the tween or drop its onComplete.
    tick(25, 4);
    EXPECT_DOUBLE_EQ(r->x, 25);
    EXPECT_DOUBLE_EQ(r->y, 100);
    EXPECT_EQ(countOf("a.complete"), 1);
}

TEST_F(TimeWarpTest, CancelRemovesOneTweenWithoutCallbacks) {
    auto a = warp.to(r, {{X, 100}}, logged("a", {.time = 100}));
    warp.to(r, {{Y, 100}}, {.time = 100});
    tick(20);
    log.clear();
    warp.cancel(a);
    tick(20);
    EXPECT_DOUBLE_EQ(r->x, 20);
    EXPECT_DOUBLE_EQ(r->y, 40);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(warp.contains(a));
}

TEST_F(TimeWarpTest, DelayedTweenStartsFromTheValueWhenItsDelayEnds) {
    warp.to(r, {{X, 100}}, {.time = 400});
    auto late = warp.to(r, {{Y, 0}}, {.time = 100, .delay = 200});
    auto follow = warp.to(r, {{X, 0}}, {.time = 1000, .delay = 200});
    // Nine ticks bring x to 100 * 180 / 400 = 45. The tenth uses up both delays exactly and still
    // counts its own 20 ms as motion, hence a currentTime of 20 for follow.
    tick(20, 10);
    // The newest tween is walked first, so it sees x as the previous update left it.
    EXPECT_DOUBLE_EQ(follow->property(r->x)->startValue, 45);
    EXPECT_EQ(late->property(r->y)->startValue, 0);
    EXPECT_TRUE(follow->delayComplete);
    EXPECT_DOUBLE_EQ(follow->currentTime, 20);
}

TEST_F(TimeWarpTest, CallbacksRunNewestTweenFirstMiddleStartUpdateComplete) {
    // Put both tweens 90 % of the way in and hand them to the clock: middle, start, update and
    // complete then all come in one update.
    for (const char* tag : {"old", "new"}) {
        auto t = warp.to(r, {{X, 100}}, logged(tag, {.time = 100}));
        // This puts currentTime at 90 and takes the tween off the clock. Clearing custom gives it
        // back, and the next 16 ms carry it past 100, so it completes in that same update.
        t->setValue(0.9);
        t->custom = false;
    }
    tick(16);
    EXPECT_EQ(log, (std::vector<std::string>{"new.middle", "new.start", "new.update", "new.complete",
                                             "old.middle", "old.start", "old.update", "old.complete"}));
}

TEST_F(TimeWarpTest, MiddleComesOneUpdateAfterThePassAndNeverWhenEndingAtOnce) {
    // The fourth tick moves the time from 48 to 64, over the middle at 50, but the callback is due
    // only in the fifth. Tween b ends within its first tick, so no later update is left to report
    // its middle.
    warp.to(r, {{X, 100}}, logged("a", {.time = 100}));
    tick(16, 4);  // currentTime 64: past the middle
    EXPECT_EQ(countOf("a.middle"), 0);
    tick(16);
    EXPECT_EQ(countOf("a.middle"), 1);
    tick(16, 3);
    EXPECT_EQ(countOf("a.middle"), 1);

    log.clear();
    warp.to(r, {{X, 0}}, logged("b", {.time = 10}));
    tick(16);
    EXPECT_EQ(log, (std::vector<std::string>{"b.start", "b.update", "b.complete"}));
}

TEST_F(TimeWarpTest, UpdateIsCalledFromTheUpdateInWhichTheDelayEnds) {
    warp.to(r, {{X, 100}}, logged("a", {.time = 100, .delay = 40}));
    // 32 of the 40 ms are gone and 8 remain; the third tick ends the delay and moves the tween at
    // once, so start and update arrive together.
    tick(16, 2);
    EXPECT_TRUE(log.empty());
    tick(16);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update"}));
}

TEST_F(TimeWarpTest, CompleteMayStartATweenOnTheSamePropertyWhichMovesNextUpdate) {
    warp.to(r, {{X, 100}}, {.time = 32, .onComplete = [&] { warp.to(r, {{X, 0}}, {.time = 100}); }});
    tick(16, 2);
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(warp.count(), 1u);
    // The 50 ms are capped to 1000 / 30, about 33.3, so the tween started inside onComplete has
    // covered a third of its way back.
    tick(50);
    EXPECT_DOUBLE_EQ(r->x, 100 - 100.0 / 3);
}

TEST_F(TimeWarpTest, AQueuedCallbackRunsEvenIfAnEarlierOneCancelledItsTween) {
    auto older = warp.to(r, {{X, 100}}, logged("old", {.time = 100}));
    // This newer tween's callback runs first, yet older has already been stepped and its callbacks
    // queued in the same update. Cancelling therefore stops only the following updates.
    warp.to(r, {{Y, 100}}, {.time = 100, .onUpdate = [&] { warp.cancel(older); }});
    tick(16);
    EXPECT_EQ(log, (std::vector<std::string>{"old.start", "old.update"}));
    tick(16);
    EXPECT_EQ(countOf("old.update"), 1);
}

TEST_F(TimeWarpTest, TweenOfAGoneTargetIsDroppedWithoutCallbacks) {
    auto t = warp.to(r, {{X, 100}}, logged("a", {.time = 100}));
    tick(16);
    log.clear();
    // The engine and the handle t do not keep the target alive, so this destroys the record and
    // the next update drops the tween.
    r.reset();
    tick(16, 10);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(warp.count(), 0u);
    EXPECT_TRUE(t->targetGone());
}

TEST_F(TimeWarpTest, TweenOfAGoneOwnerIsDroppedWithoutCallbacks) {
    auto owner = std::make_shared<int>(0);
    // The target r outlives the owner here: losing either one ends the tween, and x stays at the
    // 16 it had reached.
    warp.to(r, {{X, 100}}, logged("a", {.time = 100, .owner = owner}));
    tick(16);
    log.clear();
    owner.reset();
    tick(16);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(warp.count(), 0u);
    EXPECT_DOUBLE_EQ(r->x, 16);
}

TEST_F(TimeWarpTest, CallbacksOfATargetDestroyedByAnEarlierCallbackAreSkipped) {
    auto doomed = std::make_shared<Record>();
    warp.to(doomed, {{X, 100}}, logged("doomed", {.time = 100}));
    // Unlike a cancelled tween, whose queued callbacks still run, a destroyed target silences
    // those already queued, as they might reach into the dead object.
    warp.to(r, {{X, 100}}, {.time = 100, .onUpdate = [&] { doomed.reset(); }});
    tick(16);
    EXPECT_TRUE(log.empty());
    tick(16);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(warp.count(), 1u);
}

TEST_F(TimeWarpTest, ScrubbedTweenAtTheEndStaysLiveUntilHandedBack) {
    auto t = warp.to(r, {{X, 100}, {Y, -50}}, logged("a", {.time = 280}));
    t->setValue(1);
    // A scrubbed tween is applied and reports onUpdate in each of the five ticks, but start comes
    // once and complete waits until custom is cleared.
    tick(16, 5);
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(r->y, -50);
    EXPECT_EQ(warp.count(), 1u);
    EXPECT_EQ(countOf("a.start"), 1);
    EXPECT_EQ(countOf("a.update"), 5);
    EXPECT_EQ(countOf("a.complete"), 0);

    t->custom = false;
    tick(16);
    EXPECT_EQ(countOf("a.complete"), 1);
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(TimeWarpTest, ScrubbingSetsTimeOverTheWholeSpanAndKeepsCreationStartValues) {
    r->x = 20;
    auto t = warp.to(r, {{X, 120}}, {.time = 200, .delay = 100});
    r->x = 70;  // not captured again: a scrubbed tween keeps the values it was made with
    // setValue takes its share of delay plus time, here 300 ms. Half is 150 ms: 100 go to the
    // delay and 50 to the motion, which leaves a delay of -50. A share of 0.1 is 30 ms, so 70 ms
    // of delay remain and no motion.
    t->setValue(0.5);
    EXPECT_DOUBLE_EQ(t->delay, -50);
    EXPECT_DOUBLE_EQ(t->currentTime, 50);
    tick(16);
    EXPECT_DOUBLE_EQ(r->x, 20 + 100 * 50.0 / 200);
    tick(16);
    EXPECT_DOUBLE_EQ(t->currentTime, 50);

    t->setValue(0.1);  // still inside the delay: the clock counts it down from 70 ms
    EXPECT_DOUBLE_EQ(t->delay, 70);
    EXPECT_EQ(t->currentTime, 0);
}

TEST_F(TimeWarpTest, ScrubbedTweenHandedBackRunsOnFromWhereItWasSet) {
    auto t = warp.to(r, {{X, 100}}, {.time = 100});
    t->setValue(0.25);
    // The clock does not move a scrubbed tween, so x stays at 25 in this tick; after the hand-back
    // the next one adds 16.
    tick(16);
    EXPECT_DOUBLE_EQ(r->x, 25);
    t->custom = false;
    tick(16);
    EXPECT_DOUBLE_EQ(r->x, 41);
}

TEST_F(TimeWarpTest, InitRunsTheUpdateOnEveryFrameAndIsSafeAfterTheEngineIsGone) {
    FrameTicker frames;
    {
        // The inner scope destroys the engine while the ticker lives on, so the second frames.tick
        // must not call into it.
        TimeWarp engine(clock);
        engine.init(frames);
        engine.to(r, {{X, 1000}}, {.time = 1000});
        clock.advance(FrameTicker::kFrameMs);
        frames.tick();
        EXPECT_DOUBLE_EQ(r->x, FrameTicker::kFrameMs);
    }
    clock.advance(FrameTicker::kFrameMs);
    frames.tick();
    EXPECT_DOUBLE_EQ(r->x, FrameTicker::kFrameMs);
}

TEST_F(TimeWarpTest, ATargetInsideAnotherObjectIsHeldThroughItsOwner) {
    struct View {
        Record color;
    };
    auto view = std::make_shared<View>();
    // The aliasing shared_ptr points at color but shares ownership with view, so the target counts
    // as gone once the whole View is released.
    warp.to(std::shared_ptr<Record>(view, &view->color), {{Y, 255}}, {.time = 100});
    tick(25, 2);
    EXPECT_DOUBLE_EQ(view->color.y, 127.5);
    view.reset();
    tick(16);
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(TimeWarpTest, AnIntervalRunsItsStepsWithTheEasedShareAndEndsLikeATween) {
    std::vector<double> shares;
    warp.during(r, logged("i", {.time = 100, .transition = Easing::InSine}),
                [&](double share) { shares.push_back(share); });
    // The interval ends in the fourth tick and the fifth adds nothing, hence four shares. The
    // second share is taken at half time, where the easing gives about 0.293.
    tick(25, 5);
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_NEAR(shares[1], 1 - std::cos(0.5 * 3.14159265358979 / 2), 1e-9);
    EXPECT_DOUBLE_EQ(shares.back(), 1);
    EXPECT_EQ(countOf("i.update"), 4);
    EXPECT_EQ(countOf("i.complete"), 1);
    EXPECT_EQ(warp.count(), 0u);
    EXPECT_EQ(r->x, 0);  // moves nothing of its target
}

TEST_F(TimeWarpTest, ACallbackAfterADelayBelongsToItsTarget) {
    int calls = 0;
    warp.after(r, 50, [&] { ++calls; });
    // 48 ms have passed, just short of 50; the fourth tick makes the call due, and it must not
    // repeat.
    tick(16, 3);
    EXPECT_EQ(calls, 0);
    tick(16);
    EXPECT_EQ(calls, 1);
    tick(16, 5);
    EXPECT_EQ(calls, 1);

    warp.after(r, 50, [&] { ++calls; });
    warp.removeTweens(*r);
    auto gone = std::make_shared<Record>();
    warp.after(gone, 10, [&] { ++calls; });
    gone.reset();
    tick(16, 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimeWarpTest, OneObjectIsOneTargetWhicheverTypeNamesIt) {
    struct Base {
        virtual ~Base() = default;
        double x = 0;
    };
    struct Other {
        virtual ~Other() = default;
        double pad = 0;
    };
    // Other comes first, so the Base part lies at an offset inside Both. Comparing plain addresses
    // would miss the tween that was created through the Both pointer.
    struct Both : Other, Base {};
    auto both = std::make_shared<Both>();
    warp.to(both, {{&Base::x, 100}}, {.time = 100});
    warp.removeTweens(static_cast<const Base&>(*both));  // a base at another address
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(TimeWarpTest, EasingIsAppliedBetweenStartAndTarget) {
    r->x = 10;
    warp.to(r, {{X, 110}}, {.time = 100, .transition = Easing::OutSine});
    // At half time the easing gives about 0.707, so x is near 80.7 rather than the linear 60.
    tick(25, 2);
    EXPECT_NEAR(r->x, 10 + 100 * std::sin(0.5 * 3.14159265358979 / 2), 1e-9);
}

// A window that stopped ticking at rest: the first motion after a long pause starts one frame
// in, and the engine tells the ticker whether it has work.
TEST_F(TimeWarpTest, AfterARestTheFirstMotionStartsOneFrameIn) {
    FrameTicker frames;
    warp.init(frames);
    EXPECT_FALSE(frames.busy());
    tick(FrameTicker::kFrameMs, 3);
    clock.advance(60000);  // a minute without a tick
    warp.to(r, {{X, 1000}}, {.time = 1000});
    EXPECT_TRUE(frames.busy());
    // The minute of rest must not count as a long gap: capped, it would move x by two frames
    // instead of one.
    frames.tick();
    EXPECT_NEAR(r->x, FrameTicker::kFrameMs, 1e-9);
    for (int i = 0; i < 70; ++i) {
        clock.advance(FrameTicker::kFrameMs);
        frames.tick();
    }
    EXPECT_EQ(r->x, 1000);
    EXPECT_FALSE(frames.busy());
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Ended tweens are kept for reuse, but only those nobody holds: a tween a caller still holds
// keeps its state, and what an ended tween's callbacks captured is let go at once.
TEST(TimeWarpReuse, HeldTweensAreNeverReusedAndEndedOnesLetGoOfTheirCallbacks) {
    Clock clock;
    TimeWarp warp(clock);
    auto target = std::make_shared<Record>();
    const TweenPtr held = warp.to(target, {{X, 10}}, TweenSettings{.time = 50});
    auto captured = std::make_shared<int>(0);
    TweenSettings s{.time = 50};
    s.onUpdate = [captured] { ++*captured; };
    // Moved in, so that s keeps no copy of the callback; a use count of 1 later shows that the
    // engine has let go of it too.
    warp.to(target, {{Y, 10}}, std::move(s));
    for (int i = 0; i < 5; ++i) {
        clock.advance(20);
        warp.update();
    }
    EXPECT_FALSE(warp.contains(held));
    EXPECT_EQ(held->currentTime, 50);
    EXPECT_EQ(captured.use_count(), 1);
    // Each round's tween ends within its single 20 ms update and is released with t, giving the
    // engine many chances to reuse one. The held tween must come through with its time of 50 and
    // its one property.
    for (int i = 0; i < 300; ++i) {
        const TweenPtr t = warp.to(target, {{X, static_cast<double>(i)}}, TweenSettings{.time = 10});
        EXPECT_NE(t, held);
        clock.advance(20);
        warp.update();
        EXPECT_EQ(target->x, i);
    }
    EXPECT_EQ(held->currentTime, 50);
    EXPECT_EQ(held->properties.size(), 1u);
}

}  // namespace
}  // namespace quillet
