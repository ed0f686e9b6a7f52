#include "AppIcon.hpp"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

struct Rgb {
    double r, g, b;
};

}  // namespace

std::unique_ptr<Canvas> drawAppIcon(int size) {
    auto canvas = std::make_unique<Canvas>(size, size);
    cairo_t* cr = canvas->cr();
    cairo_scale(cr, size, size);
    // Small sizes keep a thinner margin so the bands stay legible.
    const double m = size <= 24 ? 0.02 : 0.06;
    roundedRect(cr, m, m, 1 - 2 * m, 1 - 2 * m, 0.18);
    cairo_set_source_rgb(cr, 0.13, 0.15, 0.18);
    cairo_fill_preserve(cr);
    cairo_clip(cr);

    // Yellow, teal and red bands, each shaded a little darker at its bottom like the rows.
    const Rgb bands[] = {{243, 196, 10}, {15, 207, 173}, {237, 74, 9}};
    const double top = 0.2, band = 0.2, gap = size <= 24 ? 0.04 : 0.03;
    for (int i = 0; i < 3; ++i) {
        const double y = top + i * (band + gap);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + band);
        const Rgb& c = bands[i];
        cairo_pattern_add_color_stop_rgb(p, 0, c.r / 255, c.g / 255, c.b / 255);
        cairo_pattern_add_color_stop_rgb(p, 1, c.r / 255 * 0.88, c.g / 255 * 0.88, c.b / 255 * 0.88);
        cairo_rectangle(cr, 0, y, 1, band);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The top band is ticked: a white disc with the tick cut out, as a ticked row shows.
    const double cx = 0.74, cy = top + band / 2, radius = band * 0.36;
    cairo_push_group(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, radius * 0.32);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - radius * 0.45, cy + radius * 0.02);
    cairo_line_to(cr, cx - radius * 0.12, cy + radius * 0.33);
    cairo_line_to(cr, cx + radius * 0.45, cy - radius * 0.28);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Text lines on the bands, dark as the row text on these colours.
    if (size >= 32) {
        cairo_set_source_rgba(cr, 0.1, 0.08, 0, 0.8);
        for (int i = 0; i < 3; ++i) {
            const double y = top + i * (band + gap) + band / 2;
            const double end = i == 0 ? 0.52 : 0.62 - 0.1 * i;
            roundedRect(cr, 0.16, y - 0.022, end - 0.16, 0.044, 0.022);
            cairo_fill(cr);
        }
    }
    return canvas;
}

std::unique_ptr<Canvas> drawAppIconFor(const std::string& path) {
    int w = 0, h = 0, end = 0;
    if (std::sscanf(path.c_str(), "icons/hicolor/%dx%d/apps/quillet.png%n", &w, &h, &end) == 2 &&
        static_cast<std::size_t>(end) == path.size() && w == h && w >= 8 && w <= 1024)
        return drawAppIcon(w);
    return nullptr;
}

}  // namespace assetgen
