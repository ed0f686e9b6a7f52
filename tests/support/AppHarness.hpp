#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.hpp"
#include "shell/Application.hpp"
#include "support/RecordedNotices.hpp"

// A whole application on virtual time, with no window and no sound card. What the application
// tells the user is recorded in `notices`.
struct AppHarness {
    explicit AppHarness(const std::string& documentsDir, quillet::DeviceInfo device = {},
                        quillet::Database::Options storeOptions = {}) {
        quillet::PlatformConfig config;
        device.documentsDir = documentsDir;
        config.device = device;
        config.audio = quillet::Audio::Output::Silent;
        config.startEpoch = 1766500000;  // a fixed moment, so dates repeat
        platform = std::make_unique<quillet::Platform>(config);
        app = std::make_unique<quillet::Application>(*platform, notices, std::move(storeOptions));
    }
    ~AppHarness() {
        app.reset();
        platform.reset();
    }

    void frame() {
        platform->clock.advance(quillet::FrameTicker::kFrameMs);
        platform->step();
        platform->system.deliverPending();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void waitMs(double ms) {
        const double end = platform->clock.now() + ms;
        while (platform->clock.now() < end) frame();
    }
    // Starts and runs frames until the start-up sequence has finished.
    void startAndSettle(double limitMs = 5000) {
        app->start();
        const double end = platform->clock.now() + limitMs;
        while (app->stage() != quillet::Application::Stage::Running && platform->clock.now() < end) frame();
    }
    void event(const std::string& type) { platform->system.dispatchSystemEvent(type); }

    // Raw touches, delivered between frames as a screen would.
    void touch(quillet::TouchPhase phase, std::int64_t id, double x, double y) {
        platform->input.dispatchTouch({phase, x, y, id, platform->clock.now()});
    }
    void down(std::int64_t id, double x, double y) { touch(quillet::TouchPhase::Began, id, x, y); }
    void move(std::int64_t id, double x, double y) { touch(quillet::TouchPhase::Moved, id, x, y); }
    void up(std::int64_t id, double x, double y) { touch(quillet::TouchPhase::Ended, id, x, y); }
    void tap(double x, double y) {
        down(1, x, y);
        waitMs(50);
        up(1, x, y);
    }
    // One finger from (x1, y1) to (x2, y2), a move every frame.
    void drag(double x1, double y1, double x2, double y2, double ms, bool lift = true) {
        down(1, x1, y1);
        const int steps = std::max(1, static_cast<int>(ms / quillet::FrameTicker::kFrameMs));
        for (int i = 1; i <= steps; ++i) {
            frame();
            const double f = static_cast<double>(i) / steps;
            move(1, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        }
        if (lift) up(1, x2, y2);
    }
    // Two fingers one above the other about (cx, cy), their distance going from d0 to d1.
    void pinch(double cx, double cy, double d0, double d1, double ms, bool lift = true) {
        down(1, cx, cy - d0 / 2);
        frame();
        down(2, cx, cy + d0 / 2);
        const int steps = std::max(1, static_cast<int>(ms / quillet::FrameTicker::kFrameMs));
        for (int i = 1; i <= steps; ++i) {
            frame();
            const double d = d0 + (d1 - d0) * static_cast<double>(i) / steps;
            move(1, cx, cy - d / 2);
            move(2, cx, cy + d / 2);
        }
        if (lift) {
            up(1, cx, cy - d1 / 2);
            up(2, cx, cy + d1 / 2);
        }
    }
    // Names and pitches of the sounds played since `from`.
    std::vector<quillet::PlaybackRecord> soundsSince(std::size_t from) const {
        return platform->audio.recordsSince(from);
    }
    std::size_t soundCount() const { return platform->audio.records().size(); }

    std::shared_ptr<RecordedNotices> notices = std::make_shared<RecordedNotices>();
    std::unique_ptr<quillet::Platform> platform;
    std::unique_ptr<quillet::Application> app;
};
