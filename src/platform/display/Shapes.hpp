#pragma once
#include <memory>

#include "platform/display/DisplayObject.hpp"

namespace quillet {

// An outline drawn inside a shape's edge.
struct Stroke {
    double width = 0;
    Color color{0, 0, 0, 255};
};

// A rectangle, or a rounded rectangle when cornerRadius > 0.
class RectShape : public DisplayObject {
public:
    RectShape(double w, double h, double cornerRadius = 0)
        : DisplayObject(Kind::Rect), cornerRadius(cornerRadius), _w(w), _h(h) {}
    double width() const override { return _w; }
    double height() const override { return _h; }
    // Resizes about the pivot.
    void setSize(double w, double h) {
        _w = w;
        _h = h;
    }
    void setFillColor(Color c) { fill = Fill::solid(c); }
    void setGradient(Color top, Color bottom) { fill = Fill::gradient(top, bottom); }

    double cornerRadius = 0;
    Fill fill;
    Stroke stroke;

private:
    double _w, _h;
};

// A circle; its box is the square around it, so the default pivot is its centre.
class CircleShape : public DisplayObject {
public:
    explicit CircleShape(double radius) : DisplayObject(Kind::Circle), radius(radius) {}
    double width() const override { return 2 * radius; }
    double height() const override { return 2 * radius; }
    void setFillColor(Color c) { fill = Fill::solid(c); }

    double radius;
    Fill fill;
    Stroke stroke;
};

// A straight line of a given width. Its origin is its first point, about which it turns and scales.
class LineShape : public DisplayObject {
public:
    LineShape(double x1, double y1, double x2, double y2, double strokeWidth = 1)
        : DisplayObject(Kind::Line), dx(x2 - x1), dy(y2 - y1), strokeWidth(strokeWidth) {
        x = x1;
        y = y1;
    }
    // The end point relative to the first point.
    double dx, dy;
    double strokeWidth;
    Color color{255, 255, 255, 255};

    Bounds screenBounds() const override;

protected:
    Point boxOrigin() const override { return {0, 0}; }
};

using RectShapePtr = std::shared_ptr<RectShape>;
using CircleShapePtr = std::shared_ptr<CircleShape>;
using LineShapePtr = std::shared_ptr<LineShape>;

}  // namespace quillet
