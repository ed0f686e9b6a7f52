/*
 * Finds the screen boxes to redraw by comparing two flat recordings of the display tree. A walk in
 * drawing order turns each visible object into a leaf: a pixel box and a run of numbers describing
 * what it draws. The leaves are matched with those of the previous frame, and the boxes of those
 * that differ are cut to the view and merged. The two recordings then swap places, so the frame
 * just recorded becomes the one the next call compares with, and the buffers are reused.
 */
#include "platform/render/FrameDamage.hpp"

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

// The renderer reaches past an object's box by a pixel at most (rounded edges, the fringe of
// a turned box); one more keeps rounding on either side out of the question.
constexpr int kMargin = 2;
// Coordinates are clamped to this before they become int, since converting a double outside int's
// range is undefined; sums and differences of such values still fit.
constexpr double kFarAway = 1 << 24;

// Rounds to the nearest whole pixel, halves upwards: 2.5 gives 3 and -2.5 gives -2.
int snap(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -kFarAway, kFarAway) + 0.5));
}

// Boxes that do not overlap give a width or height of 0, never a negative one, so empty() tells
// them.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Expects two non-empty boxes; an empty one would still stretch the result to its corner.
PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether a and b overlap or touch, so that one box draws them as cheaply as two.
bool near(const PixelRect& a, const PixelRect& b) {
    // The comparisons include equality, so boxes that only share an edge or a corner count: x 0 to
    // 10 and x 10 to 20 are near.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// The pixels a box under m may touch, as the renderer rounds them, widened by the margin.
PixelRect reach(const Bounds& b) {
    const double x0 = std::clamp(b.xMin, -kFarAway, kFarAway), y0 = std::clamp(b.yMin, -kFarAway, kFarAway);
    const double x1 = std::clamp(b.xMax, -kFarAway, kFarAway), y1 = std::clamp(b.yMax, -kFarAway, kFarAway);
    // Rounds outwards before widening: an extent from 3.4 to 7.2 becomes 3 to 8, then 1 to 10, a
    // width of 9.
    const int ix0 = static_cast<int>(std::floor(x0)) - kMargin,
              iy0 = static_cast<int>(std::floor(y0)) - kMargin;
    const int ix1 = static_cast<int>(std::ceil(x1)) + kMargin,
              iy1 = static_cast<int>(std::ceil(y1)) + kMargin;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

Bounds unite(const Bounds& a, const Bounds& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
            std::max(a.yMax, b.yMax)};
}

// Walks the tree depth first and appends to `out`. `clip` is the clip in force at the current
// node; a group narrows it for its children and puts it back before returning. Each leaf is
// written by leaf(), then pushes of its own properties, then end(), with no other leaf started in
// between.
struct Walker {
    FrameDamage::Frame& out;
    PixelRect clip;

    // Storing the bits makes the later comparison exact, and a NaN equals the same NaN; 0 and -0
    // differ, which costs at most a needless redraw.
    void push(double v) { out.numbers.push_back(std::bit_cast<std::uint64_t>(v)); }
    void push(const Color& c) { push(c.r), push(c.g), push(c.b), push(c.a); }
    void push(const Fill& f) {
        push(static_cast<double>(f.kind));
        // Only colours that are drawn are recorded, so changing an unused one, such as the bottom
        // colour of a plain fill, causes no redraw.
        if (f.kind == Fill::Kind::None) return;
        push(f.top);
        if (f.kind == Fill::Kind::Gradient) push(f.bottom);
    }
    void push(const Stroke& s) {
        push(s.width);
        if (s.width > 0) push(s.color);
    }

    // Starts the leaf's record; false when it touches no pixel of the view and its clip.
    bool leaf(const DisplayObject& o, const Bounds& drawn, const Affine& m, double alpha, bool add) {
        // This test comes before anything is written, so a refused object leaves no partial
        // record.
        const PixelRect box = intersect(reach(drawn), clip);
        if (box.empty()) return false;
        // The object's address is its identity and is never followed later. `count` stays 0 until
        // end() fills it in.
        out.leaves.push_back({&o, box, static_cast<std::uint32_t>(out.numbers.size()), 0});
        // A new object may get the address of a deleted one; the kind and the numbers after it
        // tell the two apart.
        push(static_cast<double>(o.kind()));
        push(m.a), push(m.b), push(m.c), push(m.d), push(m.tx), push(m.ty);
        push(alpha);
        push(add ? 1 : 0);
        push(clip.x), push(clip.y), push(clip.w), push(clip.h);
        return true;
    }
    void end() {
        FrameDamage::Leaf& l = out.leaves.back();
        l.count = static_cast<std::uint32_t>(out.numbers.size()) - l.begin;
    }

    void walk(const DisplayObject& o, const Affine& parent, double parentAlpha, bool parentAdd) {
        const auto drawn = o.drawnUnder({parent, parentAlpha, parentAdd});
        // Without a result the object and everything below it are skipped, so objects that vanish
        // this way show up as gone.
        if (!drawn) return;
        const Affine& m = drawn->transform;
        const double alpha = drawn->alpha;
        const bool add = drawn->additive;
        switch (o.kind()) {
            case DisplayObject::Kind::Group: {
                const auto& g = static_cast<const Group&>(o);
                const PixelRect outer = clip;
                if (const auto& c = g.clip()) {
                    // As the renderer cuts it: the clip's box rounded to the pixel grid.
                    const Bounds b = m.mapBounds(c->xMin, c->yMin, c->xMax, c->yMax);
                    const int x0 = snap(b.xMin), y0 = snap(b.yMin);
                    clip = intersect({x0, y0, snap(b.xMax) - x0, snap(b.yMax) - y0}, outer);
                    // Nothing below can show, so the children are skipped; the outer clip must be
                    // restored here too, for the siblings that follow.
                    if (clip.empty()) {
                        clip = outer;
                        return;
                    }
                }
                // The order of the children becomes the order of the leaves, which compare() takes
                // as the stacking.
                for (const auto& child : g.children()) walk(*child, m, alpha, add);
                clip = outer;
                return;
            }
            case DisplayObject::Kind::Rect: {
                const auto& r = static_cast<const RectShape&>(o);
                // Written as a negated test so that a NaN size is refused as well.
                if (!(r.width() > 0 && r.height() > 0)) return;
                if (!leaf(o, m.mapBounds(0, 0, r.width(), r.height()), m, alpha, add)) return;
                push(r.width()), push(r.height()), push(r.cornerRadius);
                push(r.fill), push(r.stroke);
                end();
                return;
            }
            case DisplayObject::Kind::Circle: {
                const auto& c = static_cast<const CircleShape&>(o);
                const double d = 2 * c.radius;
                if (!(d > 0)) return;
                if (!leaf(o, m.mapBounds(0, 0, d, d), m, alpha, add)) return;
                push(c.radius), push(c.fill), push(c.stroke);
                end();
                return;
            }
            case DisplayObject::Kind::Line: {
                const auto& l = static_cast<const LineShape&>(o);
                const double len = std::hypot(l.dx, l.dy);
                if (!(len > 0) || !(l.strokeWidth > 0)) return;
                const double ux = l.dx / len, uy = l.dy / len, half = l.strokeWidth / 2;
                // Turns the x axis along the line, so its box is simply its length by its
                // thickness. For dx 3, dy 4 and width 2, the axis is (0.6, 0.8) and the box runs
                // from 0 to 5 and from -1 to 1.
                const Affine along = m * Affine{ux, uy, -uy, ux, 0, 0};
                if (!leaf(o, along.mapBounds(0, -half, len, half), m, alpha, add)) return;
                push(l.dx), push(l.dy), push(l.strokeWidth), push(l.color);
                end();
                return;
            }
            case DisplayObject::Kind::Image: {
                const auto& img = static_cast<const ImageObject&>(o);
                if (!img.image() || !(img.width() > 0 && img.height() > 0)) return;
                if (!leaf(o, m.mapBounds(0, 0, img.width(), img.height()), m, alpha, add)) return;
                push(img.width()), push(img.height()), push(img.tint);
                // The id stands for the picture's contents; the pixels themselves are not
                // compared.
                push(static_cast<double>(img.image()->id()));
                end();
                return;
            }
            case DisplayObject::Kind::Text: {
                const auto& t = static_cast<const TextObject&>(o);
                const TextRasterPtr& raster = t.raster();
                if (!raster || !(t.width() > 0 && t.height() > 0)) return;
                // The box comes from the raster's own size and top, not from the object's width
                // and height.
                const Affine placed = m * Affine::translation(0, -raster->top());
                const double w = raster->width(), h = raster->height();
                Bounds drawn = placed.mapBounds(0, 0, w, h);
                // A visible shadow widens the box by its offset: a 40 by 10 raster with offset 2
                // covers 42 by 12 before the transform.
                if (t.shadowOffset != 0 && t.shadowColor.a > 0)
                    drawn = unite(
                        drawn,
                        (placed * Affine::translation(t.shadowOffset, t.shadowOffset)).mapBounds(0, 0, w, h));
                if (!leaf(o, drawn, m, alpha, add)) return;
                push(t.width()), push(t.height()), push(t.color), push(t.shadowColor), push(t.shadowOffset);
                push(static_cast<double>(raster->id()));
                end();
                return;
            }
        }
    }
};

}  // namespace

