/*
 * Builds a platform and then an application on it, and lets a test drive both by hand. The harness
 * moves time through frame(), which advances the clock, steps the platform at the new time and
 * then delivers pending system events; the two waiting methods just repeat it.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.hpp"
#include "shell/Application.hpp"

// A whole application on virtual time, with no window and no sound card.
struct AppHarness {
    explicit AppHarness(const std::string& documentsDir, quillet::DeviceInfo device = {}) {
        quillet::PlatformConfig config;
        device.documentsDir = documentsDir;
        config.device = device;
        config.audio = quillet::Audio::Output::Silent;
        config.startEpoch = 1766500000;  // a fixed moment, so dates repeat
        platform = std::make_unique<quillet::Platform>(config);
        app = std::make_unique<quillet::Application>(*platform);
    }
    ~AppHarness() {
        // The application was built on *platform, so it has to go first.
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
        // Time moves in whole frames, so the wait may end up to one frame late.
        const double end = platform->clock.now() + ms;
        while (platform->clock.now() < end) frame();
    }
    // Starts and runs frames until the start-up sequence has finished.
    void startAndSettle(double limitMs = 5000) {
        app->start();
        // Reaching limitMs ends the loop without an error; a caller that needs Running checks
        // stage().
        const double end = platform->clock.now() + limitMs;
        while (app->stage() != quillet::Application::Stage::Running && platform->clock.now() < end) frame();
    }
    void event(const std::string& type) { platform->system.dispatchSystemEvent(type); }

    std::unique_ptr<quillet::Platform> platform;
    std::unique_ptr<quillet::Application> app;
};
