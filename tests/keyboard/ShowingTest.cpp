// Showing and hiding: the slide, the fades, the page built 30 ms in, the keys popping up from
// the middle of each row, and what hiding leaves behind.
#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

TEST(Showing, SlidesInBuildsThePageAfterThirtyMillisecondsAndPopsTheKeysUp) {
    KeyboardRig rig;
    MonoKeyboard& k = *rig.keyboard;
    const MonoKey* hiddenQ = rig.key("q");
    rig.row = std::make_shared<TestRow>(rig.platform.display, rig.utf8, rig.W, rig.S, rig.env, "Tea");
    const double t0 = rig.now();
    k.setFocus(rig.row);
    EXPECT_TRUE(k.isShown());
    EXPECT_TRUE(rig.capture.active());
    rig.at(t0 + 29);
    EXPECT_EQ(rig.key("q"), hiddenQ);
    rig.at(t0 + 30);
    ASSERT_NE(rig.key("q"), hiddenQ);
    EXPECT_FALSE(k.uppercaseKey()->isSelected());  // the text is not empty

    // Middle keys first: "t" (5th of 10) waits 150 ms, "q" (1st) 234 ms, each 50 ms more.
    rig.wait(t0 + 30 + 215 - rig.now());
    EXPECT_TRUE(rig.key("t")->isShown());
    EXPECT_FALSE(rig.key("q")->isShown());
    rig.wait(t0 + 400 - rig.now());
    EXPECT_NEAR(k.group().y, rig.H - 4 * rig.S, 1e-9);
    EXPECT_EQ(k.background().alpha, 0);
    rig.wait(t0 + 900 - rig.now());
    EXPECT_EQ(k.background().alpha, 1);
    rig.wait(200);
    EXPECT_EQ(k.shadow().alpha, 1);
    for (const auto& key : k.activeButtons()) {
        EXPECT_TRUE(key->isShown()) << key->characters();
        EXPECT_NEAR(key->scale(), 1, 1e-9) << key->characters();
    }
    // The background is the list's colour darkened.
    EXPECT_EQ(k.background().fill, Fill::solid(rig.color->scaled(0.45).withAlpha(255)));
}

TEST(Showing, HidingSlidesAwayThenReleasesTheScreenAndTheKeysShrink) {
    KeyboardRig rig;
    rig.open("Tea");
    MonoKeyboard& k = *rig.keyboard;
    const double t0 = rig.now();
    k.animateOut();
    EXPECT_FALSE(k.isShown());
    EXPECT_FALSE(k.cursor().exists());
    rig.wait(249);
    EXPECT_TRUE(rig.capture.active());
    rig.wait(t0 + 250 - rig.now());
    EXPECT_FALSE(rig.capture.active());
    EXPECT_GT(k.group().y, rig.H);
    rig.wait(500);
    for (const auto& key : k.activeButtons()) EXPECT_FALSE(key->isShown()) << key->characters();
    rig.expectPoolWhole();
    // Showing again before the slide-out ends takes the keyboard straight back.
    rig.open("Tea");
    k.animateOut();
    rig.wait(100);
    k.setFocus(rig.row);
    rig.wait(1000);
    EXPECT_TRUE(rig.capture.active());
    EXPECT_NEAR(k.group().y, rig.H - 4 * rig.S, 1e-9);
    for (const auto& key : k.activeButtons()) EXPECT_TRUE(key->isShown()) << key->characters();
}

// A reset while the keyboard is up (a new edit that began before the last one's closing step)
// shows the rebuilt keys at once rather than leaving an empty keyboard.
TEST(Showing, AResetWhileUpShowsItsKeys) {
    KeyboardRig rig;
    rig.open("Tea");
    rig.layoutNumber = 31;
    rig.keyboard->reset();
    rig.wait(800);
    EXPECT_EQ(rig.keyboard->activeId().id(), "ru");
    for (const auto& key : rig.keyboard->activeButtons()) EXPECT_TRUE(key->isShown()) << key->characters();
}

}  // namespace
}  // namespace quillet::testing
