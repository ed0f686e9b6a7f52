// The keyboard as a person sees it, written as screenshots: the English, Hebrew, Russian and
// Arabic letter pages, the symbol pages, a long-press chart and a selection, on a phone and a tablet.
// QUILLET_KEYBOARD_SHOTS=DIR keeps them in DIR for a look.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "KeyboardAppSupport.hpp"

namespace quillet::testing {
namespace {

class KeyboardScreens : public ::testing::TestWithParam<std::string> {
protected:
    std::string shotPath(const std::string& name) {
        const char* keep = std::getenv("QUILLET_KEYBOARD_SHOTS");
        const std::filesystem::path folder = keep && *keep ? std::filesystem::path(keep) : out.path();
        std::filesystem::create_directories(folder);
        return (folder / (GetParam() + "-" + name)).string();
    }
    void shot(KeyboardApp& app, const std::string& name) {
        const std::string path = shotPath(name);
        ASSERT_TRUE(app.h.host->shot(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
    TempDir out;
};

TEST_P(KeyboardScreens, LetterPagesChartAndSelection) {
    KeyboardApp app(presetDevice(GetParam()));
    app.openList("Shopping list");
    app.open("Shopping list", 9);
    shot(app, "english.png");
    app.keyboard().animateOut();
    app.h.waitMs(600);

    app.open("", 39);  // Hebrew, opened on an empty text
    shot(app, "hebrew.png");
    app.keyboard().animateOut();
    app.h.waitMs(600);
    app.open("Молоко", 31);
    shot(app, "russian.png");
    app.keyboard().animateOut();
    app.h.waitMs(600);
    app.open("حليب", 40);
    shot(app, "arabic.png");
    app.keyboard().animateOut();
    app.h.waitMs(600);

    app.open("Shopping list", 9);
    MonoKey* e = app.key("e");
    ASSERT_NE(e, nullptr);
    const Point p = app.centre(*e);
    app.h.host->touch(TouchPhase::Began, 1, p.x, p.y);
    app.h.waitMs(900);
    shot(app, "chart.png");
    app.h.host->touch(TouchPhase::Ended, 1, p.x, p.y);
    app.h.waitMs(400);

    // A second finger drops the anchor; the first slides on to select.
    TextObject& drawn = *app.row->label;
    const Bounds box = drawn.screenBounds();
    const double y = app.S() / 2;
    app.h.host->touch(TouchPhase::Began, 1, box.xMin + box.width() * 0.35, y);
    app.h.frame();
    app.h.host->touch(TouchPhase::Began, 2, app.lists().W / 2, app.lists().Hs / 2);
    app.h.frame();
    app.h.host->touch(TouchPhase::Moved, 1, box.xMin + box.width() * 0.8, y);
    app.h.frame();
    app.h.host->touch(TouchPhase::Ended, 2, app.lists().W / 2, app.lists().Hs / 2);
    app.h.host->touch(TouchPhase::Ended, 1, box.xMin + box.width() * 0.8, y);
    app.h.waitMs(300);
    EXPECT_TRUE(app.keyboard().selection());
    shot(app, "selection.png");

    app.keyboard().onNumeric();
    app.h.waitMs(700);
    shot(app, "numeric.png");
    app.keyboard().onUppercase();
    app.h.waitMs(700);
    shot(app, "math.png");
}

INSTANTIATE_TEST_SUITE_P(Presets, KeyboardScreens, ::testing::Values("iphone", "ipad"));

}  // namespace
}  // namespace quillet::testing
