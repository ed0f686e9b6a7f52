// The display tree: how transforms compose, where objects land on screen, and the order of
// children.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {
namespace {

// For single points; expectBounds allows 1e-6.
constexpr double kTol = 1e-9;

void expectBounds(const Bounds& b, double xMin, double yMin, double xMax, double yMax,
                  const std::string& what) {
    EXPECT_NEAR(b.xMin, xMin, 1e-6) << what;
    EXPECT_NEAR(b.yMin, yMin, 1e-6) << what;
    EXPECT_NEAR(b.xMax, xMax, 1e-6) << what;
    EXPECT_NEAR(b.yMax, yMax, 1e-6) << what;
}

TEST(DisplayTreeTest, BoundsFollowPositionAnchorScaleAndRotation) {
    // The box is 40 by 20 and the pivot is a fraction of it that lands on (x, y): centred at (50,
    // 40) it reaches 20 to each side and 10 up and down. As y runs downwards, a quarter turn takes
    // (x, y) to (-y, x), so the far corner (40, 20) lands on (-20, 40). At an eighth turn each
    // half side is (20 + 10) / √2.
    const struct {
        const char* name;
        double x, y, pivotX, pivotY, xScale, yScale, rotation;
        Bounds expected;
    } cases[] = {
        {"centred by default", 50, 40, 0.5, 0.5, 1, 1, 0, {30, 30, 70, 50}},
        {"top left pivot", 50, 40, 0, 0, 1, 1, 0, {50, 40, 90, 60}},
        {"bottom right pivot", 50, 40, 1, 1, 1, 1, 0, {10, 20, 50, 40}},
        {"scaled about the centre", 50, 40, 0.5, 0.5, 2, 0.5, 0, {10, 35, 90, 45}},
        {"scaled about the top left", 0, 0, 0, 0, 2, 3, 0, {0, 0, 80, 60}},
        {"mirrored", 50, 40, 0, 0, -1, 1, 0, {10, 40, 50, 60}},
        {"quarter turn about the centre", 50, 40, 0.5, 0.5, 1, 1, 90, {40, 20, 60, 60}},
        {"quarter turn about the top left", 0, 0, 0, 0, 1, 1, 90, {-20, 0, 0, 40}},
        {"half turn about the top left", 0, 0, 0, 0, 1, 1, 180, {-40, -20, 0, 0}},
        {"eighth turn grows the box",
         0,
         0,
         0.5,
         0.5,
         1,
         1,
         45,
         {-30 / M_SQRT2, -30 / M_SQRT2, 30 / M_SQRT2, 30 / M_SQRT2}},
    };
    for (const auto& c : cases) {
        RectShape r(40, 20);
        r.x = c.x, r.y = c.y;
        r.pivotX = c.pivotX, r.pivotY = c.pivotY;
        r.xScale = c.xScale, r.yScale = c.yScale;
        r.rotation = c.rotation;
        expectBounds(r.screenBounds(), c.expected.xMin, c.expected.yMin, c.expected.xMax, c.expected.yMax,
                     c.name);
    }
}

TEST(DisplayTreeTest, TransformsComposeDownTheTree) {
    auto outer = std::make_shared<Group>();
    outer->x = 100, outer->y = 50;
    outer->rotation = 90;
    auto inner = std::make_shared<Group>();
    inner->x = 10;
    inner->xScale = inner->yScale = 2;
    outer->insert(inner);
    auto r = std::make_shared<RectShape>(4, 2);
    r->pivotX = r->pivotY = 0;
    r->x = 1, r->y = 0;
    inner->insert(r);

    // Local (0, 0) → inner (1, 0) → outer (12, 0) → turned a quarter to (0, 12) → (100, 62).
    const Point origin = r->worldTransform().apply({0, 0});
    EXPECT_NEAR(origin.x, 100, kTol);
    EXPECT_NEAR(origin.y, 62, kTol);
    const Point corner = r->worldTransform().apply({4, 2});  // inner (5, 2) → outer (20, 4) → (-4, 20)
    EXPECT_NEAR(corner.x, 96, kTol);
    EXPECT_NEAR(corner.y, 70, kTol);
    // The turn swaps the sides: 4 by 2, doubled to 8 by 4, covers 4 across and 8 down.
    expectBounds(r->screenBounds(), 96, 62, 100, 70, "nested");
    expectBounds(outer->screenBounds(), 96, 62, 100, 70, "a group covers its children");

    // The inverse takes screen points back into the box, as touch handling needs.
    const Point back = r->worldTransform().inverse().apply({98, 66});
    // Traced back: (98, 66) less the outer position is (-2, 16), turned back (16, 2), in the inner
    // group (3, 1), and less the box's own x of 1 it is (2, 1).
    EXPECT_NEAR(back.x, 2, kTol);
    EXPECT_NEAR(back.y, 1, kTol);
}

TEST(DisplayTreeTest, SetReferencePointKeepsTheObjectInPlace) {
    const Pivot points[] = {
        Pivot::TopLeft,    Pivot::TopCenter,    Pivot::TopRight,
        Pivot::CenterLeft, Pivot::Center,       Pivot::CenterRight,
        Pivot::BottomLeft, Pivot::BottomCenter, Pivot::BottomRight};
    // 30 degrees catches a shift that was not turned along with the object, which at 0 would go
    // unnoticed.
    for (double rotation : {0.0, 30.0, 90.0}) {
        for (Pivot rp : points) {
            auto parent = std::make_shared<Group>();
            parent->x = 7, parent->xScale = 1.5;
            auto r = std::make_shared<RectShape>(60, 30);
            r->x = 20, r->y = 10;
            r->xScale = 2, r->yScale = 0.5;
            r->rotation = rotation;
            parent->insert(r);
            const Bounds before = r->screenBounds();
            // Moving the pivot alone would make the box jump, so x and y have to move with it.
            // Unturned, the scaled box is 120 by 15 around (20, 10), so for TopLeft they must
            // become (-40, 2.5).
            r->movePivotKeepingPlace(rp);
            const std::string what =
                "point " + std::to_string(static_cast<int>(rp)) + " at " + std::to_string(rotation);
            expectBounds(r->screenBounds(), before.xMin, before.yMin, before.xMax, before.yMax, what);
        }
    }
    RectShape r(60, 30);
    r.movePivotKeepingPlace(Pivot::TopLeft);
    // From here x and y name the corner and no longer the centre.
    r.x = 0, r.y = 0;
    expectBounds(r.screenBounds(), 0, 0, 60, 30, "placed by its top left corner");
    r.rotation = 90;  // now turns about that corner
    expectBounds(r.screenBounds(), -30, 0, 0, 60, "turned about its top left corner");
}

TEST(DisplayTreeTest, LineBoundsCoverItsWidthAlongItsDirection) {
    // Half the width lies on either side, 18 to 22 for a width of 4, and nothing is added beyond
    // the end points.
    LineShape flat(10, 20, 50, 20, 4);
    expectBounds(flat.screenBounds(), 10, 18, 50, 22, "flat");
    LineShape steep(0, 0, 0, 30, 2);
    expectBounds(steep.screenBounds(), -1, 0, 1, 30, "upright");
    LineShape turned(0, 0, 30, 0, 2);
    turned.rotation = 90;  // about its first point
    expectBounds(turned.screenBounds(), -1, 0, 1, 30, "turned about its first point");
}

// Four named children whose order is read back as a string, from the back to the front: the last
// letter is drawn on top. The objects vector shares ownership, so a child stays usable after it
// leaves the group or the group is gone.
class ChildOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"a", "b", "c", "d"}) {
            auto r = std::make_shared<RectShape>(1, 1);
            r->name = n;
            group->insert(r);
            objects.push_back(r);
        }
    }
    std::string order() const {
        std::string s;
        for (const auto& c : group->children()) s += c->name;
        return s;
    }
    GroupPtr group = std::make_shared<Group>();
    std::vector<DisplayObjectPtr> objects;  // a, b, c, d
};

