#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/sdl/HardwareKeys.hpp"
#include "platform/input/DesktopTouchMapper.hpp"

namespace quillet {
namespace {

using M = DesktopTouchMapper;
constexpr std::uint32_t kMouse = 0;
constexpr std::int64_t kTouchScreen = 7;

struct Touch {
    TouchPhase phase;
    std::int64_t id;
    double x, y;
    bool operator==(const Touch&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Touch& t) {
    return os << toString(t.phase) << " #" << t.id << " (" << t.x << ", " << t.y << ")";
}

std::vector<Touch> strip(std::vector<TouchEvent>& events) {
    std::vector<Touch> out;
    for (const auto& e : events) out.push_back({e.phase, e.id, e.x, e.y});
    events.clear();
    return out;
}

class Mapper : public testing::Test {
protected:
    M mapper{540, 960};
    std::vector<TouchEvent> out;
};

TEST_F(Mapper, LeftDragIsOneFinger) {
    mapper.pointerMoved(kMouse, 5, 5, 0, out);  // hovering touches nothing
    EXPECT_TRUE(out.empty());
    mapper.buttonDown(kMouse, M::Button::Left, 100, 200, false, 1, out);
    mapper.pointerMoved(kMouse, 110, 210, 2, out);
    mapper.pointerMoved(kMouse, 110, 210, 3, out);  // no movement, no touch
    mapper.pointerMoved(kMouse, 130, 190, 4, out);
    mapper.buttonUp(kMouse, M::Button::Left, 130, 190, 5, out);
    mapper.pointerMoved(kMouse, 150, 150, 6, out);
    const std::vector<Touch> want{
        {TouchPhase::Began, M::kMouseFinger, 100, 200},
        {TouchPhase::Moved, M::kMouseFinger, 110, 210},
        {TouchPhase::Moved, M::kMouseFinger, 130, 190},
        {TouchPhase::Ended, M::kMouseFinger, 130, 190},
    };
    EXPECT_EQ(strip(out), want);
}

TEST_F(Mapper, ReleaseAwayFromTheLastMoveMovesFirst) {
    mapper.buttonDown(kMouse, M::Button::Left, 10, 10, false, 0, out);
    mapper.buttonUp(kMouse, M::Button::Left, 20, 30, 1, out);
    const std::vector<Touch> want{{TouchPhase::Began, M::kMouseFinger, 10, 10},
                                  {TouchPhase::Moved, M::kMouseFinger, 20, 30},
                                  {TouchPhase::Ended, M::kMouseFinger, 20, 30}};
    EXPECT_EQ(strip(out), want);
}

TEST_F(Mapper, TimesAreTheEventsOwn) {
    mapper.buttonDown(kMouse, M::Button::Left, 10, 10, false, 123.5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].time, 123.5);
}

class MirroredDrag : public Mapper, public testing::WithParamInterface<bool> {};

TEST_P(MirroredDrag, TwoFingersMirroredAboutThePressPoint) {
    const bool rightButton = GetParam();
    const auto button = rightButton ? M::Button::Right : M::Button::Left;
    mapper.buttonDown(kMouse, button, 270, 480, !rightButton, 0, out);
    mapper.pointerMoved(kMouse, 270, 530, 1, out);  // down: the fingers spread
    mapper.pointerMoved(kMouse, 280, 400, 2, out);  // up past the press point: they close
    mapper.buttonUp(kMouse, button, 280, 400, 3, out);
    // A quarter of the 960 px screen apart at first, mirrored about (270, 480).
    const std::vector<Touch> want{
        {TouchPhase::Began, M::kMouseFinger, 270, 600}, {TouchPhase::Began, M::kMirrorFinger, 270, 360},
        {TouchPhase::Moved, M::kMouseFinger, 270, 650}, {TouchPhase::Moved, M::kMirrorFinger, 270, 310},
        {TouchPhase::Moved, M::kMouseFinger, 280, 520}, {TouchPhase::Moved, M::kMirrorFinger, 260, 440},
        {TouchPhase::Ended, M::kMouseFinger, 280, 520}, {TouchPhase::Ended, M::kMirrorFinger, 260, 440},
    };
    EXPECT_EQ(strip(out), want);
}

INSTANTIATE_TEST_SUITE_P(CtrlOrRightButton, MirroredDrag, testing::Bool());

TEST_F(Mapper, MirroredFingersStopShortOfMeetingAndHoldThere) {
    // 240 px apart at first, so they would meet 120 px up; drag twice as far, a pixel at a time.
    mapper.buttonDown(kMouse, M::Button::Right, 270, 480, false, 0, out);
    strip(out);
    const double gap = mapper.minimumFingerGap();
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, 60);
    double lastGap = 240;
    for (int dy = 1; dy <= 240; ++dy) {
        mapper.pointerMoved(kMouse, 270, 480 - dy, dy, out);
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            ASSERT_EQ(out[i].id, M::kMouseFinger);
            ASSERT_EQ(out[i + 1].id, M::kMirrorFinger);
            const double apart = out[i].y - out[i + 1].y;  // the pointer's finger stays the lower one
            ASSERT_GE(apart, gap - 1e-9) << "at " << dy << " px up";
            ASSERT_LE(apart, lastGap) << "the fingers spread again at " << dy << " px up";
            lastGap = apart;
        }
        out.clear();
    }
    EXPECT_NEAR(lastGap, gap, 1e-9);
    // Further up changes nothing; sideways still moves them, and coming back down spreads them.
    mapper.pointerMoved(kMouse, 270, 100, 300, out);
    EXPECT_TRUE(out.empty());
    mapper.pointerMoved(kMouse, 280, 90, 301, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 280);
    EXPECT_EQ(out[1].x, 260);
    EXPECT_NEAR(out[0].y - out[1].y, gap, 1e-9);
    out.clear();
    mapper.pointerMoved(kMouse, 280, 470, 302, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].y - out[1].y, 220, 1e-9);
    out.clear();
    mapper.buttonUp(kMouse, M::Button::Right, 280, 100, 303, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
    EXPECT_NEAR(out[2].y - out[3].y, gap, 1e-9);
}

