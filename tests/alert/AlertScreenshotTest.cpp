#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "AlertTestSupport.hpp"

namespace quillet::testing {
namespace {

std::string shotDir(const TempDir& fallback) {
    const char* dir = std::getenv("QUILLET_SHOTS_DIR");
    if (!dir || !*dir) return fallback.str();
    std::filesystem::create_directories(dir);
    return dir;
}

class AlertScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(AlertScreenshot, DrawsThePanelAndButtonsOverTheList) {
    AlertApp app(GetParam());
    auto w = app.show("The list contains 12 items. Do you want to delete this list?", {"Yes", "No"});
    app.settle();
    const std::string path = shotDir(app.dir) + "/alert-" + GetParam() + ".png";
    ASSERT_TRUE(app.h.host->shot(path));
    auto three = app.show("Choose how you want to share this list.", {"Email", "Message", "Cancel"});
    (void)three;
}

INSTANTIATE_TEST_SUITE_P(Devices, AlertScreenshot, ::testing::Values("iphone", "ipad"));

}  // namespace
}  // namespace quillet::testing
