#pragma once
#include <cmath>

namespace quillet {

struct Point {
    double x = 0, y = 0;
};

struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// 2D affine transform mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Degrees, clockwise on a screen whose y axis points down.
    static Affine rotation(double degrees) {
        const double r = degrees * M_PI / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // this ∘ o: apply o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    Affine inverse() const {
        const double det = determinant();
        if (det == 0) return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounding box of a local rectangle after this transform.
    Bounds mapBounds(double x0, double y0, double x1, double y1) const;
};

inline Bounds Affine::mapBounds(double x0, double y0, double x1, double y1) const {
    const Point pts[4] = {apply({x0, y0}), apply({x1, y0}), apply({x0, y1}), apply({x1, y1})};
    Bounds out{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Point& p : pts) {
        out.xMin = std::fmin(out.xMin, p.x);
        out.yMin = std::fmin(out.yMin, p.y);
        out.xMax = std::fmax(out.xMax, p.x);
        out.yMax = std::fmax(out.yMax, p.y);
    }
    return out;
}

}  // namespace quillet
