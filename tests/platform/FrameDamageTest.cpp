// Drawing only the region of a frame that changed: after any change to the tree, a frame drawn
// again box by box over the last one has every pixel a whole new frame has, while a change
// confined to a corner leaves the rest of the screen alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace quillet {
namespace {

// A view of 76800 pixels, small enough to draw twice for every change and compare in full.
constexpr int kW = 320, kH = 240;
const Color kBlack{0, 0, 0, 255};

// Makes a picture of 3 by 3 pixel squares, alternately opaque and partly see-through, so that both
// scaling and blending leave their mark on the pixels. The surface is passed on to ImageData and
// not freed here.
ImageDataPtr checker(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are stepped by pitch, in bytes, since SDL may pad a row beyond its width.
            auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            // Integer division numbers the squares, and an odd sum picks the opaque colour: x 4, y
            // 0 gives 1 + 0, opaque, while x 4, y 3 gives 1 + 1, see-through.
            row[x] = (x / 3 + y / 3) % 2 ? SDL_MapRGBA(s->format, 240, 200, 40, 255)
                                         : SDL_MapRGBA(s->format, 30, 90, 220, 160);
        }
    return std::make_shared<const ImageData>("checker", s);
}

// A screen of every kind of object: a clipped list of a gradient band and a rounded box, a dot,
// a turned line, a text with a shadow, a picture scaled to a fraction and a turned box.
struct Scene {
    std::shared_ptr<TextEngine> engine =
        std::make_shared<TextEngine>(std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts");
    GroupPtr root = std::make_shared<Group>();
    GroupPtr list = std::make_shared<Group>();
    GroupPtr row = std::make_shared<Group>();
    RectShapePtr backdrop = std::make_shared<RectShape>(kW, kH);
    RectShapePtr band = std::make_shared<RectShape>(200, 50);
    RectShapePtr box = std::make_shared<RectShape>(60, 30);
    CircleShapePtr dot = std::make_shared<CircleShape>(7);
    LineShapePtr line = std::make_shared<LineShape>(0, 0, 40, 25);
    TextObjectPtr text = std::make_shared<TextObject>(engine, "Milk", "HelveticaNeueLTCom-Bd", 22);
    ImageObjectPtr picture = std::make_shared<ImageObject>(checker(24));
    RectShapePtr turned = std::make_shared<RectShape>(30, 12);

    // Objects are inserted from back to front, the backdrop first. Several tests depend on the
    // places set here, such as the box and the text sharing a row at the same height, or the dot
    // standing clear of the list.
    Scene() {
        // The pivot goes to the corner before x and y are set, so that the zeros put the top left
        // corner at the origin and the backdrop covers the whole view.
        backdrop->movePivotKeepingPlace(Pivot::TopLeft);
        backdrop->x = backdrop->y = 0;
        backdrop->setFillColor({20, 30, 40});
        root->insert(backdrop);
        list->clipTo(Bounds{0, 0, 260, 120});
        list->x = 10;
        list->y = 10;
        root->insert(list);
        list->insert(row);
        row->y = 20;
        band->movePivotKeepingPlace(Pivot::TopLeft);
        band->x = band->y = 0;
        band->setGradient({230, 60, 50}, {180, 30, 40});
        row->insert(band);
        box->cornerRadius = 8;
        // Partly see-through on purpose: drawn over the last frame without repainting what lies
        // beneath, it would come out in a different colour.
        box->setFillColor({250, 250, 250, 200});
        box->x = 160;
        box->y = 25;
        row->insert(box);
        text->x = 60;
        text->y = 25;
        text->shadowOffset = 2;
        text->shadowColor = {0, 0, 0, 128};
        row->insert(text);
        dot->x = 280;
        dot->y = 200;
        dot->setFillColor({90, 220, 120});
        root->insert(dot);
        line->x = 20;
        line->y = 180;
        line->strokeWidth = 2;
        line->color = {255, 255, 255};
        root->insert(line);
        picture->x = 150;
        picture->y = 190;
        // 24 * 0.57 is 13.68 pixels, so the picture's edges fall between whole pixels. A damage
        // box rounded inwards would leave stale pixels there.
        picture->xScale = picture->yScale = 0.57;
        root->insert(picture);
        turned->x = 230;
        turned->y = 160;
        turned->rotation = 30;
        turned->setFillColor({200, 120, 250});
        root->insert(turned);
    }
};

// Counts the pixels that differ in any channel, reading each as one 32-bit value. Both surfaces
// must have 32-bit pixels in the same format, and b must be at least as large as a, whose size
// sets the loops.
long differingPixels(SDL_Surface* a, SDL_Surface* b) {
    long n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rb =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) n += ra[x] != rb[x];
    }
    return n;
}

