#include "utils/TextHelper.hpp"

#include <cmath>
#include <string_view>

#include "platform/display/TextObject.hpp"

namespace quillet::TextHelper {
namespace {

double rounded(double v) {
    return std::floor(v + 0.5);
}

}  // namespace

GlyphBox getBoundsFromText(const TextObject& text, const DeviceInfo& device) {
    const double size = text.size(), w = text.width(), h = text.height();
    if (device.isSimulator) return {text.x, text.y, w, h * text.yScale};
    // Only the bare model names count here; positionText tests a prefix.
    const std::string_view model = device.model;
    if (model == "iPhone" || model == "iPad" || model == "iPod")
        return {text.x, text.y + h / 2 - 0.65 * size, w * text.xScale, 0.82 * size * text.yScale};
    return {text.x, text.y - h / 2 + 0.8 * size, w * text.xScale, 0.88 * size * text.yScale};
}

Position positionText(TextObject& text, double x, double y, const DeviceInfo& device, bool apply) {
    const double h = text.height();
    const std::string_view model = device.model;
    Position p;
    if (device.isSimulator)
        p = {x, y + 0.1 * h};
    else if (model.starts_with("iPhone") || model.starts_with("iPad"))
        p = {rounded(x), rounded(y - h / 2 + 0.55 * h)};
    else
        p = {rounded(x), rounded(y - 0.18 * h)};
    if (apply) {
        text.x = p.x;
        text.y = p.y;
    }
    return p;
}

}  // namespace quillet::TextHelper
