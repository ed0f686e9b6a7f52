/*
 * Makes the display objects and owns the root group, named "stage". Each maker constructs its
 * object and passes it to attach, which inserts it into the given parent. A null parent leaves the
 * object outside the tree rather than on the stage, so the returned pointer is then what keeps it
 * alive.
 */
#include "platform/display/Display.hpp"

namespace quillet {

Display::Display(int screenWidth, int screenHeight, std::shared_ptr<TextEngine> text, std::string assetDir)
    : _width(screenWidth),
      _height(screenHeight),
      _text(std::move(text)),
      _images(std::move(assetDir)),
      _stage(std::make_shared<Group>()) {
    _stage->name = "stage";
}

GroupPtr Display::makeGroup(const GroupPtr& parent) {
    return attach(parent, std::make_shared<Group>());
}

RectShapePtr Display::makeRect(const GroupPtr& parent, double w, double h) {
    return attach(parent, std::make_shared<RectShape>(w, h));
}

RectShapePtr Display::makeRoundedRect(const GroupPtr& parent, double w, double h, double radius) {
    return attach(parent, std::make_shared<RectShape>(w, h, radius));
}

CircleShapePtr Display::makeCircle(const GroupPtr& parent, double radius) {
    return attach(parent, std::make_shared<CircleShape>(radius));
}

LineShapePtr Display::makeLine(const GroupPtr& parent, double x1, double y1, double x2, double y2,
                               double width) {
    return attach(parent, std::make_shared<LineShape>(x1, y1, x2, y2, width));
}

ImageObjectPtr Display::makeImage(const GroupPtr& parent, const std::string& path) {
    return attach(parent, std::make_shared<ImageObject>(_images.load(path)));
}

TextObjectPtr Display::makeText(const GroupPtr& parent, std::string text, std::string font, double size) {
    // _text is copied, not moved, so that the display keeps its engine and can hand it to the next
    // text object.
    return attach(parent, std::make_shared<TextObject>(_text, std::move(text), std::move(font), size));
}

}  // namespace quillet
