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

    int screenWidth() const { return _width; }
    int screenHeight() const { return _height; }
    const GroupPtr& stage() const { return _stage; }
    const std::shared_ptr<TextEngine>& textEngine() const { return _text; }
    ImageLibrary& images() { return _images; }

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

    int _width, _height;
    std::shared_ptr<TextEngine> _text;
    ImageLibrary _images;
    GroupPtr _stage;
};

}  // namespace quillet