// Adds up the boxes as they are; the sum is the area drawn again as long as none overlap, which
// ManyChangesBecomeFewBoxes checks.
long area(const FrameDamage& d) {
    long a = 0;
    for (const PixelRect& r : d.rects()) a += r.area();
    return a;
}

struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
    // When true, the area drawn again is held to a limit. When false only the pixels are compared,
    // since the change may rightly touch a large part of the view.
    bool local;  // confined to a small part of the screen
};

// Two canvases are compared: partial keeps the last frame and has only the damage boxes drawn over
// it, while whole is drawn from nothing. A box that is missing or too small leaves old pixels in
// partial, which then differ.
TEST(FrameDamage, DrawingTheRegionGivesTheWholeFramesPixels) {
    const Change changes[] = {
        {"a dot moved", [](Scene& s) { s.dot->x -= 3.5; }, true},
        {"a row moved by a fraction", [](Scene& s) { s.row->y += 0.3; }, false},
        {"a list scrolled under its clip", [](Scene& s) { s.row->y -= 40; }, false},
        {"the clip moved",
         [](Scene& s) {
             s.list->clipTo(Bounds{0, 0, 200, 90});
         },
         false},
        {"a picture faded", [](Scene& s) { s.picture->alpha = 0.4; }, true},
        {"a text changed", [](Scene& s) { s.text->setText("Eggs and milk"); }, false},
        {"a shadow changed", [](Scene& s) { s.text->shadowOffset = 4; }, false},
        {"a box recoloured",
         [](Scene& s) {
             s.box->setFillColor({10, 200, 10});
         },
         true},
        {"a turned box turned", [](Scene& s) { s.turned->rotation = 75; }, true},
        {"a line hidden", [](Scene& s) { s.line->isVisible = false; }, true},
        {"a dot removed", [](Scene& s) { s.dot->removeSelf(); }, true},
        {"a box added",
         [](Scene& s) {
             auto extra = std::make_shared<RectShape>(20, 20);
             extra->x = 40;
             extra->y = 150;
             extra->setFillColor({255, 0, 255});
             s.root->insert(extra);
         },
         true},
        {"a box moved over a text",
         [](Scene& s) {
             s.box->x = 80;
             s.box->y = 25;
         },
         false},
        {"a text sent behind its band", [](Scene& s) { s.text->toBack(); }, false},
        {"added blending", [](Scene& s) { s.picture->blendMode = BlendMode::Add; }, true},
    };
    for (const Change& c : changes) {
        Scene s;
        FrameDamage damage;
        SoftwareCanvas partial(kW, kH), whole(kW, kH);
        ASSERT_TRUE(damage.record(*s.root, kW, kH)) << "the first frame covers the view";
        ASSERT_EQ(damage.rects().size(), 1u);
        EXPECT_EQ(damage.rects()[0], (PixelRect{0, 0, kW, kH}));
        // The canvas has to show the very frame that was recorded, because the next boxes describe
        // only the difference from it.
        partial.render(*s.root, kBlack);
        EXPECT_FALSE(damage.record(*s.root, kW, kH)) << c.what << ": nothing changed yet";
        // An unchanged frame also clears the boxes of the one before, so a caller that loops over
        // them draws nothing.
        EXPECT_TRUE(damage.rects().empty());

        c.apply(s);
        EXPECT_TRUE(damage.record(*s.root, kW, kH)) << c.what;
        // The boxes belong to the latest record and are replaced by the next, so they are drawn
        // and measured before record is called again below.
        for (const PixelRect& r : damage.rects()) partial.render(*s.root, kBlack, r);
        whole.render(*s.root, kBlack);
        EXPECT_EQ(differingPixels(partial.surface(), whole.surface()), 0) << c.what;
        if (c.local) {
            // An eighth of the view is 76800 / 8 = 9600 pixels. Drawing everything again would
            // pass the pixel comparison but fail here.
            EXPECT_LT(area(damage), kW * kH / 8) << c.what << ": drawn again beyond the change";
        }
        EXPECT_FALSE(damage.record(*s.root, kW, kH)) << c.what << ": the same frame again";
    }
}

