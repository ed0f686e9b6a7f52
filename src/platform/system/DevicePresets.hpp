#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/DeviceInfo.hpp"

namespace quillet {

// A device the desktop can pretend to be. An empty platform name means the desktop's own.
struct DevicePreset {
    std::string_view name;
    int screenWidth, screenHeight;
    std::string_view model;
    std::string_view platformName;
};

std::span<const DevicePreset> devicePresets();
const DevicePreset* findDevicePreset(std::string_view name);

// What was asked for, from the command line or a flow; unset fields fall back to the preset
// (then to the desktop). Later layers override earlier ones field by field.
struct DeviceChoice {
    std::optional<std::string> device;
    std::optional<int> screenWidth, screenHeight;
    std::optional<std::string> model, platformName;
    std::optional<std::string> language, country;
    std::optional<bool> isSimulator;

    void overrideWith(const DeviceChoice& other);
};

// What the machine itself says; the hosts fill it from SDL.
struct DesktopFacts {
    std::string platformName = "Linux";
    std::string language = "en";
    std::string country = "GB";
};

// Fails only for an unknown device name, which the parsers already reject.
std::optional<DeviceInfo> makeDeviceInfo(const DeviceChoice& choice, const DesktopFacts& desktop);

struct Locale {
    std::string language, country;  // "pt", "BR"; the country may be empty
};
// Accepts "ll", "ll_CC" and "ll-CC" (a 2–3 letter language, a 2-letter or 3-digit region).
std::optional<Locale> parseLocale(std::string_view text);

}  // namespace quillet