TEST_F(Mapper, OnlyTheButtonThatStartedAPressEndsIt) {
    mapper.buttonDown(kMouse, M::Button::Left, 10, 10, false, 0, out);
    mapper.buttonDown(kMouse, M::Button::Right, 10, 10, false, 0, out);  // ignored while pressed
    mapper.buttonUp(kMouse, M::Button::Right, 10, 10, 1, out);
    EXPECT_EQ(strip(out).size(), 1u);
    mapper.buttonUp(kMouse, M::Button::Left, 10, 10, 2, out);
    EXPECT_EQ(strip(out), (std::vector<Touch>{{TouchPhase::Ended, M::kMouseFinger, 10, 10}}));
    mapper.buttonDown(kMouse, M::Button::Other, 10, 10, false, 3, out);  // the middle button touches nothing
    mapper.pointerMoved(kMouse, 20, 20, 4, out);
    mapper.buttonUp(kMouse, M::Button::Other, 20, 20, 5, out);
    EXPECT_TRUE(out.empty());
}

// Distance between the two wheel fingers and their centre, checking they stay on one vertical.
double distance(const std::vector<Touch>& pair, double cx, double cy) {
    EXPECT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].id, M::kWheelUpperFinger);
    EXPECT_EQ(pair[1].id, M::kWheelLowerFinger);
    EXPECT_EQ(pair[0].x, cx);
    EXPECT_EQ(pair[1].x, cx);
    EXPECT_DOUBLE_EQ((pair[0].y + pair[1].y) / 2, cy);
    return pair[1].y - pair[0].y;
}

