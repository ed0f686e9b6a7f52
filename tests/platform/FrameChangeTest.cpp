// Telling whether a frame would change the screen, and pacing the window host's ticks: a
// picture that stays put is drawn once, an animation ticks at 60 Hz, and at rest the host
// sleeps until input or the next timer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/host/sdl/FramePacer.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

// One row under the root, holding one object of each kind tested. Members are initialised in the
// order declared, so engine has to stay above text, which is built from it.
struct Scene {
    std::shared_ptr<TextEngine> engine =
        std::make_shared<TextEngine>(std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts");
    GroupPtr root = std::make_shared<Group>();
    GroupPtr row = std::make_shared<Group>();
    RectShapePtr band = std::make_shared<RectShape>(200, 50);
    CircleShapePtr dot = std::make_shared<CircleShape>(5);
    LineShapePtr line = std::make_shared<LineShape>(0, 0, 10, 10);
    TextObjectPtr text = std::make_shared<TextObject>(engine, "Milk", "font", 20);
    Scene() {
        root->insert(row);
        row->insert(band);
        row->insert(dot);
        row->insert(line);
        row->insert(text);
        row->x = row->y = 20;
    }
};

TEST(FrameDamage, AnyChangeOnScreenCountsAndNothingElseDoes) {
    // Each change is applied to a fresh scene, so none can hide behind an earlier one. The index
    // is printed on failure, counting from 0 in this list.
    const std::function<void(Scene&)> drawnChanges[] = {
        [](Scene& s) { s.row->x += 0.25; },
        [](Scene& s) { s.row->yScale = 0.5; },
        [](Scene& s) { s.row->rotation = 1; },
        [](Scene& s) { s.row->alpha = 0.5; },
        [](Scene& s) {
            s.band->setFillColor({1, 2, 3});
        },
        [](Scene& s) {
            s.band->setGradient({1, 2, 3}, {4, 5, 6});
        },
        [](Scene& s) { s.band->setSize(100, 50); },
        [](Scene& s) { s.band->cornerRadius = 4; },
        [](Scene& s) { s.band->stroke.width = 2; },
        [](Scene& s) { s.dot->radius = 6; },
        [](Scene& s) { s.dot->blendMode = BlendMode::Add; },
        [](Scene& s) { s.line->dx = 20; },
        [](Scene& s) {
            s.line->color = {0, 0, 0};
        },
        [](Scene& s) { s.text->setText("Eggs"); },
        [](Scene& s) {
            s.text->color = {0, 0, 0};
        },
        [](Scene& s) { s.text->shadowOffset = 2; },
        [](Scene& s) { s.text->isVisible = false; },
        [](Scene& s) {
            // The row is the root's only child, so moving it to the front changes no order.
            // Raising the band over its siblings is the change that counts.
            s.row->toFront();
            s.band->toFront();
        },
        [](Scene& s) { s.root->insert(std::make_shared<RectShape>(5, 5)); },
        [](Scene& s) { s.dot->removeSelf(); },
        [](Scene& s) {
            s.row->clipTo(Bounds{0, 0, 100, 50});
        },
    };
    for (std::size_t i = 0; i < std::size(drawnChanges); ++i) {
        Scene s;
        FrameDamage sig;
        // record compares the tree with the frame it saw last and then remembers the new one. That
        // is why a change gives true once and the same call straight after gives false.
        EXPECT_TRUE(sig.record(*s.root, 640, 960)) << "the first frame is always new";
        EXPECT_FALSE(sig.record(*s.root, 640, 960));
        drawnChanges[i](s);
        EXPECT_TRUE(sig.record(*s.root, 640, 960)) << "change " << i;
        EXPECT_FALSE(sig.record(*s.root, 640, 960)) << "change " << i << " drawn once";
    }

    // What a frame does not show may change freely.
    const struct {
        // before puts the scene in its state ahead of the first recording, so that hiding an
        // object is not itself taken for the change under test.
        std::function<void(Scene&)> before, change;
    } unseen[] = {
        {[](Scene&) {}, [](Scene& s) { s.row->name = "renamed"; }},
        {[](Scene&) {}, [](Scene& s) { s.text->setText("Milk"); }},
        {[](Scene& s) { s.dot->isVisible = false; }, [](Scene& s) { s.dot->radius = 40; }},
        {[](Scene& s) { s.row->alpha = 0; }, [](Scene& s) { s.row->x = 90; }},
    };
    for (std::size_t i = 0; i < std::size(unseen); ++i) {
        Scene s;
        FrameDamage sig;
        unseen[i].before(s);
        sig.record(*s.root, 640, 960);
        unseen[i].change(s);
        EXPECT_FALSE(sig.record(*s.root, 640, 960)) << "unseen " << i;
    }
}

TEST(FrameDamage, OffScreenMotionAndTheViewSize) {
    Scene s;
    FrameDamage sig;
    s.row->y = 2000;  // wholly below the view
    sig.record(*s.root, 640, 960);
    // The row moves sideways but stays at y 2000, below a view 960 high, so no pixel differs.
    s.row->x = 50;
    EXPECT_FALSE(sig.record(*s.root, 640, 960));
    // At a height of 2400 the row at y 2000 comes into view, which the NaN step below relies on: a
    // colour out of sight would prove nothing.
    EXPECT_TRUE(sig.record(*s.root, 640, 2400)) << "a new view size redraws";
    sig.invalidate();
    EXPECT_TRUE(sig.record(*s.root, 640, 2400));
    // NaN is unequal even to itself, so comparing the fields with != would report a change on
    // every frame. The first recording takes the value in; the second must find nothing new.
    s.band->fill.top.r = std::nan("");  // a NaN field does not redraw forever
    sig.record(*s.root, 640, 2400);
    EXPECT_FALSE(sig.record(*s.root, 640, 2400));
}

TEST(FrameTicker, BusyWhileAListenerReportsWork) {
    FrameTicker frames;
    EXPECT_FALSE(frames.busy());
    bool moving = false;
    // Stands for the object a listener belongs to. The ticker must not keep it alive, or the reset
    // below would not end the listener's say.
    auto owner = std::make_shared<int>(0);
    const auto id = frames.add([] {}, owner, [&] { return moving; });
    frames.add([] {});  // a listener that never reports work
    EXPECT_FALSE(frames.busy());
    moving = true;
    EXPECT_TRUE(frames.busy());
    frames.remove(id);
    EXPECT_FALSE(frames.busy()) << "a removed listener has no say";
    // This listener reports work without end, so only the loss of its owner can make busy false
    // again.
    frames.add([] {}, owner, [] { return true; });
    EXPECT_TRUE(frames.busy());
    owner.reset();
    EXPECT_FALSE(frames.busy()) << "nor has one whose owner is gone";
}

TEST(FramePacer, TicksAtSixtyHertzWhileMovingAndSleepsAtRest) {
    constexpr double F = FrameTicker::kFrameMs;
    FramePacer pacer;
    EXPECT_TRUE(pacer.ticking());
    pacer.frameDone(1000, true);
    // The wait is rounded up to whole milliseconds, so that the host does not wake just before the
    // tick is due. The -1 means that no timer is pending.
    EXPECT_EQ(pacer.waitMs(1000, -1), static_cast<int>(std::ceil(F)));
    EXPECT_FALSE(pacer.due(1010));
    EXPECT_TRUE(pacer.due(1000 + F));
    // On the grid: a late tick does not push the next one back.
    pacer.frameDone(1000 + F + 5, true);
    // The tick came 5 ms late, yet the next stays at 1000 + 2F, so only F - 5 remains. At 60 Hz
    // that is about 11.7 ms, rounded up to 12.
    EXPECT_EQ(pacer.waitMs(1000 + F + 5, -1), static_cast<int>(std::ceil(F - 5)));
    // Far behind: the grid starts again.
    pacer.frameDone(5000, true);
    // Thousands of milliseconds were missed; the next tick is one frame from now, with no burst to
    // catch up.
    EXPECT_EQ(pacer.waitMs(5000, -1), static_cast<int>(std::ceil(F)));

    pacer.frameDone(6000, false);
    EXPECT_FALSE(pacer.ticking());
    // At rest no tick falls due, however much time passes.
    EXPECT_FALSE(pacer.due(1e9));
    EXPECT_EQ(pacer.waitMs(6000, -1), FramePacer::kForever) << "only input wakes an idle window";
    // 500.2 ms remain, rounded up so the timer has come due on waking.
    EXPECT_EQ(pacer.waitMs(6000, 6500.2), 501) << "or the next timer";
    EXPECT_EQ(pacer.waitMs(6000, 5000), 0) << "a timer already due fires at once";
    pacer.frameDone(7000, true);
    // The sooner of the two wins: the next tick is one frame away, the timer 2000 ms.
    EXPECT_EQ(pacer.waitMs(7000, 9000), static_cast<int>(std::ceil(F)));
}

}  // namespace
}  // namespace quillet
