/*
 * Pairs an in-memory cairo image with its drawing context and saves it as PNG.
 */
#include "Canvas.hpp"

namespace assetgen {

// _cr is created from _surface, so the class must keep declaring _surface first.
Canvas::Canvas(int width, int height)
    : _width(width),
      _height(height),
      _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface)) {
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

bool Canvas::writePng(const std::string& path) {
    cairo_surface_flush(_surface);
    return cairo_surface_write_to_png(_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assetgen
