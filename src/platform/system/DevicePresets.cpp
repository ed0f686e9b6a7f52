/*
 * Turns a requested device into a DeviceInfo. Layers of choices merge through overrideWith, the
 * merged choice names a preset in a fixed table, and makeDeviceInfo fills the fields from the
 * choice first, then from the preset or the desktop. Locale text is checked and normalised
 * separately by parseLocale.
 */
#include "platform/system/DevicePresets.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quillet {

namespace {

// Static storage, so the span and pointers handed out stay valid for the whole run.
constexpr std::array kPresets{
    DevicePreset{"desktop", 540, 960, "Desktop", ""},
    DevicePreset{"iphone", 640, 1136, "iPhone", "iPhone OS"},
    DevicePreset{"ipad", 1536, 2048, "iPad", "iPhone OS"},
    DevicePreset{"android", 720, 1280, "Nexus 4", "Android"},
    DevicePreset{"tablet", 800, 1280, "Nexus 7", "Android"},
    DevicePreset{"kindle", 600, 1024, "Kindle Fire", "Android"},
};

// The character functions are undefined for negative values, hence the cast. Empty text passes, so
// callers check the length themselves.
bool allOf(std::string_view s, int (*pred)(int)) {
    return std::all_of(s.begin(), s.end(),
                       [pred](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}

std::string transformed(std::string_view s, int (*f)(int)) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::span<const DevicePreset> devicePresets() {
    return kPresets;
}

const DevicePreset* findDevicePreset(std::string_view name) {
    for (const auto& p : kPresets)
        if (p.name == name) return &p;
    return nullptr;
}

void DeviceChoice::overrideWith(const DeviceChoice& o) {
    // An unset field leaves the earlier value alone: a width of 800 survives a later layer that
    // sets only the device.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    };
    take(device, o.device);
    take(screenWidth, o.screenWidth);
    take(screenHeight, o.screenHeight);
    take(model, o.model);
    take(platformName, o.platformName);
    take(language, o.language);
    take(country, o.country);
    take(isSimulator, o.isSimulator);
}

std::optional<DeviceInfo> makeDeviceInfo(const DeviceChoice& choice, const DesktopFacts& desktop) {
    const DevicePreset* preset = findDevicePreset(choice.device.value_or("desktop"));
    if (!preset) return std::nullopt;
    DeviceInfo info;
    info.screenWidth = choice.screenWidth.value_or(preset->screenWidth);
    info.screenHeight = choice.screenHeight.value_or(preset->screenHeight);
    info.model = choice.model.value_or(std::string(preset->model));
    // The "desktop" preset has an empty platform name, which selects the desktop's own.
    info.platformName = choice.platformName.value_or(
        preset->platformName.empty() ? desktop.platformName : std::string(preset->platformName));
    info.language = choice.language.value_or(desktop.language);
    // A language chosen without a country leaves the country empty, so "fr" on a GB desktop does
    // not become French as used in GB.
    info.country = choice.country.value_or(choice.language ? std::string() : desktop.country);
    info.isSimulator = choice.isSimulator.value_or(false);
    return info;
}

std::optional<Locale> parseLocale(std::string_view text) {
    const auto sep = text.find_first_of("_-");
    // Without a separator sep is npos, and substr then takes the whole text.
    const std::string_view lang = text.substr(0, sep);
    const std::string_view region = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
    if (lang.size() < 2 || lang.size() > 3 || !allOf(lang, isalpha)) return std::nullopt;
    // A separator requires a region after it: "en" passes and "en_" does not, while "es-419"
    // passes through the digits case.
    if (sep != std::string_view::npos) {
        const bool letters = region.size() == 2 && allOf(region, isalpha);
        const bool digits = region.size() == 3 && allOf(region, isdigit);
        if (!letters && !digits) return std::nullopt;
    }
    // "PT-br" becomes "pt" and "BR"; digits come through toupper unchanged.
    return Locale{transformed(lang, tolower), transformed(region, toupper)};
}

}  // namespace quillet
