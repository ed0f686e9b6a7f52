/*
 * Estimates where a text's glyphs sit, and where to put the text so that they land on a point,
 * with separate factors for each environment. The overloads taking a device pick the environment
 * first, by a different rule for each task, then call the one that calculates.
 */
#include "utils/TextHelper.hpp"

#include <cmath>
#include <string_view>

#include "platform/display/TextObject.hpp"

namespace quillet::TextHelper {
namespace {

double rounded(double v) {
    // Halves go up, also below zero: -2.5 gives -2, where std::round would give -3.
    return std::floor(v + 0.5);
}

}  // namespace

Environment boundsEnvironment(const DeviceInfo& device) {
    if (device.isSimulator) return Environment::Simulator;
    // Only the bare model names count here; the position rule tests a prefix.
    const std::string_view model = device.model;
    return model == "iPhone" || model == "iPad" || model == "iPod" ? Environment::AppleDevice
                                                                   : Environment::OtherDevice;
}

Environment positionEnvironment(const DeviceInfo& device) {
    if (device.isSimulator) return Environment::Simulator;
    // A model "iPhone12,1" is an AppleDevice here but an OtherDevice for the bounds; "iPod" is the
    // reverse.
    const std::string_view model = device.model;
    return model.starts_with("iPhone") || model.starts_with("iPad") ? Environment::AppleDevice
                                                                    : Environment::OtherDevice;
}

GlyphBox getBoundsFromText(const TextObject& text, Environment env) {
    const double size = text.size(), w = text.width(), h = text.height();
    switch (env) {
        case Environment::Simulator:
            return {text.x, text.y, w, h * text.yScale};
        case Environment::AppleDevice:
            // With size 20, height 24, y 100 and no scaling, the box starts at 100 + 12 - 13 = 99
            // and is 16.4 high.
            return {text.x, text.y + h / 2 - 0.65 * size, w * text.xScale, 0.82 * size * text.yScale};
        case Environment::OtherDevice:
            break;
    }
    return {text.x, text.y - h / 2 + 0.8 * size, w * text.xScale, 0.88 * size * text.yScale};
}

GlyphBox getBoundsFromText(const TextObject& text, const DeviceInfo& device) {
    return getBoundsFromText(text, boundsEnvironment(device));
}

Position positionText(TextObject& text, double x, double y, Environment env, bool apply) {
    const double h = text.height();
    Position p;
    switch (env) {
        case Environment::Simulator:
            p = {x, y + 0.1 * h};
            break;
        case Environment::AppleDevice:
            // The shift comes to 0.05 of the height: y 100 and height 24 give 101.2, rounded to
            // 101. The simulator's position stays fractional.
            p = {rounded(x), rounded(y - h / 2 + 0.55 * h)};
            break;
        case Environment::OtherDevice:
            p = {rounded(x), rounded(y - 0.18 * h)};
            break;
    }
    // Without apply the text is only measured, and the caller gets the position to use itself.
    if (apply) {
        text.x = p.x;
        text.y = p.y;
    }
    return p;
}

Position positionText(TextObject& text, double x, double y, const DeviceInfo& device, bool apply) {
    return positionText(text, x, y, positionEnvironment(device), apply);
}

}  // namespace quillet::TextHelper
