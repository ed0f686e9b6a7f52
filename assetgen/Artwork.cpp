#include "Artwork.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace assetgen {

namespace {

// Every picture is drawn white on transparent in a unit square, so that it reads on any palette
// band. The app shows each one at its own fraction of a row; line widths are chosen so that all
// strokes come out about this thick on screen, whatever the picture's size.
constexpr double kScreenLine = 0.034;  // of a row height

// Tool faces are shown at their own pixel size: the @N file, N/6 pixels square, is meant for a
// screen of about 3 N pixels, whose row is 3 N / 8 high.
constexpr double kToolFaceShown = (1.0 / 6.0) / (3.0 / 8.0);

double lineFor(double shownRows) {
    return kScreenLine / shownRows;
}

struct Point {
    double x, y;
};

void pen(cairo_t* cr, double width) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void path(cairo_t* cr, std::initializer_list<Point> points, bool closed = false) {
    bool first = true;
    for (const auto& p : points) {
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    if (closed) cairo_close_path(cr);
}

void stroke(cairo_t* cr, double width, std::initializer_list<Point> points, bool closed = false) {
    pen(cr, width);
    path(cr, points, closed);
    cairo_stroke(cr);
}

void ring(cairo_t* cr, double width, double cx, double cy, double r) {
    pen(cr, width);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
}

void disc(cairo_t* cr, double cx, double cy, double r) {
    pen(cr, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// An arrow pointing down (or up) with its shaft at x, between y0 (tail) and y1 (tip).
void verticalArrow(cairo_t* cr, double w, double x, double y0, double y1) {
    const double head = 0.12 * (y1 > y0 ? 1 : -1);
    stroke(cr, w, {{x, y0}, {x, y1}});
    stroke(cr, w, {{x - 0.12, y1 - head}, {x, y1}, {x + 0.12, y1 - head}});
}

// Row marks, drawn at 0.57 of a row.
const double kCheckLine = lineFor(0.57);
constexpr double kCheckRadius = 0.47;

void checkEmpty(cairo_t* cr) {
    ring(cr, kCheckLine, 0.5, 0.5, kCheckRadius - kCheckLine / 2);
}

// Covers the empty ring exactly; the tick is cut out so that the row colour shows through it.
void checkFilled(cairo_t* cr) {
    disc(cr, 0.5, 0.5, kCheckRadius);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    stroke(cr, kCheckLine * 1.3, {{0.285, 0.515}, {0.435, 0.655}, {0.715, 0.375}});
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A bin, shown at 0.7 of a row at the right of a row swiped left.
void removeIcon(cairo_t* cr) {
    const double w = lineFor(0.7);
    stroke(cr, w, {{0.29, 0.31}, {0.71, 0.31}});
    stroke(cr, w, {{0.43, 0.31}, {0.43, 0.25}, {0.57, 0.25}, {0.57, 0.31}});
    stroke(cr, w, {{0.34, 0.38}, {0.37, 0.75}, {0.63, 0.75}, {0.66, 0.38}});
    stroke(cr, w, {{0.455, 0.45}, {0.46, 0.67}});
    stroke(cr, w, {{0.545, 0.45}, {0.54, 0.67}});
}

// A pencil writing towards the lower left, shown at 0.8 of a row.
void editIcon(cairo_t* cr) {
    const double w = lineFor(0.8);
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -M_PI / 4);
    const double half = 0.09;
    stroke(cr, w, {{-0.34, 0}, {-0.18, -half}, {0.33, -half}, {0.33, half}, {-0.18, half}}, true);
    stroke(cr, w, {{-0.18, -half}, {-0.18, half}});
    stroke(cr, w, {{0.2, -half}, {0.2, half}});
    pen(cr, 0);
    path(cr, {{-0.34, 0}, {-0.27, -0.04}, {-0.27, 0.04}}, true);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Keyboard keys; each is shown at its own fraction of the key height.
void shiftKey(cairo_t* cr) {
    stroke(cr, lineFor(0.4),
           {{0.5, 0.14}, {0.86, 0.5}, {0.68, 0.5}, {0.68, 0.84}, {0.32, 0.84}, {0.32, 0.5}, {0.14, 0.5}},
           true);
}

void backspaceKey(cairo_t* cr) {
    const double w = lineFor(0.6);
    stroke(cr, w, {{0.08, 0.5}, {0.32, 0.25}, {0.92, 0.25}, {0.92, 0.75}, {0.32, 0.75}}, true);
    stroke(cr, w, {{0.51, 0.41}, {0.69, 0.59}});
    stroke(cr, w, {{0.69, 0.41}, {0.51, 0.59}});
}

void returnKey(cairo_t* cr) {
    const double w = lineFor(0.7);
    stroke(cr, w, {{0.78, 0.24}, {0.78, 0.62}, {0.2, 0.62}});
    stroke(cr, w, {{0.36, 0.46}, {0.2, 0.62}, {0.36, 0.78}});
}

void spaceKey(cairo_t* cr) {
    stroke(cr, lineFor(1), {{0.29, 0.45}, {0.29, 0.56}, {0.71, 0.56}, {0.71, 0.45}});
}

// Tool faces.
const double kToolLine = lineFor(kToolFaceShown);

void sortFace(cairo_t* cr) {
    const double w = kToolLine;
    stroke(cr, w, {{0.14, 0.27}, {0.52, 0.27}});
    stroke(cr, w, {{0.14, 0.5}, {0.42, 0.5}});
    stroke(cr, w, {{0.14, 0.73}, {0.32, 0.73}});
    verticalArrow(cr, w, 0.74, 0.18, 0.82);
}

// Also the search field's loading icon, which turns counter-clockwise: the arrow points that way.
void clearFace(cairo_t* cr) {
    const double w = kToolLine, r = 0.28, gap = 0.5;
    const double start = -M_PI / 2 + gap, end = 3 * M_PI / 2 - gap;
    pen(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, 0.5, 0.5, r, start, end);
    cairo_stroke(cr);
    const Point p{0.5 + r * std::cos(start), 0.5 + r * std::sin(start)};
    const Point n{std::cos(start), std::sin(start)};   // outwards
    const Point t{std::sin(start), -std::cos(start)};  // counter-clockwise
    pen(cr, w * 0.5);
    path(cr,
         {{p.x + t.x * 0.15, p.y + t.y * 0.15},
          {p.x + n.x * 0.13, p.y + n.y * 0.13},
          {p.x - n.x * 0.13, p.y - n.y * 0.13}},
         true);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void searchFace(cairo_t* cr) {
    ring(cr, kToolLine, 0.44, 0.44, 0.24);
    stroke(cr, kToolLine, {{0.62, 0.62}, {0.82, 0.82}});
}

void crossFace(cairo_t* cr) {
    stroke(cr, kToolLine, {{0.28, 0.28}, {0.72, 0.72}});
    stroke(cr, kToolLine, {{0.72, 0.28}, {0.28, 0.72}});
}

void shareFace(cairo_t* cr) {
    stroke(cr, kToolLine, {{0.7, 0.26}, {0.3, 0.5}, {0.7, 0.74}});
    disc(cr, 0.7, 0.26, 0.11);
    disc(cr, 0.3, 0.5, 0.11);
    disc(cr, 0.7, 0.74, 0.11);
}

// Slides the bar up; turned by −90° it is the back button's "<".
void closeFace(cairo_t* cr) {
    stroke(cr, kToolLine, {{0.24, 0.63}, {0.5, 0.37}, {0.76, 0.63}});
}

void gobackFace(cairo_t* cr) {
    stroke(cr, kToolLine, {{0.8, 0.5}, {0.22, 0.5}});
    stroke(cr, kToolLine, {{0.44, 0.28}, {0.22, 0.5}, {0.44, 0.72}});
}

// The calculator's faces are shown at 0.7 of a row; a sign reads better a little bolder.
const double kSignLine = lineFor(0.7) * 1.25;

void additionFace(cairo_t* cr) {
    stroke(cr, kSignLine, {{0.26, 0.5}, {0.74, 0.5}});
    stroke(cr, kSignLine, {{0.5, 0.26}, {0.5, 0.74}});
}

void subtractionFace(cairo_t* cr) {
    stroke(cr, kSignLine, {{0.26, 0.5}, {0.74, 0.5}});
}

// Letters and check marks for the sort faces, each in a box kBox high whose top is y.
constexpr double kBox = 0.3, kTopBox = 0.14, kBottomBox = 0.56;

void letterA(cairo_t* cr, double y) {
    stroke(cr, kToolLine, {{0.15, y + kBox}, {0.3, y}, {0.45, y + kBox}});
    stroke(cr, kToolLine, {{0.2, y + 0.2}, {0.4, y + 0.2}});
}

void letterZ(cairo_t* cr, double y) {
    stroke(cr, kToolLine, {{0.16, y}, {0.44, y}, {0.16, y + kBox}, {0.44, y + kBox}});
}

void openMark(cairo_t* cr, double y) {
    ring(cr, kToolLine, 0.3, y + kBox / 2, 0.14);
}

void doneMark(cairo_t* cr, double y) {
    stroke(cr, kToolLine, {{0.15, y + 0.16}, {0.25, y + 0.26}, {0.45, y + 0.04}});
}

void sortLetters(cairo_t* cr) {
    letterA(cr, kTopBox);
    letterZ(cr, kBottomBox);
    verticalArrow(cr, kToolLine, 0.72, 0.16, 0.84);
}

void sortLettersReverse(cairo_t* cr) {
    letterZ(cr, kTopBox);
    letterA(cr, kBottomBox);
    verticalArrow(cr, kToolLine, 0.72, 0.16, 0.84);
}

void sortCompleted(cairo_t* cr) {
    openMark(cr, kTopBox);
    doneMark(cr, kBottomBox);
    verticalArrow(cr, kToolLine, 0.72, 0.16, 0.84);
}

void sortCompletedReverse(cairo_t* cr) {
    doneMark(cr, kTopBox);
    openMark(cr, kBottomBox);
    verticalArrow(cr, kToolLine, 0.72, 0.16, 0.84);
}

// The band that crawls over a lifted row: diagonal stripes whose period divides a third of the
// tile, so that a tile moved left by a third looks the same. Six squares wide, so that four
// tiles (all the pool has) span even a landscape tablet at its row height.
constexpr int kCaramelHeight = 128, kCaramelWidth = 6 * kCaramelHeight, kStripePeriod = 128;

std::unique_ptr<Canvas> caramel() {
    auto canvas = std::make_unique<Canvas>(kCaramelWidth, kCaramelHeight);
    cairo_surface_t* s = canvas->surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    constexpr int kSub = 8;  // supersampling per axis, for antialiased stripe edges
    for (int y = 0; y < kCaramelHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < kCaramelWidth; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Positions in 1/kSub pixels, sampled at sub-pixel centres.
                    const int u = (x * kSub + sx) + (y * kSub + sy) + 1;
                    if (u % (kStripePeriod * kSub) < kStripePeriod * kSub / 2) ++inside;
                }
            const double coverage = inside / double(kSub * kSub);
            const double alpha = 0.2 + 0.75 * coverage;
            const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255));
            row[x] = (a << 24) | (a << 16) | (a << 8) | a;  // premultiplied white
        }
    }
    cairo_surface_mark_dirty(s);
    return canvas;
}

using Drawer = void (*)(cairo_t*);

struct Artwork {
    const char* name;  // path under images/, without size and extension
    Drawer draw;
    int size;  // pixels; 0 for tool faces, whose size comes from the @N in their file name
};

// Row marks are drawn at 0.57 of a row, about 81 pixels on a 1136-pixel phone: 160 keeps them
// crisp on larger screens too.
constexpr Artwork kArtwork[] = {
    {"checkempty", checkEmpty, 160},
    {"checkfilled", checkFilled, 160},
    {"remove", removeIcon, 128},
    {"edit", editIcon, 128},
    {"shift", shiftKey, 128},
    {"backspace", backspaceKey, 128},
    {"returnkey", returnKey, 128},
    {"spacekey", spaceKey, 128},
    {"icons/sort", sortFace, 0},
    {"icons/clear", clearFace, 0},
    {"icons/search", searchFace, 0},
    {"icons/cancel", crossFace, 0},
    {"icons/share", shareFace, 0},
    {"icons/close", closeFace, 0},
    {"icons/goback", gobackFace, 0},
    {"icons/addition", additionFace, 0},
    {"icons/subtraction", subtractionFace, 0},
    {"icons/sort/letters", sortLetters, 0},
    {"icons/sort/letters_reverse", sortLettersReverse, 0},
    {"icons/sort/completed", sortCompleted, 0},
    {"icons/sort/completed_reverse", sortCompletedReverse, 0},
};

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::unique_ptr<Canvas> drawImage(const std::string& path) {
    const std::string prefix = "images/", suffix = ".png";
    if (path.rfind(prefix, 0) != 0 || !endsWith(path, suffix)) return nullptr;
    std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (name == "caramel") return caramel();

    int screenSize = 0;  // the N of a tool face's "@N"
    if (const auto at = name.rfind('@'); at != std::string::npos) {
        const std::string digits = name.substr(at + 1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
        screenSize = std::stoi(digits);
        name.resize(at);
    }
    for (const auto& art : kArtwork) {
        if (name != art.name) continue;
        if ((art.size == 0) != (screenSize > 0)) return nullptr;
        const int size = art.size ? art.size : static_cast<int>(std::lround(screenSize / 6.0));
        if (size <= 0) return nullptr;
        auto canvas = std::make_unique<Canvas>(size, size);
        cairo_scale(canvas->cr(), size, size);
        art.draw(canvas->cr());
        return canvas;
    }
    return nullptr;
}

}  // namespace assetgen
