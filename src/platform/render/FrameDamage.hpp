#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/Affine.hpp"

namespace quillet {

class Group;

// A box of whole screen pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

// Where a frame of the display tree differs from the frame before it. Each object that would be
// drawn leaves what it draws (composed transform, opacity, colours, size, texture, the clip it is
// drawn in) and the pixels it may touch; objects are matched across frames by identity, and the
// region is the old and new pixels of those that changed, came, went or changed their stacking.
// Outside the region a redraw gives the same pixels, however the tree was changed. A steady
// frame allocates nothing.
class FrameDamage {
public:
    // At most this many boxes; more are merged into their bounding box.
    static constexpr std::size_t kMaxRects = 8;

    // Records the frame of `root` on a view of viewW × viewH pixels; true when any pixel may
    // differ from the frame recorded last. The first frame, or one after invalidate() or a new
    // view size, covers the whole view. `base` places the root on the view, as the renderer is
    // given it.
    bool record(const Group& root, int viewW, int viewH, const Affine& base = {});
    // The boxes to draw again, within the view, disjoint from one another.
    const std::vector<PixelRect>& rects() const { return _rects; }
    // Makes the next record cover the whole view, e.g. after the window lost its pixels.
    void invalidate() { _hasPrevious = false; }
    // Objects drawn in the last frame recorded.
    std::size_t objects() const { return _previous.leaves.size(); }

    struct Leaf {
        const void* id;
        PixelRect box;
        std::uint32_t begin, count;  // of the frame's numbers
    };
    struct Frame {
        std::vector<Leaf> leaves;
        std::vector<std::uint64_t> numbers;  // the bits of what each leaf draws
        int viewW = 0, viewH = 0;
    };

private:
    void compare();
    void add(const PixelRect& r);
    void merge();

    Frame _current, _previous;
    bool _hasPrevious = false;
    std::vector<PixelRect> _rects, _raw;
    // Reused each frame: the previous leaves by identity, their matches, and the longest run of
    // matches that kept their order.
    std::vector<std::pair<const void*, std::uint32_t>> _byId;
    std::vector<std::int32_t> _matchOf;
    std::vector<char> _oldMatched, _inOrder;
    std::vector<std::uint32_t> _tails, _tailIndex, _parent;
};

}  // namespace quillet
