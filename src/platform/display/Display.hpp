#pragma once
#include <memory>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/ImageLibrary.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

// The screen: its size in device pixels, the root of the display tree, and the makers of
// display objects. Every maker inserts the new object at the front of `parent` when given one.
class Display {
public:
    Display(int screenWidth, int screenHeight, std::shared_ptr<TextEngine> text, std::string assetDir);

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    const GroupPtr& stage() const { return stage_; }
    const std::shared_ptr<TextEngine>& textEngine() const { return text_; }
    ImageLibrary& images() { return images_; }

    GroupPtr makeGroup(const GroupPtr& parent = nullptr);
    RectShapePtr makeRect(const GroupPtr& parent, double w, double h);
    RectShapePtr makeRoundedRect(const GroupPtr& parent, double w, double h, double radius);
    CircleShapePtr makeCircle(const GroupPtr& parent, double radius);
    LineShapePtr makeLine(const GroupPtr& parent, double x1, double y1, double x2, double y2,
                          double width = 1);
    // `path` relative to the asset folder, e.g. "images/checkempty.png".
    ImageObjectPtr makeImage(const GroupPtr& parent, const std::string& path);
    TextObjectPtr makeText(const GroupPtr& parent, std::string text, std::string font, double size);

    // A desktop window has no status bar to hide; on a phone this covers it with the app.
    void setStatusBarHidden(bool) {}

private:
    template <class T>
    std::shared_ptr<T> attach(const GroupPtr& parent, std::shared_ptr<T> obj) {
        if (parent) parent->insert(obj);
        return obj;
    }

    int width_, height_;
    std::shared_ptr<TextEngine> text_;
    ImageLibrary images_;
    GroupPtr stage_;
};

}  // namespace quillet
