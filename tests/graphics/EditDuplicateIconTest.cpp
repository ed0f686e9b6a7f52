#include "graphics/EditDuplicateIcon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "platform/Platform.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/store/Database.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {
namespace {

constexpr double S = 120;
constexpr double kBar = 0.15 * S;

PlatformConfig silentConfig() {
    PlatformConfig c;
    c.audio = Audio::Output::Silent;
    return c;
}

class EditDuplicateIconTest : public ::testing::Test {
protected:
    EditDuplicateIconTest() {
        warp.init(platform.frames);
        settings.set(Setting::mainVolume, 1);
        sounds.registerStandardSounds();
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.clock.advance(FrameTicker::kFrameMs);
            platform.step();
        }
    }
    std::vector<double> clicks() const {
        std::vector<double> pitches;
        for (const PlaybackRecord& r : platform.audio.records())
            if (r.name == "move_begin") pitches.push_back(r.pitch);
        return pitches;
    }

    Platform platform{silentConfig()};
    TimeWarp warp{platform.clock};
    Database db;  // never opened: the settings live in memory
    SettingsManager settings{db};
    SoundManager sounds{platform.audio, settings, platform.random, platform.assetDir()};
    std::shared_ptr<EditDuplicateIcon> icon =
        std::make_shared<EditDuplicateIcon>(platform.display, warp, sounds, S, "HelveticaNeueLTCom-Bd");
};

// How each part of the icon stands when a state's animations have ended.
struct Look {
    double imageAlpha, imageRotation;
    double barAlpha, barRotation, bar1Y, bar2Y;
    double textAlpha;
};
constexpr Look kEdit{1, 0, 0, 45, 0, 0, 0};
// The image and the bars turn with easeInExpo, which ends 0.1 % short of its target.
constexpr double kShort = 0.001;
constexpr Look kDuplicate{kShort, -45 * (1 - kShort), 1 - kShort, 45 * kShort, -1.5 * kBar, 1.5 * kBar, 1};

void expectLook(const EditDuplicateIcon& icon, const Look& l) {
    EXPECT_NEAR(icon.imgEdit->alpha, l.imageAlpha, 1e-9);
    EXPECT_NEAR(icon.imgEdit->rotation, l.imageRotation, 1e-9);
    for (const RectShapePtr& bar : {icon.listItem1, icon.listItem2}) {
        EXPECT_NEAR(bar->alpha, l.barAlpha, 1e-9);
        EXPECT_NEAR(bar->rotation, l.barRotation, 1e-9);
    }
    EXPECT_NEAR(icon.listItem1->y, l.bar1Y, 1e-9);
    EXPECT_NEAR(icon.listItem2->y, l.bar2Y, 1e-9);
    EXPECT_NEAR(icon.text->alpha, l.textAlpha, 1e-9);
}

TEST_F(EditDuplicateIconTest, StartsAsTheEditImage) {
    EXPECT_EQ(icon->state(), 0);
    expectLook(*icon, kEdit);
    EXPECT_DOUBLE_EQ(icon->imgEdit->width(), 0.8 * S);
    EXPECT_DOUBLE_EQ(icon->imgEdit->height(), 0.8 * S);
    const Bounds image = icon->imgEdit->screenBounds();  // the group's 0.7 scale applies
    EXPECT_NEAR(image.xMin + image.xMax, 0, 1e-9);
    EXPECT_NEAR(image.yMin + image.yMax, 0, 1e-9);
    for (const RectShapePtr& bar : {icon->listItem1, icon->listItem2}) {
        EXPECT_DOUBLE_EQ(bar->width(), 0.7 * S);
        EXPECT_DOUBLE_EQ(bar->height(), kBar);
        EXPECT_DOUBLE_EQ(bar->cornerRadius, 0.05 * S);
        EXPECT_DOUBLE_EQ(bar->x, 0);
    }
    EXPECT_EQ(icon->text->text(), "2 x");
    EXPECT_DOUBLE_EQ(icon->text->size(), 30);
    EXPECT_DOUBLE_EQ(icon->text->x, -0.64 * S);
    EXPECT_DOUBLE_EQ(icon->text->y, 0);
    EXPECT_DOUBLE_EQ(icon->group->xScale, 0.7);
    EXPECT_DOUBLE_EQ(icon->group->yScale, 0.7);
    EXPECT_DOUBLE_EQ(icon->group->alpha, 0.5);
}

TEST_F(EditDuplicateIconTest, MorphsBothWaysWithOneClickEach) {
    icon->setState(1);
    frame(5);  // 83 ms: the first bar has not started moving
    EXPECT_TRUE(clicks().empty());
    frame(2);
    EXPECT_EQ(clicks(), std::vector<double>{3.5});
    frame(13);  // past 130 + 180 ms
    expectLook(*icon, kDuplicate);
    EXPECT_EQ(warp.count(), 0u);

    icon->setState(1);  // already shown: nothing starts
    EXPECT_EQ(warp.count(), 0u);

    icon->setState(0);
    EXPECT_EQ(clicks().size(), 1u);  // the bars start moving with the next frame
    frame(1);
    EXPECT_EQ(clicks(), (std::vector<double>{3.5, 3}));
    frame(12);
    expectLook(*icon, kEdit);
    EXPECT_EQ(icon->state(), 0);
    icon->setState(0);
    EXPECT_EQ(warp.count(), 0u);
    frame(20);
    EXPECT_EQ(clicks().size(), 2u);
}

TEST_F(EditDuplicateIconTest, QuickSwitchBackRestartsFromTheCurrentLook) {
    icon->setState(1);
    frame(9);  // 150 ms: the bars are half-way apart
    const double bar1 = icon->listItem1->y, bar2 = icon->listItem2->y;
    const double textAlpha = icon->text->alpha;
    ASSERT_LT(bar1, -0.2 * kBar);
    ASSERT_GT(bar2, 0);
    ASSERT_GT(textAlpha, 0.2);

    icon->setState(0);
    frame(1);
    // The bars' InOutExpo barely moves in its first frame: nothing jumps back to the edit look.
    EXPECT_NEAR(icon->listItem1->y, bar1, 0.01 * kBar);
    EXPECT_NEAR(icon->listItem2->y, bar2, 0.01 * kBar);
    EXPECT_GT(icon->text->alpha, 0.3 * textAlpha);
    frame(12);
    expectLook(*icon, kEdit);
    EXPECT_EQ(clicks(), (std::vector<double>{3.5, 3}));
    EXPECT_EQ(warp.count(), 0u);  // no tween of the abandoned morph lives on
}

TEST_F(EditDuplicateIconTest, DestroyedMidAnimationIsSafe) {
    platform.display.stage()->insert(icon->group);
    const RectShapePtr bar = icon->listItem1;  // someone still holds a part of it
    icon->setState(1);
    frame(2);
    icon.reset();
    EXPECT_EQ(platform.display.stage()->childCount(), 0u);
    frame(30);
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(warp.count(), 0u);
}

}  // namespace
}  // namespace quillet