TEST_F(Mapper, CtrlWheelPinchesAboutThePointer) {
    mapper.wheel(kMouse, -1, 200, 400, false, 0, out);  // without Ctrl the wheel does nothing
    EXPECT_TRUE(out.empty());
    mapper.wheel(kMouse, -1, 200, 400, true, 0, out);
    auto landed = strip(out);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0].phase, TouchPhase::Began);
    EXPECT_EQ(landed[1].phase, TouchPhase::Began);
    double last = distance(landed, 200, 400);
    EXPECT_DOUBLE_EQ(last, 0.5 * 960);

    mapper.wheel(kMouse, -1, 0, 0, true, 1, out);  // a further notch while pinching is ignored
    mapper.buttonDown(kMouse, M::Button::Left, 5, 5, false, 1, out);  // so is a press
    mapper.buttonUp(kMouse, M::Button::Left, 5, 5, 1, out);
    EXPECT_TRUE(out.empty());

    for (int f = 1; f <= M::kWheelPinchFrames; ++f) {
        mapper.frame(f, out);
        auto touches = strip(out);
        ASSERT_EQ(touches.size(), f == M::kWheelPinchFrames ? 4u : 2u) << "frame " << f;
        EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
        const double d = distance({touches[0], touches[1]}, 200, 400);
        EXPECT_LT(d, last);
        last = d;
        if (f == M::kWheelPinchFrames) {
            EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
            EXPECT_EQ(touches[3].phase, TouchPhase::Ended);
            EXPECT_DOUBLE_EQ(distance({touches[2], touches[3]}, 200, 400), last);
        }
    }
    EXPECT_DOUBLE_EQ(last, 0.1 * 960);
    EXPECT_FALSE(mapper.wheelPinchRunning());
    mapper.frame(99, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(Mapper, CtrlWheelUpSpreads) {
    mapper.wheel(kMouse, 0.5, 270, 480, true, 0, out);
    const double start = distance(strip(out), 270, 480);
    for (int f = 1; f <= M::kWheelPinchFrames; ++f) mapper.frame(f, out);
    const auto touches = strip(out);
    const double end = distance({touches[touches.size() - 2], touches.back()}, 270, 480);
    EXPECT_GE(end - start, 960 / 2.0);
}

// Without Ctrl the wheel scrolls at the pointer and makes no touch; a touchpad's stream stays
// fine even where it lands on a whole notch, until it has been quiet for a while.
TEST_F(Mapper, WheelWithoutCtrlScrolls) {
    struct Turn {
        std::uint32_t mouse;
        double notches;
        bool ctrl;
        double time;
        std::optional<bool> precise;  // none: no scroll
    };
    const std::vector<Turn> turns{
        {kMouse, 1, false, 0, false},
        {kMouse, -2, false, 10, false},
        {kMouse, 0, false, 20, std::nullopt},
        {kMouse, 1, true, 30, std::nullopt},  // Ctrl: the pinch's
        {M::kMouseFromTouch, 1, false, 40, std::nullopt},
        {5, -0.3, false, 100, true},
        {5, 1, false, 100 + M::kPreciseSpanMs, true},
        {kMouse, 1, false, 110, false},  // another device's stream is its own
        {5, 1, false, 101 + 2 * M::kPreciseSpanMs, false},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(std::to_string(t.notches) + " at " + std::to_string(t.time));
        const auto s = mapper.scroll(t.mouse, t.notches, 120, 340, t.ctrl, t.time);
        ASSERT_EQ(s.has_value(), t.precise.has_value());
        if (!s) continue;
        EXPECT_EQ(s->precise, *t.precise);
        EXPECT_EQ(s->dy, t.notches);
        EXPECT_EQ(s->x, 120);
        EXPECT_EQ(s->y, 340);
        EXPECT_EQ(s->time, t.time);
        mapper.wheel(t.mouse, t.notches, 120, 340, t.ctrl, t.time, out);
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(mapper.wheelPinchRunning());
    }
    // Ctrl still pinches.
    EXPECT_FALSE(mapper.scroll(kMouse, 1, 120, 340, true, 900));
    mapper.wheel(kMouse, 1, 120, 340, true, 900, out);
    EXPECT_TRUE(mapper.wheelPinchRunning());
}

TEST_F(Mapper, TouchScreenFingersInScreenPixels) {
    mapper.fingerDown(kTouchScreen, 11, 0.5, 0.25, 0, out);
    mapper.fingerDown(kTouchScreen, 12, 0.1, 0.9, 0, out);
    mapper.fingerMoved(kTouchScreen, 11, 0.6, 0.25, 1, out);
    mapper.fingerUp(kTouchScreen, 12, 0.1, 1.0, 2, out);
    mapper.fingerUp(kTouchScreen, 11, 0.6, 0.5, 3, out);
    mapper.fingerMoved(kTouchScreen, 11, 0.7, 0.5, 4, out);  // already lifted
    const std::vector<Touch> want{
        {TouchPhase::Began, 11, 270, 240}, {TouchPhase::Began, 12, 54, 864},
        {TouchPhase::Moved, 11, 324, 240}, {TouchPhase::Ended, 12, 54, 960},
        {TouchPhase::Ended, 11, 324, 480},
    };
    EXPECT_EQ(strip(out), want);
}

TEST_F(Mapper, EachPhysicalEventCountsOnce) {
    // A touch screen's finger and the mouse events the window system makes from it.
    mapper.fingerDown(kTouchScreen, 3, 0.5, 0.5, 0, out);
    mapper.buttonDown(M::kMouseFromTouch, M::Button::Left, 270, 480, false, 0, out);
    mapper.pointerMoved(M::kMouseFromTouch, 280, 480, 1, out);
    mapper.fingerMoved(kTouchScreen, 3, 0.6, 0.5, 1, out);
    mapper.wheel(M::kMouseFromTouch, 1, 0, 0, true, 1, out);
    mapper.buttonUp(M::kMouseFromTouch, M::Button::Left, 280, 480, 2, out);
    mapper.fingerUp(kTouchScreen, 3, 0.6, 0.5, 2, out);
    // The mouse and the fingers the window system makes from it.
    mapper.buttonDown(kMouse, M::Button::Left, 10, 20, false, 3, out);
    mapper.fingerDown(M::kTouchFromMouse, 0, 10 / 540.0, 20 / 960.0, 3, out);
    mapper.fingerMoved(M::kTouchFromMouse, 0, 0.5, 0.5, 4, out);
    mapper.fingerUp(M::kTouchFromMouse, 0, 0.5, 0.5, 4, out);
    mapper.buttonUp(kMouse, M::Button::Left, 10, 20, 5, out);
    const std::vector<Touch> want{
        {TouchPhase::Began, 3, 270, 480},
        {TouchPhase::Moved, 3, 324, 480},
        {TouchPhase::Ended, 3, 324, 480},
        {TouchPhase::Began, M::kMouseFinger, 10, 20},
        {TouchPhase::Ended, M::kMouseFinger, 10, 20},
    };
    EXPECT_EQ(strip(out), want);
}

TEST_F(Mapper, LiftAllEndsEveryFingerDown) {
    mapper.buttonDown(kMouse, M::Button::Right, 100, 100, false, 0, out);
    mapper.pointerMoved(kMouse, 100, 150, 1, out);
    mapper.fingerDown(kTouchScreen, 5, 0.5, 0.5, 1, out);
    strip(out);
    mapper.liftAll(2, out);
    const std::vector<Touch> want{{TouchPhase::Ended, M::kMouseFinger, 100, 270},
                                  {TouchPhase::Ended, M::kMirrorFinger, 100, -70},
                                  {TouchPhase::Ended, 5, 270, 480}};
    EXPECT_EQ(strip(out), want);
    mapper.buttonUp(kMouse, M::Button::Right, 100, 150, 3, out);  // the release after it adds nothing
    mapper.fingerUp(kTouchScreen, 5, 0.5, 0.5, 3, out);
    EXPECT_TRUE(out.empty());
}

TEST(HardwareKeys, DesktopKeysStandForThePhoneKeys) {
    struct Case {
        SDL_Keycode key;
        bool ctrl;
        std::string_view name;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, false, "back"},
        {SDLK_AC_BACK, false, "back"},
        {SDLK_MENU, false, "menu"},
        {SDLK_APPLICATION, false, "menu"},
        {SDLK_F10, false, "menu"},
        {SDLK_f, true, "search"},
        {SDLK_AC_SEARCH, false, "search"},
        {SDLK_f, false, ""},
        {SDLK_q, true, "quit"},
        {SDLK_q, false, ""},
        {SDLK_BACKSPACE, false, ""},
        {SDLK_RETURN, true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hardwareKeyName(c.key, c.ctrl), c.name) << SDL_GetKeyName(c.key);
}

}  // namespace
}  // namespace quillet
