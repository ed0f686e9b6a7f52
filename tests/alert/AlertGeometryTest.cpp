#include <string>

#include "AlertTestSupport.hpp"
#include "list/ListBrowser.hpp"

namespace quillet::testing {
namespace {

TEST(AlertGeometry, TabletsNarrowTheBaseWidth) {
    const auto phone = AlertGeometry::make(640, false, 142, "f", TextHelper::Environment::OtherDevice);
    const auto tablet = AlertGeometry::make(1536, true, 171, "f", TextHelper::Environment::OtherDevice);
    EXPECT_DOUBLE_EQ(phone.width, 640);
    EXPECT_DOUBLE_EQ(tablet.width, 0.8 * 1536);
    EXPECT_DOUBLE_EQ(tablet.panelWidth(), 0.9 * 0.8 * 1536);
    EXPECT_DOUBLE_EQ(tablet.buttonWidth(), 0.8 * 0.8 * 1536);
    EXPECT_DOUBLE_EQ(tablet.windowLeft(), (1536 - tablet.panelWidth()) / 2);
    EXPECT_DOUBLE_EQ(phone.labelSize(), 47);    // a third of a row, rounded
    EXPECT_DOUBLE_EQ(phone.messageSize(), 38);  // 0.8 of that, rounded
}

struct DeviceCase {
    const char* device;
    double screenShare;  // of the screen width the panel takes: 0.9 W
    // Test lists show the case by its name.
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.device; }
};

class AlertPanel : public ::testing::TestWithParam<DeviceCase> {};

// The panel grows by a button and its gap per button; every button is one row high, centred.
TEST_P(AlertPanel, HeightFollowsTheButtonCountAndButtonsStackBelowTheMessage) {
    AlertApp app(GetParam().device);
    const double R = app.h.app->lists().size, screenW = app.W();
    std::vector<std::string> labels;
    double previous = 0;
    for (int n = 1; n <= 5; ++n) {
        labels.push_back("Button " + std::to_string(n));
        auto w = app.show("Choose how you want to share this list.", labels);
        app.settle();
        const double M = w->messageHeight();
        ASSERT_GT(M, 0);
        EXPECT_NEAR(w->panel->height(), M + 1.25 * R * (n + 1) - 0.4 * R, 1e-9) << n;
        if (n > 1) {
            EXPECT_NEAR(w->panel->height() - previous, 1.25 * R, 1e-9) << n;
        }
        previous = w->panel->height();

        const Bounds panel = w->panel->screenBounds();
        EXPECT_NEAR(panel.width(), GetParam().screenShare * screenW, 1e-9);
        EXPECT_NEAR(panel.xMin, (screenW - panel.width()) / 2, 1e-9);
        // Half a row below the top of the content layer, which the tools bar pushes down.
        EXPECT_NEAR(panel.yMin, R / 2 + app.h.app->lists().toolsOffset(), 1e-9);
        for (int i = 1; i <= n; ++i) {
            const Bounds b = app.buttonBounds(*w, i);
            EXPECT_NEAR(b.yMin - panel.yMin, M + 0.8 * R + (i - 1) * 1.25 * R, 1e-9) << n << "/" << i;
            EXPECT_NEAR(b.height(), R, 1e-9);
            EXPECT_NEAR(b.xMin - panel.xMin, panel.xMax - b.xMax, 1e-9);
            EXPECT_NEAR(b.width(), panel.width() * 0.8 / 0.9, 1e-9);
        }
        EXPECT_LT(app.buttonBounds(*w, n).yMax, panel.yMax);
        app.alerts().cancel();
        app.h.waitMs(200);
    }
}

// A message that wraps to more lines moves every button down by its extra height.
TEST_P(AlertPanel, ALongerMessageMovesTheButtonsDownByItsExtraLines) {
    AlertApp app(GetParam().device);
    const double R = app.h.app->lists().size;
    auto shortOne = app.show("Quit?", {"Yes", "no"});
    app.settle();
    const double shortTop = app.buttonBounds(*shortOne, 1).yMin, shortHeight = shortOne->panel->height();
    ASSERT_EQ(shortOne->message->lines().size(), 1u);
    app.alerts().cancel();
    app.h.waitMs(200);

    const std::string longText =
        "The keyboard has been set to English. You can change this later in the settings menu. "
        "The keyboard has been set to English. You can change this later in the settings menu.";
    auto longOne = app.show(longText, {"Yes", "no"});
    app.settle();
    const auto& lines = longOne->message->lines();
    ASSERT_GE(lines.size(), 3u);
    const double size = app.alerts().geometry().messageSize();
    const double extra = static_cast<double>(lines.size() - 1) * 1.2 * size;
    EXPECT_NEAR(longOne->messageHeight() - shortOne->messageHeight(), extra, 1e-9);
    EXPECT_NEAR(app.buttonBounds(*longOne, 1).yMin - shortTop, extra, 1e-9);
    EXPECT_NEAR(longOne->panel->height() - shortHeight, extra, 1e-9);
    // Wrapped within 0.8 W, starting 0.45 R below the panel's top, indented by 5 % of the panel.
    const auto& g = app.alerts().geometry();
    for (const TextObjectPtr& line : lines) {
        const Bounds b = line->screenBounds();
        EXPECT_LE(b.width(), g.messageWidth());
        EXPECT_NEAR(b.xMin - longOne->panel->screenBounds().xMin, 0.05 * g.panelWidth(), 1e-9);
    }
    EXPECT_NEAR(longOne->message->screenBounds().yMin - longOne->panel->screenBounds().yMin,
                0.45 * R + lines.front()->y, 1e-9);
}

// A word wider than the panel (a file's path in a message about the store) is broken where it
// fits, a path after one of its '/', so that on every device every line stays inside the panel
// and nothing of the message is lost.
TEST(AlertMessage, AWordWiderThanThePanelIsBrokenInsideIt) {
    const std::string path = "/home/someone/.local/share/quillet/database.db";
    const std::string word(70, 'W');
    struct Message {
        std::string text;
        bool atSlash;  // its widest word is a path wider than every panel
    };
    const Message messages[] = {
        {"Your lists in " + path + path + " are in use by another program. Quillet keeps trying.", true},
        {"A" + word + " and " + word, false},
        {"The folder " + path + " cannot be written.", false},
    };
    auto withoutSpaces = [](std::string s) {
        std::erase(s, ' ');
        return s;
    };
    for (const DevicePreset& device : devicePresets()) {
        SCOPED_TRACE(device.name);
        AlertApp app(std::string(device.name));
        for (const auto& [message, atSlash] : messages) {
            SCOPED_TRACE(message);
            auto w = app.show(message, {"OK"});
            ASSERT_TRUE(w);
            app.settle();
            const Bounds panel = w->panel->screenBounds();
            const auto& g = app.alerts().geometry();
            std::string shown;
            bool brokenAfterSlash = false;
            for (const TextObjectPtr& line : w->message->lines()) {
                const Bounds b = line->screenBounds();
                EXPECT_GE(b.xMin, panel.xMin);
                EXPECT_LE(b.xMax, panel.xMax) << line->text();
                EXPECT_LE(b.width(), g.messageWidth()) << line->text();
                EXPECT_FALSE(line->text().empty());
                brokenAfterSlash |= line->text().ends_with('/');
                shown += line->text();
            }
            EXPECT_EQ(withoutSpaces(shown), withoutSpaces(message));
            EXPECT_GT(w->message->lines().size(), 1u);
            if (atSlash) {
                EXPECT_TRUE(brokenAfterSlash);
            }
            const Bounds button = app.buttonBounds(*w, 1);
            EXPECT_GT(button.yMin, w->message->screenBounds().yMax);
            app.alerts().cancel();
            app.h.waitMs(200);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AlertPanel,
                         ::testing::Values(DeviceCase{"iphone", 0.9}, DeviceCase{"ipad", 0.72},
                                           DeviceCase{"android", 0.9}, DeviceCase{"kindle", 0.72}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
}  // namespace quillet::testing
