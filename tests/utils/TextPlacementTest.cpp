/*
 * Checks where text ends up on screen: first the glyph box and position that TextHelper works out
 * for one text object per kind of device, then the lines MultilineText breaks a string into. The
 * device half runs two tests over one table of cases, each naming the rule expected for the box
 * and the rule expected for the position, and rebuilds the expected formula from the measured
 * size. The wrapping half takes its limits from widths measured by the engine that also lays out
 * the lines, so no pixel widths are written down. Both halves draw on a single text engine.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.hpp"
#include "utils/MultilineText.hpp"
#include "utils/TextHelper.hpp"

namespace quillet {
namespace {

// Opening the faces takes a while, so the tests of this file share one engine.
const std::shared_ptr<TextEngine>& engine() {
    // Built at the first call and kept until the program ends, so each later caller gets the same
    // engine without opening the fonts again.
    static const auto shared =
        std::make_shared<TextEngine>(std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts");
    return shared;
}

// Names rules rather than devices. AppleExact occurs only as a bounds rule and ApplePrefix only as
// a position rule; Simulator and Other serve for both.
enum class Env { Simulator, AppleExact, ApplePrefix, Other };

struct PlacementCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    DeviceInfo device;
    Env bounds;    // the rule getBoundsFromText follows
    Env position;  // the rule positionText follows
};

// GoogleTest finds this by the argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

DeviceInfo device(const char* model, bool simulator = false) {
    DeviceInfo d;
    d.model = model;
    d.isSimulator = simulator;
    return d;
}

class TextPlacement : public ::testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override {
        text = std::make_shared<TextObject>(engine(), "Milk and honey", "HelveticaNeueLTCom-Bd", 30);
        text->movePivotKeepingPlace(Pivot::TopLeft);
        // Fractions here and unequal scales below make rules differ visibly: rounding changes
        // 10.3, and a scale that is left out or swapped gives another size.
        text->x = 10.3;
        text->y = 20.7;
        text->xScale = 2;
        text->yScale = 0.5;
    }
    TextObjectPtr text;
};

TEST_P(TextPlacement, GlyphBoxFollowsTheEnvironment) {
    const PlacementCase& c = GetParam();
    const double w = text->width(), h = text->height(), size = 30;
    // The formulas below differ by multiples of h, so a height of zero would blur them.
    ASSERT_GT(h, 0);
    const TextHelper::GlyphBox box = TextHelper::getBoundsFromText(*text, c.device);
    EXPECT_DOUBLE_EQ(box.x, 10.3);
    switch (c.bounds) {
        case Env::Simulator:
            EXPECT_DOUBLE_EQ(box.y, 20.7);
            // The horizontal scale of 2 is left out under this rule alone; the vertical 0.5 counts
            // under all three.
            EXPECT_DOUBLE_EQ(box.width, w);
            EXPECT_DOUBLE_EQ(box.height, h * 0.5);
            break;
        case Env::AppleExact:
            // The offset uses the unscaled height and size: 0.65 * 30 puts the top 19.5 above 20.7
            // + h / 2. Only the box height is scaled, 0.82 * 30 * 0.5 = 12.3.
            EXPECT_DOUBLE_EQ(box.y, 20.7 + h / 2 - 0.65 * size);
            EXPECT_DOUBLE_EQ(box.width, w * 2);
            EXPECT_DOUBLE_EQ(box.height, 0.82 * size * 0.5);
            break;
        default:
            EXPECT_DOUBLE_EQ(box.y, 20.7 - h / 2 + 0.8 * size);
            EXPECT_DOUBLE_EQ(box.width, w * 2);
            EXPECT_DOUBLE_EQ(box.height, 0.88 * size * 0.5);
    }
}

TEST_P(TextPlacement, PositionFollowsTheEnvironment) {
    const PlacementCase& c = GetParam();
    const double h = text->height();
    // The last argument false asks for the position only; left out, as in the second call below,
    // it also moves the text.
    const TextHelper::Position p = TextHelper::positionText(*text, 4.6, 50.2, c.device, false);
    EXPECT_DOUBLE_EQ(text->x, 10.3);  // not applied
    switch (c.position) {
        case Env::Simulator:
            EXPECT_DOUBLE_EQ(p.x, 4.6);
            // The simulator rule keeps fractions. The other two round to whole units by floor(v +
            // 0.5), which takes 4.6 to 5.
            EXPECT_DOUBLE_EQ(p.y, 50.2 + 0.1 * h);
            break;
        case Env::ApplePrefix:
            EXPECT_EQ(p.x, 5);
            EXPECT_EQ(p.y, std::floor(50.2 - h / 2 + 0.55 * h + 0.5));
            break;
        default:
            EXPECT_EQ(p.x, 5);
            EXPECT_EQ(p.y, std::floor(50.2 - 0.18 * h + 0.5));
    }
    const TextHelper::Position applied = TextHelper::positionText(*text, 4.6, 50.2, c.device);
    EXPECT_DOUBLE_EQ(text->x, applied.x);
    EXPECT_DOUBLE_EQ(text->y, applied.y);
}

// The iPod and "iPhone5,2" rows hold the two rules apart: the first matches for bounds but not for
// position, the second the other way round. In the first row the simulator flag outranks the model
// "iPhone".
INSTANTIATE_TEST_SUITE_P(
    Environments, TextPlacement,
    ::testing::Values(PlacementCase{"Simulator", device("iPhone", true), Env::Simulator, Env::Simulator},
                      PlacementCase{"IPhone", device("iPhone"), Env::AppleExact, Env::ApplePrefix},
                      PlacementCase{"IPad", device("iPad"), Env::AppleExact, Env::ApplePrefix},
                      PlacementCase{"IPod", device("iPod"), Env::AppleExact, Env::Other},
                      PlacementCase{"IPhoneWithVersion", device("iPhone5,2"), Env::Other, Env::ApplePrefix},
                      PlacementCase{"Android", device("Nexus 4"), Env::Other, Env::Other}),
    [](const auto& info) { return std::string(info.param.name); });

class MultilineTextTest : public ::testing::Test {
protected:
    // Laid-out lines begin with a space, so callers measure " abcdef" and not "abcdef".
    double widthOf(const std::string& s) { return display.textEngine()->measure(s, kSize).width; }

    static constexpr double kSize = 20;
    Display display{640, 960, engine(), QUILLET_DEFAULT_ASSET_DIR};
};

TEST_F(MultilineTextTest, WrapsWordsThatNoLongerFit) {
    const double two = widthOf(" aaaa bbbb"), three = widthOf(" aaaa bbbb cccc");
    ASSERT_LT(two, three);
    // Halfway between the two widths, two words fit and the third does not, whatever the font's
    // measures.
    const auto block =
        MultilineText::create(display, "aaaa bbbb cccc", "HelveticaNeueLTCom-Bd", kSize, (two + three) / 2);
    ASSERT_EQ(block->lines().size(), 2u);
    ASSERT_EQ(block->childCount(), 2u);
    EXPECT_EQ(block->lines()[0]->text(), " aaaa bbbb");
    EXPECT_EQ(block->lines()[1]->text(), " cccc");
    EXPECT_DOUBLE_EQ(block->lines()[0]->y, 10);
    // Lines are 1.2 times the size apart: 1.2 * 20 + 10 = 34 for the second.
    EXPECT_DOUBLE_EQ(block->lines()[1]->y, 1.2 * kSize + 10);
    for (const auto& line : block->lines()) {
        EXPECT_EQ(line->x, 0);
        EXPECT_EQ(line->pivotX, 0);
        EXPECT_EQ(line->pivotY, 0);
        EXPECT_EQ(line->parent(), block.get());
    }
}

// A word wider than the width is broken over lines of its own where it fits: after its last '/'
// that fits, else after its last '-', else at the last whole character, never inside a flag.
TEST_F(MultilineTextTest, AWordWiderThanTheWidthIsBrokenOverLinesOfItsOwn) {
    const double limit = widthOf(" abcdef") + 1;
    const std::string france = "\U0001F1EB\U0001F1F7";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // In "/ab/cdefg/ij" the cut goes back to the slash after "ab", though more letters would fit.
    // In "/abcdefgh" the only slash comes first, and cutting there would leave it alone on a line,
    // so letters are cut instead. The tail of a broken word shares its line with the next word, as
    // in " mn c".
    const Case cases[] = {
        {"letters", "abcdefghijklmnop", {" abcdef", " ghijkl", " mnop"}},
        {"between words", "ab abcdefghijklmn c", {" ab", " abcdef", " ghijkl", " mn c"}},
        {"after a slash", "/ab/cdefg/ij", {" /ab/", " cdefg/", " ij"}},
        {"a leading slash stays", "/abcdefgh", {" /abcde", " fgh"}},
        {"after a hyphen", "ab-cdefg-ij", {" ab-", " cdefg-", " ij"}},
        {"a flag whole", "abcde" + france + "f", {" abcde", " " + france + "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto block = MultilineText::create(display, c.text, "font", kSize, limit);
        std::vector<std::string> lines;
        for (const TextObjectPtr& line : block->lines()) {
            lines.push_back(line->text());
            EXPECT_LE(line->width(), limit) << line->text();
        }
        EXPECT_EQ(lines, c.lines);
        // With three lines the last one stands at 2 * 24 + 10 = 58.
        EXPECT_DOUBLE_EQ(block->lines().back()->y, static_cast<double>(lines.size() - 1) * 1.2 * kSize + 10);
    }
    // Narrower than any character: one a line rather than none.
    const auto narrow = MultilineText::create(display, "abc", "font", kSize, 1);
    ASSERT_EQ(narrow->lines().size(), 3u);
    EXPECT_EQ(narrow->lines()[2]->text(), " c");
}

TEST_F(MultilineTextTest, SettersOnlyStoreForALaterLayout) {
    const auto block = MultilineText::create(display, "one two", "font", kSize, 1000);
    block->setText("something else entirely");
    block->setLineSpacing(4);
    // A new layout at this width would put each character on its own line, so the single line
    // found below shows that none took place.
    block->setWidth(1);
    block->setSize(99);
    EXPECT_EQ(block->text(), "something else entirely");
    EXPECT_EQ(block->lineSpacing(), 4);
    ASSERT_EQ(block->lines().size(), 1u);
    EXPECT_EQ(block->lines()[0]->text(), " one two");
    EXPECT_EQ(block->lines()[0]->y, 10);
}

}  // namespace
}  // namespace quillet
