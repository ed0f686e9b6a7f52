#pragma once
#include <memory>
#include <string>
#include <vector>

#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "language/LanguageManager.hpp"
#include "platform/Platform.hpp"
#include "platform/host/headless/HeadlessHost.hpp"
#include "shell/Application.hpp"
#include "support/RecordedNotices.hpp"

// A whole application on the headless host: virtual time, no window, no sound card. Taps, drags
// and pinches are the host's own, so they last the same number of frames as in a flow. What the
// application tells the user is recorded in `notices`.
struct AppHarness {
    explicit AppHarness(const std::string& documentsDir, quillet::DeviceInfo device = {},
                        quillet::Database::Options storeOptions = {},
                        quillet::BackgroundJob::Mode jobs = quillet::BackgroundJob::Mode::atOnce) {
        quillet::PlatformConfig config;
        config.jobs = jobs;
        device.documentsDir = documentsDir;
        config.device = device;
        config.audio = quillet::Audio::Output::Silent;
        config.startEpoch = 1766500000;  // a fixed moment, so dates repeat
        host = std::make_unique<quillet::HeadlessHost>(config, [&](quillet::Platform& p) {
            return std::unique_ptr<quillet::HostedApp>(
                std::make_unique<quillet::Application>(p, notices, std::move(storeOptions)));
        });
        platform = &host->platform();
        app = static_cast<quillet::Application*>(&host->app());
    }

    void frame() { host->frame(); }
    void frames(int n) { host->advanceFrames(n); }
    void waitMs(double ms) { host->advanceTime(ms); }
    // Starts and runs frames until the start-up sequence has finished. The first start in a
    // folder greets the user with two messages; they are answered with "Next" as a person
    // would, unless `keepWelcome` asks for them to stay.
    void startAndSettle(double limitMs = 5000) {
        host->start();
        const double end = platform->clock.now() + limitMs;
        while (app->stage() != quillet::Application::Stage::Running && platform->clock.now() < end) frame();
        if (!keepWelcome) passWelcome();
    }
    // Taps "Next" on each of the first start's messages until they are gone.
    void passWelcome() {
        for (int i = 0; i < 4 && welcoming(); ++i) {
            waitMs(kAlertSettleMs);
            // The answer to the last message takes effect once its window has gone; a window
            // that follows it is not the welcome's.
            if (frontIsWelcome()) tapAlertButton(1);
        }
        waitMs(kAlertSettleMs);
    }
    bool welcoming() const { return app->hasLanguage() && app->language().welcoming(); }
    bool frontIsWelcome() const {
        const quillet::Json front = app->alerts().describe();
        if (!front.is_object()) return false;
        const std::string message = front["message"].get<std::string>();
        return message == quillet::LanguageManager::kWelcome ||
               message.rfind("The keyboard has been set to", 0) == 0;
    }
    // Button i (1-based) of the front alert window, touched in its middle.
    void tapAlertButton(int i) {
        const auto window = app->alerts().instance();
        if (!window || static_cast<int>(window->_button.size()) < i) return;
        const quillet::Bounds b =
            window->_button[static_cast<std::size_t>(i - 1)]->graphics->face->screenBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    static constexpr double kAlertSettleMs = 600;  // a window slides in and unfolds its buttons
    bool keepWelcome = false;
    void event(quillet::SystemEvent type) { platform->system.dispatchSystemEvent(type); }
    // Ends the application while the platform keeps running.
    void dropApp() {
        host->dropApp();
        app = nullptr;
    }

    // Raw touches, delivered between frames as a screen would.
    void down(std::int64_t id, double x, double y) { host->touch(quillet::TouchPhase::Began, id, x, y); }
    void move(std::int64_t id, double x, double y) { host->touch(quillet::TouchPhase::Moved, id, x, y); }
    void up(std::int64_t id, double x, double y) { host->touch(quillet::TouchPhase::Ended, id, x, y); }
    void tap(double x, double y) { host->tap(x, y); }
    void hold(double x, double y, double ms) { host->hold(x, y, ms); }
    void drag(double x1, double y1, double x2, double y2, double ms, bool lift = true) {
        host->drag(x1, y1, x2, y2, ms, lift);
    }
    void pinch(double cx, double cy, double d0, double d1, double ms, bool lift = true) {
        host->pinch(cx, cy, d0, d1, ms, lift);
    }
    // The computer's keyboard: typed text (a frame after each character) and editing keys.
    void type(const std::string& text) { host->type(text); }
    // The letter keys (A, C, X, V) come with Ctrl: select all, copy, cut, paste.
    void key(quillet::DesktopKey key, bool shift = false) {
        host->desktopKey({key, shift, key >= quillet::DesktopKey::A, 0});
    }
    // Names and pitches of the sounds played since `from`.
    std::vector<quillet::PlaybackRecord> soundsSince(std::size_t from) const {
        return platform->audio.recordsSince(from);
    }
    std::size_t soundCount() const { return platform->audio.records().size(); }

    std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
    std::unique_ptr<quillet::HeadlessHost> host;
    quillet::Platform* platform = nullptr;
    quillet::Application* app = nullptr;
};
