#include "platform/display/Display.hpp"

namespace quillet {

Display::Display(int screenWidth, int screenHeight, std::shared_ptr<TextEngine> text, std::string assetDir)
    : width_(screenWidth),
      height_(screenHeight),
      text_(std::move(text)),
      images_(std::move(assetDir)),
      stage_(std::make_shared<Group>()) {
    stage_->name = "stage";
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
    return attach(parent, std::make_shared<ImageObject>(images_.load(path)));
}

TextObjectPtr Display::makeText(const GroupPtr& parent, std::string text, std::string font, double size) {
    return attach(parent, std::make_shared<TextObject>(text_, std::move(text), std::move(font), size));
}

}  // namespace quillet
