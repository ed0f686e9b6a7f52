#pragma once
#include "platform/system/DeviceInfo.hpp"

namespace quillet {

class TextObject;

// Where a text object's visible glyphs sit, which differs between the simulator, iOS devices
// and the rest. Callers put the object's pivot at its top-left (top-right for
// right-aligned texts) first.
namespace TextHelper {

struct GlyphBox {
    double x = 0, y = 0, width = 0, height = 0;
};
struct Position {
    double x = 0, y = 0;
};

// The text engines whose glyph placement differs: a development simulator, Apple's devices, the rest.
enum class Environment { Simulator, AppleDevice, OtherDevice };
// The environment a device's own text engine calls for, for each of the two rules.
Environment boundsEnvironment(const DeviceInfo& device);
Environment positionEnvironment(const DeviceInfo& device);

// The estimated box of the visible glyphs.
GlyphBox getBoundsFromText(const TextObject& text, Environment env);
GlyphBox getBoundsFromText(const TextObject& text, const DeviceInfo& device);
// The position that puts the glyphs at (x, y); the object is moved there when `apply` is set.
Position positionText(TextObject& text, double x, double y, Environment env, bool apply = true);
Position positionText(TextObject& text, double x, double y, const DeviceInfo& device, bool apply = true);

}  // namespace TextHelper
}  // namespace quillet
