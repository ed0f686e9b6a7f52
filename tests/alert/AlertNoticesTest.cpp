#include "shell/AlertNotices.hpp"

#include "AlertTestSupport.hpp"
#include "platform/host/headless/HeadlessHost.hpp"
#include "shell/Application.hpp"
#include "shell/store/Database.hpp"

namespace quillet::testing {
namespace {

// What the window host's application tells the user: shown in alert windows once the first
// screen is up, one at a time, each answered with "OK".
TEST(AlertNotices, NoticesWaitForTheFirstScreenThenShowOneAfterAnother) {
    TempDir dir;
    {
        // Not the first start: the keyboard's language was chosen before.
        Database earlier;
        earlier.init(dir.str());
        earlier.setData("lang", Json{{"value", 9}});
        earlier.close();
    }
    PlatformConfig config;
    config.device = preset("iphone");
    config.device.documentsDir = dir.str();
    config.audio = Audio::Output::Silent;
    HeadlessHost host(config, makeWindowApplication);
    auto& app = static_cast<Application&>(host.app());
    app.notices().say("The lists could not be saved.");
    host.start();
    host.advanceTime(1500);
    ASSERT_EQ(app.stage(), Application::Stage::Running);
    app.notices().say("Saved again.");
    host.advanceTime(600);

    Json alert = host.dump()["alert"];
    ASSERT_TRUE(alert.is_object());
    EXPECT_EQ(alert["message"], "The lists could not be saved.");
    EXPECT_EQ(alert["buttons"], Json::array({"OK"}));
    const auto window = app.alerts().instance();
    const Bounds ok = window->_button[0]->graphics->face->screenBounds();
    host.tap(320, (ok.yMin + ok.yMax) / 2);
    host.advanceTime(800);

    alert = host.dump()["alert"];
    ASSERT_TRUE(alert.is_object());
    EXPECT_EQ(alert["message"], "Saved again.");
}

// On the first start the welcome comes first; notices said meanwhile wait until it is answered.
TEST(AlertNotices, OnTheFirstStartNoticesWaitBehindTheWelcome) {
    TempDir dir;
    PlatformConfig config;
    config.device = preset("iphone");
    config.device.documentsDir = dir.str();
    config.audio = Audio::Output::Silent;
    HeadlessHost host(config, makeWindowApplication);
    auto& app = static_cast<Application&>(host.app());
    app.notices().say("The lists could not be saved.");
    host.start();
    host.advanceTime(2000);
    ASSERT_EQ(app.stage(), Application::Stage::Running);
    const auto answer = [&] {
        const auto window = app.alerts().instance();
        const Bounds b = window->_button[0]->graphics->face->screenBounds();
        host.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        host.advanceTime(1000);
        return host.dump()["alert"];
    };
    EXPECT_EQ(host.dump()["alert"]["message"], "Welcome to Quillet!");
    app.notices().say("Saved again.");
    EXPECT_EQ(answer()["message"],
              "The keyboard has been set to English. You can change this later in the settings menu.");
    EXPECT_EQ(answer()["message"], "The lists could not be saved.");
    EXPECT_EQ(answer()["message"], "Saved again.");
    const Json last = answer();
    EXPECT_TRUE(last.is_null() || last["state"] != "open") << last.dump();
}

}  // namespace
}  // namespace quillet::testing