// Stacking alone changes pixels where objects overlap, though none of them moved.
TEST(FrameDamage, ANewStackingIsDrawnAgain) {
    Scene s;
    FrameDamage damage;
    SoftwareCanvas partial(kW, kH), whole(kW, kH);
    // Moved before the first recording, so that the new stacking is the only difference between
    // the two frames.
    s.box->x = 80;  // over the text
    damage.record(*s.root, kW, kH);
    partial.render(*s.root, kBlack);
    // The band, the box and the text share one parent, so the box drops beneath both of the others
    // without any position changing.
    s.box->toBack();
    ASSERT_TRUE(damage.record(*s.root, kW, kH));
    for (const PixelRect& r : damage.rects()) partial.render(*s.root, kBlack, r);
    whole.render(*s.root, kBlack);
    EXPECT_EQ(differingPixels(partial.surface(), whole.surface()), 0);
}

TEST(FrameDamage, ANewViewOrALostPictureIsDrawnWhole) {
    Scene s;
    FrameDamage damage;
    damage.record(*s.root, kW, kH);
    ASSERT_FALSE(damage.record(*s.root, kW, kH));
    // Nothing in the tree has changed, yet the next record must return the whole view, as is
    // needed when the picture on screen has been lost.
    damage.invalidate();
    ASSERT_TRUE(damage.record(*s.root, kW, kH));
    EXPECT_EQ(damage.rects(), (std::vector<PixelRect>{{0, 0, kW, kH}}));
    // The box takes the size of the new view, 160 by 240, not that of the old one.
    ASSERT_TRUE(damage.record(*s.root, kW / 2, kH));
    EXPECT_EQ(damage.rects(), (std::vector<PixelRect>{{0, 0, kW / 2, kH}}));
}

// Many small changes far apart are drawn as few boxes, none of them overlapping.
TEST(FrameDamage, ManyChangesBecomeFewBoxes) {
    Scene s;
    std::vector<CircleShapePtr> dots;
    // Lays out 8 columns and 5 rows: the last dot, i = 39, stands at x 8 + 7 * 40 = 288 and y 8 +
    // 4 * 45 = 188, still inside the view. The gaps are wide compared with a radius of 2, so the
    // damaged spots do not touch.
    for (int i = 0; i < 40; ++i) {
        auto d = std::make_shared<CircleShape>(2);
        d->x = 8 + (i % 8) * 40;
        d->y = 8 + (i / 8) * 45;
        s.root->insert(d);
        dots.push_back(d);
    }
    FrameDamage damage;
    SoftwareCanvas partial(kW, kH), whole(kW, kH);
    damage.record(*s.root, kW, kH);
    partial.render(*s.root, kBlack);
    // All 40 dots change within one frame, giving far-apart spots that have to be gathered into at
    // most kMaxRects boxes.
    for (auto& d : dots) d->alpha = 0.5;
    ASSERT_TRUE(damage.record(*s.root, kW, kH));
    EXPECT_LE(damage.rects().size(), FrameDamage::kMaxRects);
    // Starting k at i + 1 takes each pair once and never compares a box with itself.
    for (std::size_t i = 0; i < damage.rects().size(); ++i)
        for (std::size_t k = i + 1; k < damage.rects().size(); ++k) {
            const PixelRect &a = damage.rects()[i], &b = damage.rects()[k];
            // The strict comparisons let boxes share an edge: one that starts at x 10 does not
            // overlap one that spans 0 to 10.
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h);
        }
    for (const PixelRect& r : damage.rects()) partial.render(*s.root, kBlack, r);
    whole.render(*s.root, kBlack);
    // Joined boxes also cover ground between the dots, so this shows that drawing unchanged parts
    // again leaves their pixels as they were.
    EXPECT_EQ(differingPixels(partial.surface(), whole.surface()), 0);
}

}  // namespace
}  // namespace quillet
