// The square "-" / "+" buttons: they act when pressed, repeat faster while held, and announce a
// release over them.
#include "calculator/CalculatorButton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "platform/Platform.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/store/Database.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {
namespace {

struct CalculatorButtonTest : ::testing::Test {
    CalculatorButtonTest() {
        config.audio = Audio::Output::Silent;
        platform = std::make_unique<Platform>(config);
        timeWarp = std::make_unique<TimeWarp>(platform->clock);
        timeWarp->init(platform->frames);
        sounds =
            std::make_unique<SoundManager>(platform->audio, settings, platform->random, platform->assetDir());
        registry = std::make_unique<CalculatorButtons>(platform->input);
        button = CalculatorButton::make(
            {platform->display, *timeWarp, platform->timers, *sounds, *registry, 142, 1136}, "+", 1);
        platform->display.stage()->insert(button->group);
        button->group->x = 569;
        button->group->y = 71;
        button->addEventListener(CalculatorButtonEvent::onClick, this, [this](const Event&) {
            clicks.push_back({platform->clock.now(), button->multiplier});
        });
        button->addEventListener(CalculatorButtonEvent::CLICKED, this, [this](const Event&) { ++released; });
    }
    void frame() {
        platform->clock.advance(FrameTicker::kFrameMs);
        platform->step();
    }
    void waitMs(double ms) {
        const double end = platform->clock.now() + ms;
        while (platform->clock.now() < end - 1e-6) frame();
    }
    void touch(TouchPhase phase, double x, double y) {
        platform->input.dispatchTouch({phase, x, y, 1, platform->clock.now()});
    }

    struct Click {
        double at;
        int multiplier;
    };
    PlatformConfig config;
    std::unique_ptr<Platform> platform;
    Database db;
    SettingsManager settings{db};
    std::unique_ptr<TimeWarp> timeWarp;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<CalculatorButtons> registry;
    std::shared_ptr<CalculatorButton> button;
    std::vector<Click> clicks;
    int released = 0;
};

TEST_F(CalculatorButtonTest, AHiddenButtonTakesNoTouch) {
    touch(TouchPhase::Began, 569, 71);
    touch(TouchPhase::Ended, 569, 71);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(released, 0);
}

TEST_F(CalculatorButtonTest, APressActsAtOnceAndRepeatsFasterAndFaster) {
    button->animateIn();
    waitMs(300);
    touch(TouchPhase::Began, 569, 71);
    ASSERT_EQ(clicks.size(), 1u);  // the moment the finger lands
    waitMs(1300);
    // Each repeat waits 16 ms less than the one before: 200, 184, 168, 152, 136, 120 ms (a timer
    // fires on the first frame at or after its time).
    ASSERT_GE(clicks.size(), 7u);
    const double delays[] = {200, 184, 168, 152, 136, 120};
    for (int i = 0; i < 6; ++i) {
        const double gap = clicks[i + 1].at - clicks[i].at;
        EXPECT_GE(gap, delays[i] - 1e-6) << i;
        EXPECT_LT(gap, delays[i] + FrameTicker::kFrameMs + 1e-6) << i;
    }
    // Held long enough, each step counts for more than one.
    waitMs(3000);
    EXPECT_GT(clicks.back().multiplier, 1);
    touch(TouchPhase::Ended, 569, 71);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(button->multiplier, 1);
    const std::size_t n = clicks.size();
    waitMs(500);
    EXPECT_EQ(clicks.size(), n);  // released: no more repeats
}

TEST_F(CalculatorButtonTest, HeldOnTheStepsCountForMoreFromTheNextStepOn) {
    button->animateIn();
    waitMs(300);
    touch(TouchPhase::Began, 569, 71);
    waitMs(4000);
    ASSERT_GT(clicks.size(), 100u);
    // Past 13 repeats the wait is 1 ms, so a step comes with every frame.
    for (std::size_t i = 15; i < 100; ++i)
        EXPECT_NEAR(clicks[i + 1].at - clicks[i].at, FrameTicker::kFrameMs, 1e-6) << i;
    // The multiplier a step reads was set by the step before it: 1 while the counter stays at
    // or below 200 / 3, then one more for every five steps past it, rounded to the nearest.
    const struct {
        std::size_t click;
        int multiplier;
    } expected[] = {{1, 1}, {13, 1}, {67, 1}, {70, 1}, {71, 2}, {75, 2}, {76, 3}, {80, 3}, {81, 4}, {96, 7}};
    for (const auto& e : expected) EXPECT_EQ(clicks[e.click].multiplier, e.multiplier) << e.click;
    touch(TouchPhase::Ended, 569, 71);
}

TEST_F(CalculatorButtonTest, ALiftOutsideIsNoClickAndHidingForGoodUnregisters) {
    button->animateIn();
    waitMs(300);
    touch(TouchPhase::Began, 569, 71);
    touch(TouchPhase::Moved, 300, 71);  // slid off: the repeat stops
    touch(TouchPhase::Ended, 300, 71);
    EXPECT_EQ(released, 0);
    button->animateOut(0, true);  // kept: still registered, hidden
    waitMs(300);
    EXPECT_FALSE(button->group->isVisible);
    EXPECT_EQ(registry->size(), 1u);
    button->animateIn();
    waitMs(300);
    button->animateOut();
    waitMs(300);
    EXPECT_EQ(registry->size(), 0u);
    EXPECT_EQ(button->group->parent(), nullptr);
}

}  // namespace
}  // namespace quillet
