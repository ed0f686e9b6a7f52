// Alert windows drawn by the headless host on a phone and a tablet. The pictures go to
// QUILLET_SHOTS_DIR when it is set (to look at them), else to a temporary folder; the test
// checks the drawn fills where nothing else covers them.
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "AlertTestSupport.hpp"
#include "colour/Palette.hpp"
#include "list/ListBrowser.hpp"
#include "support/Picture.hpp"

namespace quillet::testing {
namespace {

// An empty variable counts as unset. The chosen folder and any missing parents are created, and
// one that already exists is accepted.
std::string shotDir(const TempDir& fallback) {
    const char* dir = std::getenv("QUILLET_SHOTS_DIR");
    if (!dir || !*dir) return fallback.str();
    std::filesystem::create_directories(dir);
    return dir;
}

// Compares a drawn pixel with a fill after Color::channel has converted the fill, with a tolerance
// of 2 per channel: a channel of 100 accepts 98 to 102.
void expectNear(Color drawn, Color fill, const std::string& what) {
    EXPECT_NEAR(drawn.r, Color::channel(fill.r), 2) << what;
    EXPECT_NEAR(drawn.g, Color::channel(fill.g), 2) << what;
    EXPECT_NEAR(drawn.b, Color::channel(fill.b), 2) << what;
}

struct Scene {
    // Ends up in the picture's file name, so two scenes sharing a name would overwrite each
    // other's picture.
    const char* name;
    int listColor;
    const char* message;
    std::vector<std::string> labels;
    int held;  // the button a finger rests on, or 0
};

const Scene kScenes[] = {
    {"delete",
     Palette::kNeutral,
     "The list contains 12 items. Do you want to delete this list?",
     {"Yes", "No"},
     0},
    {"share", 3, "Choose how you want to share this list.", {"Email", "Message", "Cancel"}, 2},
    {"rate", 8, "Do you like Quillet? Please rate us! =)", {"Yes", "No, never", "Remind me later"}, 1},
    {"welcome", 6, "Welcome to Quillet!", {"Next"}, 0},
};

class AlertScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(AlertScreenshot, DrawsThePanelAndItsButtonsInTheListsShades) {
    const std::string device = GetParam();
    AlertApp app(device);
    ListBrowser& lists = app.h.app->lists();
    const std::string dir = shotDir(app.dir);
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        lists.setColor(scene.listColor);
        app.h.waitMs(300);
        auto w = app.show(scene.message, scene.labels);
        app.settle();
        // The finger goes down only after settling, because buttonY reads where the button is now.
        // The frame that follows draws the lit button before the shot.
        if (scene.held) app.h.down(1, app.W() / 2, app.buttonY(*w, scene.held));
        app.h.frame();
        const std::string path = dir + "/alert-" + device + "-" + scene.name + ".png";
        ASSERT_TRUE(app.h.host->shot(path));

        Picture picture(path);
        ASSERT_TRUE(picture.loaded());
        const Bounds panel = w->panel->screenBounds();
        for (int i = 1; i <= w->length(); ++i) {
            const Bounds face = app.buttonBounds(*w, i);
            const double y = (face.yMin + face.yMax) / 2;
            // Samples halfway between the panel's left edge and the button's: with edges at 32 and
            // 64, x is 48.
            expectNear(picture.at((panel.xMin + face.xMin) / 2, y), w->panel->fill.top,
                       "panel beside a button");
            const AlertButtonGraphics& g = *w->_button[i - 1]->graphics;
            const Color expected = i == scene.held ? g.highlight->fill.top : g.face->fill.top;
            // Three percent in from the left edge, 15 on a face 500 wide, keeps the sample away
            // from the middle of the button. It is taken at half height but compared with the top
            // colour, so the fill must still have that shade there.
            expectNear(picture.at(face.xMin + face.width() * 0.03, y), expected,
                       "button " + std::to_string(i));
        }
        // One application serves all the scenes, so each must close its window. Lifting a held
        // finger already chooses its button, and cancel then does nothing; with no finger held,
        // cancel closes the window. The wait outlasts the exit.
        if (scene.held) app.h.up(1, app.W() / 2, app.buttonY(*w, scene.held));
        app.alerts().cancel();
        app.h.waitMs(300);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AlertScreenshot, ::testing::Values("iphone", "ipad"));

}  // namespace
}  // namespace quillet::testing
