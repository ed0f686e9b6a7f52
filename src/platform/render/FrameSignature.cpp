/*
 * Decides whether a frame needs drawing again by flattening the visible tree into a list of 64-bit
 * numbers and comparing it with the list kept from the call before. A depth-first walk carries the
 * composed transform, opacity and additive flag down from parent to child, and objects that pass
 * the visibility tests append their values in child order. Unclipped groups add nothing
 * themselves, so regrouping objects without altering their composed values is no change.
 */
#include "platform/render/FrameSignature.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/display/Affine.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

namespace {

struct Walker {
    std::vector<std::uint64_t>& out;
    double viewW, viewH;

    // Bits are compared, not values: a NaN matches the same NaN and cannot make a steady frame
    // look changed, while 0.0 and -0.0 count as different.
    void push(double v) { out.push_back(std::bit_cast<std::uint64_t>(v)); }
    void push(const Color& c) { push(c.r), push(c.g), push(c.b), push(c.a); }
    // Kind goes first and settles how many numbers follow: 1 in all for None, 5 for a solid, 9 for
    // a gradient. A solid's unused bottom colour stays out, so editing it causes no redraw.
    void push(const Fill& f) {
        push(static_cast<double>(f.kind));
        if (f.kind == Fill::Kind::None) return;
        push(f.top);
        if (f.kind == Fill::Kind::Gradient) push(f.bottom);
    }
    void push(const Stroke& s) {
        push(s.width);
        if (s.width > 0) push(s.color);
    }

    // The renderer skips what lies wholly off the view; so does the record.
    bool onView(const Affine& m, double w, double h) const {
        // Touching is not overlapping: in a view 800 wide, a box starting at x = 800 is off.
        const Bounds b = m.mapBounds(0, 0, w, h);
        return b.xMax > 0 && b.yMax > 0 && b.xMin < viewW && b.yMin < viewH;
    }

    void leaf(const DisplayObject& o, const Affine& m, double alpha, bool add) {
        push(static_cast<double>(o.kind()));
        push(m.a), push(m.b), push(m.c), push(m.d), push(m.tx), push(m.ty);
        push(alpha);
        push(add ? 1 : 0);
    }

    void walk(const DisplayObject& o, const Affine& parent, double parentAlpha, bool parentAdd) {
        if (!o.isVisible) return;
        const double alpha = parentAlpha * std::clamp(o.alpha, 0.0, 1.0);
        // Written this way round so that a NaN opacity, which clamp lets through, is dropped too.
        if (!(alpha > 0)) return;
        const Affine m = parent * o.localTransform();
        const bool add = parentAdd || o.blendMode == BlendMode::Add;
        switch (o.kind()) {
            case DisplayObject::Kind::Group: {
                const auto& g = static_cast<const Group&>(o);
                // A clip that moves shows other pixels of the same children.
                if (const auto& c = g.clip()) {
                    const Bounds b = m.mapBounds(c->xMin, c->yMin, c->xMax, c->yMax);
                    push(-1.0), push(b.xMin), push(b.yMin), push(b.xMax), push(b.yMax);
                }
                for (const auto& child : g.children()) walk(*child, m, alpha, add);
                // Closes the clip, so that moving the last child out to become the next sibling
                // alters the list even if its own numbers stay equal.
                if (g.clip()) push(-2.0);
                return;
            }
            case DisplayObject::Kind::Rect: {
                const auto& r = static_cast<const RectShape&>(o);
                if (!onView(m, r.width(), r.height())) return;
                leaf(o, m, alpha, add);
                push(r.width()), push(r.height()), push(r.cornerRadius);
                push(r.fill), push(r.stroke);
                return;
            }
            case DisplayObject::Kind::Circle: {
                const auto& c = static_cast<const CircleShape&>(o);
                if (!onView(m, c.width(), c.height())) return;
                leaf(o, m, alpha, add);
                push(c.radius), push(c.fill), push(c.stroke);
                return;
            }
            case DisplayObject::Kind::Line: {
                const auto& l = static_cast<const LineShape&>(o);
                const Point p0 = m.apply({0, 0}), p1 = m.apply({l.dx, l.dy});
                // A generous bound on the stroke's spread: unscaled, width 4 gives 4 * (1 + 1) =
                // 8, though the stroke reaches only 2 from its centre line. Erring this way merely
                // records a line just outside.
                const double reach =
                    l.strokeWidth * (std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d));
                if (std::max(p0.x, p1.x) + reach <= 0 || std::max(p0.y, p1.y) + reach <= 0 ||
                    std::min(p0.x, p1.x) - reach >= viewW || std::min(p0.y, p1.y) - reach >= viewH)
                    return;
                leaf(o, m, alpha, add);
                push(l.dx), push(l.dy), push(l.strokeWidth), push(l.color);
                return;
            }
            case DisplayObject::Kind::Image: {
                const auto& img = static_cast<const ImageObject&>(o);
                if (!onView(m, img.width(), img.height())) return;
                leaf(o, m, alpha, add);
                push(img.width()), push(img.height()), push(img.tint);
                // Pixels are never read; the id stands for them, so new content must come with a
                // new id to be noticed.
                push(img.image() ? static_cast<double>(img.image()->id()) : -1);
                return;
            }
            case DisplayObject::Kind::Text: {
                const auto& t = static_cast<const TextObject&>(o);
                const TextRasterPtr& raster = t.raster();
                if (!raster) return;
                const Affine placed = m * Affine::translation(0, -raster->top());
                if (!onView(placed, raster->width(), raster->height())) return;
                leaf(o, m, alpha, add);
                push(t.width()), push(t.height()), push(t.color), push(t.shadowColor), push(t.shadowOffset);
                push(static_cast<double>(raster->id()));
                return;
            }
        }
    }
};

}  // namespace

bool FrameSignature::record(const Group& root, int viewW, int viewH) {
    _current.clear();
    Walker w{_current, static_cast<double>(viewW), static_cast<double>(viewH)};
    // Leads the list so that a resize counts as a change even when no object's numbers differ.
    w.push(viewW), w.push(viewH);
    w.walk(root, Affine{}, 1, false);
    const bool changed = !_hasPrevious || _current != _previous;
    // The new list becomes the reference even after an invalidate, and the old buffer's capacity
    // serves the next call.
    _current.swap(_previous);
    _hasPrevious = true;
    return changed;
}

}  // namespace quillet
