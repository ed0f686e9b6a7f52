#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alert/AlertButton.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "platform/system/DevicePresets.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet::testing {

inline DeviceInfo preset(const std::string& name) {
    DeviceChoice choice;
    choice.device = name;
    return *makeDeviceInfo(choice, DesktopFacts{});
}

// A started application with helpers to open windows and touch their buttons.
struct AlertApp {
    explicit AlertApp(const std::string& device = "iphone") : h(dir.str(), preset(device)) {
        h.startAndSettle();
        h.waitMs(400);
    }

    Alerts& alerts() { return h.app->alerts(); }
    std::shared_ptr<AlertWindow> show(const std::string& message, std::vector<std::string> labels) {
        return alerts().show(message, std::move(labels));
    }
    // Lets the window slide in and every button unfold.
    void settle() { h.waitMs(600); }

    // The middle of button i (1-based) on screen.
    double buttonY(const AlertWindow& w, int i) {
        const Bounds b = w._button[static_cast<std::size_t>(i - 1)]->graphics->face->screenBounds();
        return (b.yMin + b.yMax) / 2;
    }
    Bounds buttonBounds(const AlertWindow& w, int i) {
        return w._button[static_cast<std::size_t>(i - 1)]->graphics->face->screenBounds();
    }
    double W() { return h.platform->display.screenWidth(); }

    TempDir dir;
    AppHarness h;
};

// Records every "onClick" of a window: value, length, and the capture flag as the listener saw it.
struct ClickLog {
    struct Click {
        int value, length;
        bool captured;
        double time;
    };
    void listen(AlertApp& app, AlertWindow& w) {
        w.addEventListener(AlertEvent::onClick, this, [this, &app](const Event& e) {
            clicks.push_back({e.value.value_or(-1), e.length.value_or(-1), app.h.app->inputCapture().active(),
                              app.h.platform->clock.now()});
        });
    }
    std::vector<Click> clicks;
};

}  // namespace quillet::testing
