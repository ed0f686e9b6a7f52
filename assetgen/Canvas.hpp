#pragma once
#include <cairo.h>

#include <string>

namespace assetgen {

// A transparent ARGB picture drawn with cairo, written as PNG.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return _cr; }
    cairo_surface_t* surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }

    bool writePng(const std::string& path);

private:
    int _width, _height;
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

}  // namespace assetgen