bool FrameDamage::record(const Group& root, int viewW, int viewH, const Affine& base) {
    _current.leaves.clear();
    _current.numbers.clear();
    // Set before any add(), which cuts boxes to this size.
    _current.viewW = viewW;
    _current.viewH = viewH;
    Walker w{_current, {0, 0, std::max(0, viewW), std::max(0, viewH)}};
    w.walk(root, base, 1, false);
    _rects.clear();
    if (!_hasPrevious || _previous.viewW != viewW || _previous.viewH != viewH)
        add({0, 0, viewW, viewH});
    else
        compare();
    merge();
    // Done even when nothing changed. The older recording lands in `_current`, where the next call
    // clears it and reuses its memory.
    std::swap(_current, _previous);
    _hasPrevious = true;
    return !_rects.empty();
}

// Pairs the leaves by identity, adds the boxes of new, changed and vanished ones, then looks for
// unchanged ones whose stacking moved. It needs both frames recorded at the same view size.
void FrameDamage::compare() {
    const std::vector<Leaf>& now = _current.leaves;
    const std::vector<Leaf>& before = _previous.leaves;
    _byId.clear();
    for (std::uint32_t i = 0; i < before.size(); ++i) _byId.emplace_back(before[i].id, i);
    // Sorting by identity and then by position makes repeated drawings of one object pair up in
    // drawing order.
    std::sort(_byId.begin(), _byId.end());
    _oldMatched.assign(before.size(), 0);
    _matchOf.assign(now.size(), -1);

    // The start offsets may differ, since earlier leaves can have grown or shrunk; only the runs
    // themselves are compared.
    auto same = [&](const Leaf& a, const Leaf& b) {
        return a.box == b.box && a.count == b.count &&
               std::equal(_current.numbers.begin() + a.begin, _current.numbers.begin() + a.begin + a.count,
                          _previous.numbers.begin() + b.begin);
    };
    for (std::uint32_t i = 0; i < now.size(); ++i) {
        auto it = std::lower_bound(_byId.begin(), _byId.end(), std::make_pair(now[i].id, std::uint32_t{0}));
        // An object drawn twice is matched once; its other drawings count as new.
        while (it != _byId.end() && it->first == now[i].id && _oldMatched[it->second]) ++it;
        if (it == _byId.end() || it->first != now[i].id) {
            add(now[i].box);
            continue;
        }
        const std::uint32_t j = it->second;
        // Marked even if the leaf turns out changed, so the loop over vanished leaves does not add
        // its old box again.
        _oldMatched[j] = 1;
        if (!same(now[i], before[j])) {
            // The new pixels need drawing and the old ones need uncovering. With no entry in
            // `_matchOf`, the leaf also stays out of the stacking check.
            add(now[i].box);
            add(before[j].box);
            continue;
        }
        _matchOf[i] = static_cast<std::int32_t>(j);
    }
    for (std::uint32_t j = 0; j < before.size(); ++j)
        if (!_oldMatched[j]) add(before[j].box);

    // Unchanged objects keep their pixels only where their stacking stayed: the longest run of
    // them in the same order as before stays, the others are drawn again.
    _tails.clear();
    _tailIndex.clear();
    _parent.assign(now.size(), ~0u);
    for (std::uint32_t i = 0; i < now.size(); ++i) {
        if (_matchOf[i] < 0) continue;
        const auto j = static_cast<std::uint32_t>(_matchOf[i]);
        // `_tails[k]` is the smallest old position that can end a rising run of k + 1 matches, and
        // `_tailIndex[k]` is the new leaf there. The tails stay sorted, which the binary search
        // relies on.
        const auto pos =
            static_cast<std::size_t>(std::lower_bound(_tails.begin(), _tails.end(), j) - _tails.begin());
        // The link is taken now, because a later leaf may overwrite that tail.
        if (pos > 0) _parent[i] = _tailIndex[pos - 1];
        if (pos == _tails.size()) {
            _tails.push_back(j);
            _tailIndex.push_back(i);
        } else {
            _tails[pos] = j;
            _tailIndex[pos] = i;
        }
    }
    _inOrder.assign(now.size(), 0);
    // Follows the links back from the end of the longest run. If A B C D becomes B C A D, the old
    // positions read 1, 2, 0, 3; the run is 1, 2, 3, so B, C and D stay and only A is redrawn.
    for (std::uint32_t i = _tailIndex.empty() ? ~0u : _tailIndex.back(); i != ~0u; i = _parent[i])
        _inOrder[i] = 1;
    for (std::uint32_t i = 0; i < now.size(); ++i)
        if (_matchOf[i] >= 0 && !_inOrder[i]) add(now[i].box);  // the same box before and after
}

void FrameDamage::add(const PixelRect& r) {
    // Dropping empty boxes here is what lets merge() call bounding() freely.
    const PixelRect box = intersect(r, {0, 0, _current.viewW, _current.viewH});
    if (!box.empty()) _rects.push_back(box);
}

// Boxes that touch become one, until they are few. Each box absorbs every merged box it
// touches before it joins them, so the merged boxes never touch one another.
void FrameDamage::merge() {
    _raw.swap(_rects);
    _rects.clear();
    for (PixelRect r : _raw) {
        for (std::size_t k = 0; k < _rects.size();) {
            if (near(r, _rects[k])) {
                r = bounding(r, _rects[k]);
                _rects[k] = _rects.back();
                _rects.pop_back();
                // The grown box may now touch one passed over earlier, so the search starts again.
                // It ends because each absorption removes a box from the list.
                k = 0;
            } else {
                ++k;
            }
        }
        _rects.push_back(r);
    }
    // The single box can cover much unchanged area, but it keeps the number of redraw passes
    // bounded.
    if (_rects.size() > kMaxRects) {
        PixelRect all = _rects[0];
        for (const PixelRect& r : _rects) all = bounding(all, r);
        _rects.assign(1, all);
    }
}

}  // namespace quillet