TEST_F(ChildOrderTest, InsertAddsAtTheFront) {
    EXPECT_EQ(order(), "abcd");
}

TEST_F(ChildOrderTest, ToFrontAndToBack) {
    objects[1]->toFront();
    EXPECT_EQ(order(), "acdb");
    objects[2]->toBack();
    EXPECT_EQ(order(), "cadb");
    // Sending the rearmost child to the back again changes nothing.
    objects[2]->toBack();
    EXPECT_EQ(order(), "cadb");
}

TEST_F(ChildOrderTest, InsertAtAnIndexMovesAChildAlreadyThere) {
    // Indices count from 0 at the back. The child leaves its old place first: d out of "abcd"
    // leaves "abc", and index 1 then gives "adbc".
    group->insert(1, objects[3]);
    EXPECT_EQ(order(), "adbc");
    group->insert(99, objects[0]);  // clamped to the front
    EXPECT_EQ(order(), "dbca");
    EXPECT_EQ(group->indexOf(*objects[0]), 3);
}

TEST_F(ChildOrderTest, InsertingIntoAnotherGroupTakesTheChildAway) {
    auto other = std::make_shared<Group>();
    // A child has one parent at a time, so inserting it elsewhere also takes it out of its former
    // group's list.
    other->insert(objects[1]);
    EXPECT_EQ(order(), "acd");
    EXPECT_EQ(objects[1]->parent(), other.get());
    objects[2]->removeSelf();
    EXPECT_EQ(order(), "ad");
    EXPECT_EQ(objects[2]->parent(), nullptr);
    // -1 means that the object is no child of this group.
    EXPECT_EQ(group->indexOf(*objects[2]), -1);
}

TEST_F(ChildOrderTest, ChildrenOutliveAGroupThatIsGone) {
    // The fixture holds the only owning pointer, so this destroys the group. The children must
    // then report no parent instead of keeping a dangling pointer.
    group.reset();
    EXPECT_EQ(objects[0]->parent(), nullptr);
    objects[0]->toFront();  // nothing to do, and nothing to crash on
    objects[0]->removeSelf();
}

TEST(DisplayTreeTest, OpacityAndVisibilityMultiplyDownTheTree) {
    auto root = std::make_shared<Group>();
    auto mid = std::make_shared<Group>();
    mid->alpha = 0.5;
    root->insert(mid);
    auto r = std::make_shared<RectShape>(1, 1);
    r->alpha = 0.4;
    mid->insert(r);
    // 0.5 × 0.4, with the root's untouched alpha counting as 1.
    EXPECT_NEAR(r->worldAlpha(), 0.2, kTol);
    EXPECT_TRUE(r->isShownUnder(*root));
    mid->isVisible = false;
    // One hidden ancestor brings the product to exactly 0 whatever the alphas are, hence no
    // tolerance.
    EXPECT_EQ(r->worldAlpha(), 0);
    EXPECT_FALSE(r->isShownUnder(*root));
    auto stranger = std::make_shared<Group>();
    EXPECT_FALSE(r->isShownUnder(*stranger));
}

}  // namespace
}  // namespace quillet
